#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace game {

/// The bridge to the phone's gallery and toasts (the engine's headless stand-in here).
class NativeCall {
public:
    using SaveCallback = std::function<void(bool success, const std::string& path)>;

    /// Saves the texture as a JPEG named by the file time into the album of
    /// the product; calls back (success, "/storage/emulated/0/DCIM/<album>/<file>").
    static void SavePhoto(const engine::Texture2D* tex, const SaveCallback& callBack);
    /// A copy of an image file, or image bytes, into the album; the path of the copy.
    static void SavePhoto(const std::string& path, const SaveCallback& callBack);
    static void SavePhoto(const std::vector<unsigned char>& data, const SaveCallback& callBack);
    /// A copy of a video file (the callback gets the source path), or video bytes.
    static void SaveVideo(const std::string& path, const SaveCallback& callBack);
    static void SaveVideo(const std::vector<unsigned char>& data, const SaveCallback& callBack);

    using PathCallback = std::function<void(const std::string&)>;
    using PathsCallback = std::function<void(const std::vector<std::string>&)>;
    using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
    using TexturesCallback = std::function<void(const std::vector<std::shared_ptr<engine::Texture2D>>&)>;
    /// Picks and captures: a refused permission shows its toast and opens the
    /// settings page; a cancelled one (nothing picked) never calls back.
    static void OpenPhoto(const PathCallback& callBack);
    static void OpenPhoto(const TextureCallback& callBack);
    static void OpenPhotos(const PathsCallback& callBack);
    /// One slot per picked path; a path that does not load leaves its slot empty (a warning).
    static void OpenPhotos(const TexturesCallback& callBack);
    static void OpenVideo(const PathCallback& callBack);
    static void OpenVideo(const PathsCallback& callBack);
    static void OpenCamera(const PathCallback& callBack);
    static void OpenCamera(const TextureCallback& callBack);
    static void OpenCameraVideo(const PathCallback& callBack);

    /// An empty message shows "empty".
    static void ShowToast(const std::string& msg);

    /// The file time now: 100 ns steps since 1601-01-01 UTC.
    static std::int64_t FileTimeNow();
    /// Baseline JPEG of the texture's pixels (top row first); empty on failure.
    static std::vector<unsigned char> EncodeJpeg(const engine::Texture2D& tex, int quality = 90);
};

}  // namespace game
