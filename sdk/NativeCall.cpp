#include "sdk/NativeCall.h"

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "engine/Application.h"
#include "engine/NativeGallery.h"
#include "engine/Texture2D.h"

namespace game {
namespace {

constexpr std::int64_t kUnixInFileTime = 116444736000000000LL;

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    std::longjmp(failure->jump, 1);
}

unsigned char Byte(float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<unsigned char>(clamped * 255.0f + 0.5f);
}

}  // namespace

std::int64_t NativeCall::FileTimeNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 + kUnixInFileTime;
}

std::vector<unsigned char> NativeCall::EncodeJpeg(const engine::Texture2D& tex, int quality) {
    const int width = tex.width();
    const int height = tex.height();
    if (width <= 0 || height <= 0) return {};
    // Top row first, as the file keeps it; the texture's rows start at the bottom.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto c = tex.GetPixel(x, height - 1 - y);
            unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
        }
    }
    jpeg_compress_struct info{};
    JpegFailure failure{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

void NativeCall::SavePhoto(const engine::Texture2D* tex, const SaveCallback& callBack) {
    const std::string album = engine::Application::productName;
    const std::string file = std::to_string(FileTimeNow()) + ".jpg";
    const std::string path = "/storage/emulated/0/DCIM/" + album + "/" + file;
    const auto done = [&](bool ok, const std::string& where) {
        if (callBack) callBack(ok, where);
    };
    if (!tex || tex->width() <= 0 || tex->height() <= 0) {
        engine::NativeGallery::ShowToast("Save Failed : the texture is missing or empty");
        return done(false, "");
    }
    if (!engine::NativeGallery::permissionGranted) {
        engine::NativeGallery::ShowToast("Save Failed : No permission");
        engine::NativeGallery::OpenSettings();
        return done(false, path);
    }
    const std::vector<unsigned char> jpeg = EncodeJpeg(*tex);
    const std::string error = jpeg.empty() ? std::string("the image could not be encoded")
                                           : engine::NativeGallery::Save(album, file, jpeg);
    if (!error.empty()) {
        engine::NativeGallery::ShowToast("Save Failed : " + error);
        return done(false, path);
    }
    engine::NativeGallery::ShowToast("Save Successful!");
    done(true, path);
}

void NativeCall::ShowToast(const std::string& msg) { engine::NativeGallery::ShowToast(msg.empty() ? "empty" : msg); }

}  // namespace game
