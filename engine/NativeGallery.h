#pragma once

#include <string>
#include <vector>

namespace engine {

/// Headless stand-in for the phone's gallery, camera and toasts: the gallery
/// is a folder (albums are its subfolders), the permission a switch, a
/// shown toast a line in a record.
class NativeGallery {
public:
    /// The folder that plays the gallery; empty: "<persistentDataPath>/Gallery".
    inline static std::string root;
    /// Whether the user grants gallery and camera access.
    inline static bool permissionGranted = true;
    /// Paths the user picks at the next pick (none: the pick is cancelled).
    inline static std::vector<std::string> pickedPaths;
    /// Files the camera hands back, one per capture (a capture with none left is cancelled).
    inline static std::vector<std::string> cameraFiles;
    /// Toasts shown so far.
    inline static std::vector<std::string> toasts;
    /// Times the application's settings page was opened.
    inline static int settingsOpened = 0;

    static std::string Root();
    static void ShowToast(const std::string& text) { toasts.push_back(text); }
    static void OpenSettings() { ++settingsOpened; }
    /// Writes `bytes` as `file` in `album`; "" on success, else the failure.
    static std::string Save(const std::string& album, const std::string& file, const std::vector<unsigned char>& bytes);
    static void Reset();
};

}  // namespace engine
