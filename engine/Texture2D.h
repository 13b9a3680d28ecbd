#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Object.h"

namespace engine {

/// A texture in memory: RGBA pixels, 8 bits a channel, rows from the
/// bottom. Made by whoever loads or creates it and owned by the receiver; a
/// loose texture is freed with engine::Destroy.
class Texture2D : public Object {
public:
    Texture2D() = default;
    /// A `w` × `h` texture of transparent black (sizes below 0 count as 0).
    Texture2D(int w, int h, int textureFormat = kRGBA32, bool mipChain = false, bool linear = false);

    /// The engine's numbers of the formats the game names.
    static constexpr int kARGB32 = 5;
    static constexpr int kRGBA32 = 4;
    static constexpr int kETC2_RGBA8 = 47;

    std::string name;
    /// The format number asked for at creation (pixels are RGBA8 whatever it says).
    int format = kRGBA32;
    bool mipmaps = false;
    bool linear = false;
    int width() const { return width_; }
    int height() const { return height_; }

    /// The colour at (x, y), coordinates clamped to the edges; clear for an empty texture.
    glm::vec4 GetPixel(int x, int y) const;
    /// Sets one pixel (components clamped to 0..1); nothing outside the texture.
    void SetPixel(int x, int y, const glm::vec4& color);
    /// The colour at normalised (u, v), bilinearly between the four nearest pixels.
    glm::vec4 GetPixelBilinear(float u, float v) const;
    /// Makes pixel writes final (kept for the engine's call order; writes apply at once).
    void Apply() {}

    /// Decodes an encoded image (PNG or JPEG) into the texture, which takes
    /// its size. False, and the texture unchanged, when the bytes are not an
    /// image that decodes or it is larger than kMaxSide in either direction.
    bool LoadImage(const std::vector<std::uint8_t>& data);
    /// The image as PNG bytes (a loaded PNG keeps its own bytes until a pixel
    /// changes); empty for a texture without pixels.
    std::vector<std::uint8_t> EncodeToPNG() const;

    /// The largest width or height LoadImage takes.
    static constexpr int kMaxSide = 8192;

    /// Reads width and height from a PNG header; false when it is not one.
    static bool ReadPngSize(const std::vector<std::uint8_t>& data, int& width, int& height);
    /// Registers the ".png", ".jpg" and ".jpeg" resource loaders. Idempotent.
    static void RegisterResourceLoader();

protected:
    /// A texture of that size that keeps no pixels (render textures).
    struct SizeOnly {};
    Texture2D(SizeOnly, int w, int h) : width_(w > 0 ? w : 0), height_(h > 0 ? h : 0) {}

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
    /// The loaded PNG's bytes while they still match the pixels.
    std::vector<std::uint8_t> png_;
};

}  // namespace engine
