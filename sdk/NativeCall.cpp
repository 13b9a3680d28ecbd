/*
 * Saves pictures and videos into the product's gallery album and hands picked or captured files
 * back as paths or textures. A save checks its input, then the permission, then calls
 * NativeGallery::Save and reports the outcome by toast and callback. Picks and captures pass
 * Granted first, then read the shared pickedPaths or cameraFiles lists. The work is done inside
 * the call, so callbacks run before the function returns.
 */
#include "sdk/NativeCall.h"

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/NativeGallery.h"
#include "engine/Texture2D.h"

namespace game {
namespace {

// The Unix epoch expressed as a file time: 11,644,473,600 seconds lie between 1601 and 1970, times
// 10,000,000 steps per second.
constexpr std::int64_t kUnixInFileTime = 116444736000000000LL;

// The manager must stay the first member: libjpeg only knows a pointer to it, and OnJpegError
// casts that pointer back to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default handler ends the process. The
// jump hands control back to EncodeJpeg instead.
void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    std::longjmp(failure->jump, 1);
}

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
unsigned char Byte(float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<unsigned char>(clamped * 255.0f + 0.5f);
}

}  // namespace

std::int64_t NativeCall::FileTimeNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Dividing nanoseconds by 100 gives whole file-time steps, so one second after the Unix epoch
    // adds 10,000,000 to the constant.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 + kUnixInFileTime;
}

// Copies the pixels into a packed RGB array, then feeds it to libjpeg row by row. Alpha is
// dropped. A failure inside libjpeg ends in the setjmp branch and gives an empty vector, which
// SavePhoto treats as an encoding error.
std::vector<unsigned char> NativeCall::EncodeJpeg(const engine::Texture2D& tex, int quality) {
    const int width = tex.width();
    const int height = tex.height();
    if (width <= 0 || height <= 0) return {};
    // Top row first, as the file keeps it; the texture's rows start at the bottom.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto c = tex.GetPixel(x, height - 1 - y);
            // Three bytes per pixel: with width 4, the pixel x = 1, y = 2 starts at (2 * 4 + 1) *
            // 3 = 27. The cast to size_t comes first so that the product is not computed in int.
            unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
        }
    }
    // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creation itself
    // fails.
    jpeg_compress_struct info{};
    JpegFailure failure{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The error manager must be in place before jpeg_create_compress, which may already report an
    // error through it.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    // Returns 0 when first passed and 1 when OnJpegError jumps back. Create no object with a
    // destructor between here and the last libjpeg call that can fail, because the jump would skip
    // that destructor.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output with malloc and leaves it to the caller, hence std::free on
    // both ways out.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input description has to be set before this
    // call, and the quality after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, so the copy cannot be made
    // earlier.
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// The callback, if there is one, runs once on each way out. A missing or empty texture reports an
// empty path; later failures report the path the file would have had.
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
    // Checked before encoding, so a refused permission costs no compression work.
    if (!engine::NativeGallery::permissionGranted) {
        engine::NativeGallery::ShowToast("Save Failed : No permission");
        engine::NativeGallery::OpenSettings();
        return done(false, path);
    }
    const std::vector<unsigned char> jpeg = EncodeJpeg(*tex);
    // Save answers with an error text, where empty means success. An empty JPEG gets its own text
    // and never reaches the gallery.
    const std::string error =
        jpeg.empty() ? std::string("the image could not be encoded") : engine::NativeGallery::Save(album, file, jpeg);
    if (!error.empty()) {
        engine::NativeGallery::ShowToast("Save Failed : " + error);
        return done(false, path);
    }
    engine::NativeGallery::ShowToast("Save Successful!");
    done(true, path);
}

namespace {

const char* kGalleryRefused = "当前没有相册访问权限，请在设置中打开";
const char* kCameraRefused = "当前没有相机访问权限，请在设置中打开";

// Reads the whole file as raw bytes. `*ok` turns false when the file cannot be opened; an empty
// file that opens is still ok, with no bytes.
std::string ReadAll(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *ok = static_cast<bool>(in) || in.eof();
    return bytes;
}

// The result keeps its dot: "a/b.png" gives ".png", while "a/b" gives the fallback.
std::string Extension(const std::string& path, const char* fallback) {
    const auto ext = std::filesystem::path(path).extension().string();
    return ext.empty() ? std::string(fallback) : ext;
}

// One save of bytes into the album: the toasts of the operation and its callback.
void SaveBytes(const std::vector<unsigned char>& bytes, const std::string& extension, const std::string& okToast,
               const std::string& failPrefix, const std::string& reportPath, bool reportCopy,
               const NativeCall::SaveCallback& callBack) {
    const std::string album = engine::Application::productName;
    const std::string file = std::to_string(NativeCall::FileTimeNow()) + extension;
    const std::string copy = "/storage/emulated/0/DCIM/" + album + "/" + file;
    const auto done = [&](bool ok, const std::string& where) {
        if (callBack) callBack(ok, where);
    };
    // The product name is the album's folder name, so an empty one stops the save just as empty
    // bytes do.
    if (bytes.empty() || album.empty()) {
        engine::NativeGallery::ShowToast(failPrefix + "nothing to save");
        return done(false, "");
    }
    if (!engine::NativeGallery::permissionGranted) {
        engine::NativeGallery::ShowToast(failPrefix + "没有权限");
        engine::NativeGallery::OpenSettings();
        // With reportCopy the callback learns the path of the copy, which does not exist after a
        // failure, so it gets an empty text. Without it, reportPath is passed back whether the
        // save worked or not.
        return done(false, reportCopy ? "" : reportPath);
    }
    const std::string error = engine::NativeGallery::Save(album, file, bytes);
    if (!error.empty()) {
        engine::NativeGallery::ShowToast(failPrefix + error);
        return done(false, reportCopy ? "" : reportPath);
    }
    engine::NativeGallery::ShowToast(okToast);
    done(true, reportCopy ? copy : reportPath);
}

// Loads a file and passes it to SaveBytes under its own extension. Images report the path of the
// new copy and videos the source path, which is why reportCopy is `!video`.
void SaveFile(const std::string& path, bool video, const NativeCall::SaveCallback& callBack) {
    const std::string failPrefix = video ? "保存视频失败 : " : "保存图片失败 : ";
    bool ok = false;
    const std::string bytes = path.empty() ? std::string() : ReadAll(path, &ok);
    // A file that exists but is empty passes this test and is refused in SaveBytes as nothing to
    // save.
    if (path.empty() || !ok || !std::filesystem::is_regular_file(path)) {
        engine::NativeGallery::ShowToast(failPrefix + "the file does not exist");
        if (callBack) callBack(false, "");
        return;
    }
    SaveBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), Extension(path, video ? ".mp4" : ".jpg"),
              video ? "保存视频成功 ! " : "保存图片成功 ! ", failPrefix, path, !video, callBack);
}

// Does not wait for the settings page: it returns false at once, and the user has to start the
// action again after granting access.
bool Granted(const char* refusedToast) {
    if (engine::NativeGallery::permissionGranted) return true;
    engine::NativeGallery::ShowToast(refusedToast);
    engine::NativeGallery::OpenSettings();
    return false;
}

// Gives null and fills `*error` when the file cannot be read, is empty or does not decode. On
// success `*error` is left untouched.
std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& path, std::string* error) {
    bool ok = false;
    const std::string bytes = ReadAll(path, &ok);
    // The 1 by 1 texture is only a target for LoadImage, which fills it from the file's bytes.
    auto texture = std::make_shared<engine::Texture2D>(1, 1, engine::Texture2D::kRGBA32, true, false);
    if (!ok || bytes.empty() || !texture->LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
        *error = "the image could not be read";
        return nullptr;
    }
    return texture;
}

// Takes the first picked path without removing it, so a repeated call gives the same file.
std::string PickOne() {
    return engine::NativeGallery::pickedPaths.empty() ? std::string() : engine::NativeGallery::pickedPaths.front();
}

// Unlike PickOne, this removes what it returns: with files a and b waiting, the first call gives a
// and the next gives b.
std::string CaptureOne() {
    if (engine::NativeGallery::cameraFiles.empty()) return {};
    std::string file = engine::NativeGallery::cameraFiles.front();
    engine::NativeGallery::cameraFiles.erase(engine::NativeGallery::cameraFiles.begin());
    return file;
}

// The callback runs only with a loaded texture. An empty path, meaning nothing was picked, ends
// silently, while a file that does not load leaves a warning.
void DeliverTexture(const std::string& path, const NativeCall::TextureCallback& callBack) {
    if (path.empty()) return;
    std::string error;
    auto texture = LoadTexture(path, &error);
    if (!texture) {
        engine::Debug::LogWarning("0张图片处理失败 : " + error + "\n" + path);
        return;
    }
    if (callBack) callBack(texture);
}

}  // namespace

void NativeCall::SavePhoto(const std::string& path, const SaveCallback& callBack) {
    SaveFile(path, false, callBack);
}

void NativeCall::SavePhoto(const std::vector<unsigned char>& data, const SaveCallback& callBack) {
    SaveBytes(data, ".jpg", "保存图片成功 ! ", "保存图片失败 : ", "", true, callBack);
}

void NativeCall::SaveVideo(const std::string& path, const SaveCallback& callBack) {
    SaveFile(path, true, callBack);
}

// Bytes have no source path, so this overload reports the copy, unlike the one that takes a video
// file.
void NativeCall::SaveVideo(const std::vector<unsigned char>& data, const SaveCallback& callBack) {
    SaveBytes(data, ".mp4", "保存视频成功 ! ", "保存视频失败 : ", "", true, callBack);
}

void NativeCall::OpenPhoto(const PathCallback& callBack) {
    if (!Granted(kGalleryRefused)) return;
    const std::string path = PickOne();
    if (!path.empty() && callBack) callBack(path);
}

void NativeCall::OpenPhoto(const TextureCallback& callBack) {
    if (!Granted(kGalleryRefused)) return;
    DeliverTexture(PickOne(), callBack);
}

void NativeCall::OpenPhotos(const PathsCallback& callBack) {
    if (!Granted(kGalleryRefused)) return;
    if (!engine::NativeGallery::pickedPaths.empty() && callBack) callBack(engine::NativeGallery::pickedPaths);
}

void NativeCall::OpenPhotos(const TexturesCallback& callBack) {
    if (!Granted(kGalleryRefused)) return;
    const std::vector<std::string> paths = engine::NativeGallery::pickedPaths;
    if (paths.empty()) return;
    // Slots match the picked paths by index: for a good file, an empty path and a broken file the
    // callback gets texture, null, null. Receivers must check each slot, since the callback runs
    // even if none loaded.
    std::vector<std::shared_ptr<engine::Texture2D>> textures(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        std::string error;
        textures[i] = LoadTexture(paths[i], &error);
        if (!textures[i])
            engine::Debug::LogWarning("第" + std::to_string(i) + "张图片处理失败 : " + error + "\n" + paths[i]);
    }
    if (callBack) callBack(textures);
}

// Videos come from the same pickedPaths list as photos, and nothing here filters by file type.
void NativeCall::OpenVideo(const PathCallback& callBack) {
    OpenPhoto(callBack);
}

void NativeCall::OpenVideo(const PathsCallback& callBack) {
    OpenPhotos(callBack);
}

void NativeCall::OpenCamera(const PathCallback& callBack) {
    if (!Granted(kCameraRefused)) return;
    const std::string path = CaptureOne();
    if (!path.empty() && callBack) callBack(path);
}

void NativeCall::OpenCamera(const TextureCallback& callBack) {
    if (!Granted(kCameraRefused)) return;
    DeliverTexture(CaptureOne(), callBack);
}

// Takes from the same cameraFiles queue as OpenCamera, so photo and video captures use up each
// other's entries.
void NativeCall::OpenCameraVideo(const PathCallback& callBack) {
    OpenCamera(callBack);
}

void NativeCall::ShowToast(const std::string& msg) {
    engine::NativeGallery::ShowToast(msg.empty() ? "empty" : msg);
}

}  // namespace game
