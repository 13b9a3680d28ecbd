/*
 * Converts between encoded images and a pixel buffer in memory, and reads, writes and samples that
 * buffer. LoadImage tries PNG and then JPEG, and touches the texture only after a decoder has
 * succeeded. EncodeToPNG prefers the kept file bytes, so code that changes pixels must drop them,
 * as SetPixel does. The resource loader goes through the same LoadImage path.
 */
#include "engine/Texture2D.h"

// Pixels are kept as RGBA8, rows from the bottom as the engine counts them;
// decoders and encoders work top row first, so rows are flipped at both ends.
// A loaded PNG keeps its bytes for EncodeToPNG until a pixel changes.

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <typeindex>

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "engine/Resources.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 4 + 4;
// The format allows at most 2^31 - 1 in each direction.
constexpr std::uint32_t kMaxPngSide = 0x7fffffffu;

// Each byte is widened before its shift, so a first byte of 0x80 or more cannot overflow a signed
// int. The bytes 00 00 01 00 give 256.
std::uint32_t ReadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The form shared by decoders and encoder: rows top first with no padding, so a row takes width *
// channels bytes. PNG decoding yields 4 channels and JPEG decoding 3.
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> bytes;
};

// The upper limit also bounds the memory a decoded image can take: 8192 * 8192 * 4 is 268435456
// bytes for RGBA.
bool FitsSide(std::uint32_t side) {
    return side > 0 && side <= static_cast<std::uint32_t>(Texture2D::kMaxSide);
}

bool DecodePng(const std::vector<std::uint8_t>& data, Pixels& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
    // The header's size is checked before a buffer is allocated from it. The read has begun by
    // now, so leaving early has to free libpng's state.
    if (!FitsSide(image.width) || !FitsSide(image.height)) {
        png_image_free(&image);
        return false;
    }
    // Asking for RGBA makes libpng convert grey, palette and RGB images to four bytes a pixel. It
    // must be set before PNG_IMAGE_SIZE, which computes the size from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out = {static_cast<int>(image.width), static_cast<int>(image.height), 4, std::move(pixels)};
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to DecodeJpeg. No object with a destructor is created between
// the setjmp and the jumps, so none is skipped.
struct JpegError {
    // This must stay the first member: libjpeg hands the callbacks a pointer to the manager, and
    // they cast it back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool cut = false;  // the data ended before the image did
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

// Warnings (level -1) are not fatal to libjpeg; a cut file is to us.
void OnJpegMessage(j_common_ptr info, int level) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    if (level < 0 && error->manager.msg_code == JWRN_JPEG_EOF) error->cut = true;
}

bool DecodeJpeg(const std::vector<std::uint8_t>& data, Pixels& out) {
    // A JPEG starts with the marker FF D8 followed by the FF of the next marker, so other data is
    // refused before libjpeg is set up.
    if (data.size() < 3 || data[0] != 0xff || data[1] != 0xd8 || data[2] != 0xff) return false;
    jpeg_decompress_struct info{};
    JpegError error{};
    std::vector<std::uint8_t> pixels;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = OnJpegMessage;
    // setjmp returns 0 when armed and 1 when OnJpegError jumps back. It has to come before
    // jpeg_create_decompress, which can itself fail; info starts zeroed, so destroying it is valid
    // even then.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !FitsSide(info.image_width) ||
        !FitsSide(info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // This goes after the header is read, which sets a default, and before decompression starts.
    // It makes grey images come out as RGB too, which the stride of three bytes a pixel depends
    // on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        // libjpeg advances output_scanline itself as it delivers rows, so it serves both as the
        // loop counter and as the index of the row to fill.
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // libjpeg fills in the missing part of a cut file and carries on as if it were complete, so
    // only the flag set by OnJpegMessage tells the two apart.
    if (error.cut) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_finish_decompress(&info);
    // The output size is copied out before the destroy call, and out is first written here, so a
    // failed decode leaves it as it was.
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.channels = 3;
    jpeg_destroy_decompress(&info);
    out.bytes = std::move(pixels);
    return true;
}

bool EncodePng(const Pixels& in, std::vector<std::uint8_t>& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(in.width);
    image.height = static_cast<png_uint_32>(in.height);
    image.format = in.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first pass only measures the encoded size; the second writes into a buffer of that size
    // and updates the count, to which the buffer is then trimmed.
    if (!png_image_write_get_memory_size(image, size, 0, in.bytes.data(), 0, nullptr)) return false;
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, in.bytes.data(), 0, nullptr)) return false;
    bytes.resize(size);
    out = std::move(bytes);
    return true;
}

// RGB or RGBA rows, top first, to RGBA rows, bottom first.
std::vector<std::uint8_t> ToBottomUpRgba(const Pixels& in) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(in.width) * static_cast<std::size_t>(in.height) * 4);
    for (int y = 0; y < in.height; ++y) {
        const std::uint8_t* src = in.bytes.data() + static_cast<std::size_t>(y) * in.width * in.channels;
        // Row y lands at height - 1 - y, so in an image 3 rows high row 0 becomes row 2. Source
        // and target strides differ when the input is RGB, whose missing alpha becomes 255.
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(in.height - 1 - y) * in.width * 4;
        for (int x = 0; x < in.width; ++x) {
            dst[x * 4 + 0] = src[x * in.channels + 0];
            dst[x * 4 + 1] = src[x * in.channels + 1];
            dst[x * 4 + 2] = src[x * in.channels + 2];
            dst[x * 4 + 3] = in.channels == 4 ? src[x * in.channels + 3] : 255;
        }
    }
    return out;
}

// Clamping first keeps the result within a byte, and rounding rather than truncating takes 0.5,
// which is 127.5 of 255, to 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::unique_ptr<Object> LoadTextureFile(const std::string& file, const std::string& path) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = std::make_unique<Texture2D>();
    if (!texture->LoadImage(bytes)) return nullptr;
    // The name is the last component of the resource path with its extension, so "ui/coin.png"
    // gives "coin.png".
    texture->name = std::filesystem::path(path).filename().string();
    return texture;
}

}  // namespace

bool Texture2D::ReadPngSize(const std::vector<std::uint8_t>& data, int& width, int& height) {
    // The fixed offsets below reach up to byte 24, so this check has to come first. Width and
    // height are written only on success. The bound applied later is the format's and not
    // kMaxSide, so a PNG 10000 wide is measured here although LoadImage refuses it.
    if (data.size() < kHeaderSize) return false;
    if (std::memcmp(data.data(), kSignature.data(), kSignature.size()) != 0) return false;
    if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = ReadBigEndian(data.data() + 16);
    const std::uint32_t h = ReadBigEndian(data.data() + 20);
    if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Texture2D::Texture2D(int w, int h, int textureFormat, bool mipChain, bool linearSpace)
    : format(textureFormat), mipmaps(mipChain), linear(linearSpace), width_(std::max(w, 0)), height_(std::max(h, 0)) {
    // The members are used rather than the arguments because they are already clamped to 0. A 2 by
    // 3 texture gets 24 zero bytes.
    rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& data) {
    Pixels pixels;
    std::vector<std::uint8_t> png;
    // Only a PNG leaves its bytes in png. After a JPEG it is still empty, and moving it into png_
    // below also discards the bytes of a PNG loaded earlier.
    if (DecodePng(data, pixels)) {
        png = data;
    } else if (!DecodeJpeg(data, pixels)) {
        return false;
    }
    width_ = pixels.width;
    height_ = pixels.height;
    rgba_ = ToBottomUpRgba(pixels);
    png_ = std::move(png);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (!png_.empty()) return png_;
    // A texture made with SizeOnly has a width and height but no pixels, hence the separate test
    // of the buffer.
    if (width_ == 0 || height_ == 0 || rgba_.empty()) return {};
    Pixels top{width_, height_, 4, std::vector<std::uint8_t>(rgba_.size())};
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::copy_n(rgba_.data() + static_cast<std::size_t>(y) * stride, stride,
                    top.bytes.data() + static_cast<std::size_t>(height_ - 1 - y) * stride);
    }
    std::vector<std::uint8_t> out;
    if (!EncodePng(top, out)) return {};
    return out;
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0 || rgba_.empty()) return glm::vec4(0.0f);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& color) {
    // Writes outside the texture are dropped, whereas GetPixel clamps to the edge; clamping here
    // would paint edge pixels by accident.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || rgba_.empty()) return;
    std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    png_.clear();
}

glm::vec4 Texture2D::GetPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0) return glm::vec4(0.0f);
    // Pixel centres sit at half steps.
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    // With width 4, u = 0.5 gives fx = 1.5, so pixels 1 and 2 weigh half each. floor is needed
    // because u = 0 gives -0.5: it must go down to -1, where truncation would give 0 and a
    // negative weight.
    const float x0 = std::floor(fx);
    const float y0 = std::floor(fy);
    const float tx = fx - x0;
    const float ty = fy - y0;
    const int ix = static_cast<int>(x0);
    const int iy = static_cast<int>(y0);
    // The neighbours may lie one step outside, at -1 or at the width. GetPixel clamps them, so the
    // edge colour extends outwards and does not wrap round.
    const glm::vec4 bottom = GetPixel(ix, iy) * (1.0f - tx) + GetPixel(ix + 1, iy) * tx;
    const glm::vec4 top = GetPixel(ix, iy + 1) * (1.0f - tx) + GetPixel(ix + 1, iy + 1) * tx;
    return bottom * (1.0f - ty) + top * ty;
}

void Texture2D::RegisterResourceLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // One loader serves all three extensions, since LoadImage picks the decoder by the bytes and
    // not by the file's name.
    for (const char* ext : {".png", ".jpg", ".jpeg"})
        Resources::RegisterLoader(std::type_index(typeid(Texture2D)), ext, LoadTextureFile);
}

}  // namespace engine
