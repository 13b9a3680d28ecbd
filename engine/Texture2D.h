#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

/// A texture stand-in: its size and its image as PNG, no pixels kept. Made
/// by whoever loads it and owned by the receiver; a loose texture is freed
/// with engine::Destroy.
class Texture2D : public Object {
public:
    Texture2D() = default;
    Texture2D(int w, int h) : width_(w), height_(h) {}

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }

    /// Decodes an encoded image (PNG or JPEG) and keeps it as PNG. False, and
    /// the texture unchanged, when the bytes are not an image that decodes or
    /// it is larger than kMaxSide in either direction.
    bool LoadImage(const std::vector<std::uint8_t>& data);
    /// The image as PNG bytes; empty before any load.
    const std::vector<std::uint8_t>& EncodeToPNG() const { return png_; }

    /// The largest width or height LoadImage takes.
    static constexpr int kMaxSide = 8192;

    /// Reads width and height from a PNG header; false when it is not one.
    static bool ReadPngSize(const std::vector<std::uint8_t>& data, int& width, int& height);
    /// Registers the ".png", ".jpg" and ".jpeg" resource loaders. Idempotent.
    static void RegisterResourceLoader();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> png_;
};

}  // namespace engine
