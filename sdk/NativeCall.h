#pragma once

#include <cstdint>
#include <functional>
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
    /// An empty message shows "empty".
    static void ShowToast(const std::string& msg);

    /// The file time now: 100 ns steps since 1601-01-01 UTC.
    static std::int64_t FileTimeNow();
    /// Baseline JPEG of the texture's pixels (top row first); empty on failure.
    static std::vector<unsigned char> EncodeJpeg(const engine::Texture2D& tex, int quality = 90);
};

}  // namespace game
