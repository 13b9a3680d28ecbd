#include "engine/Texture2D.h"

#include <array>
#include <cstring>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 4 + 4;
// The format allows at most 2^31 - 1 in each direction.
constexpr std::uint32_t kMaxSide = 0x7fffffffu;

std::uint32_t ReadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

bool Texture2D::ReadPngSize(const std::vector<std::uint8_t>& data, int& width, int& height) {
    if (data.size() < kHeaderSize) return false;
    if (std::memcmp(data.data(), kSignature.data(), kSignature.size()) != 0) return false;
    if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = ReadBigEndian(data.data() + 16);
    const std::uint32_t h = ReadBigEndian(data.data() + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& data) {
    int w = 0;
    int h = 0;
    if (!ReadPngSize(data, w, h)) return false;
    width_ = w;
    height_ = h;
    png_ = data;
    return true;
}

}  // namespace engine
