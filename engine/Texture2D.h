#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

/// A texture stand-in: its size and its encoded image, no pixels. Made by
/// whoever loads it and owned by the receiver; a loose texture is freed with
/// engine::Destroy.
class Texture2D : public Object {
public:
    Texture2D() = default;
    Texture2D(int w, int h) : width_(w), height_(h) {}

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }

    /// Takes an encoded image (PNG); its size comes from the header. False, and
    /// the texture unchanged, when the bytes are not a PNG image.
    bool LoadImage(const std::vector<std::uint8_t>& data);
    /// The image as PNG bytes (what LoadImage took); empty before any load.
    const std::vector<std::uint8_t>& EncodeToPNG() const { return png_; }

    /// Reads width and height from a PNG header; false when it is not one.
    static bool ReadPngSize(const std::vector<std::uint8_t>& data, int& width, int& height);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> png_;
};

}  // namespace engine
