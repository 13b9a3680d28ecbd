/*
 * Keeps the gallery as ordinary files on disk. Save checks both names, joins them to the folder
 * Root gives at that moment, and reports the first failing step as text. The settings are static
 * and shared by the whole process, so values set by one user of the class stay until Reset.
 */
#include "engine/NativeGallery.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/PathRule.h"

namespace engine {

std::string NativeGallery::Root() {
    return root.empty() ? (std::filesystem::path(Application::persistentDataPath) / "Gallery").string() : root;
}

std::string NativeGallery::Save(const std::string& album, const std::string& file,
                                const std::vector<unsigned char>& bytes) {
    if (!PathRule::IsPlainFileName(album)) return "the album name is not a plain name";
    if (!PathRule::IsPlainFileName(file)) return "the file name is not a plain name";
    const std::filesystem::path folder = std::filesystem::path(Root()) / album;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create the album: " + error.message();
    std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only at the flush, besides a failed open.
    out.close();
    if (!out) return "cannot write " + file;
    return {};
}

void NativeGallery::Reset() {
    root.clear();
    permissionGranted = true;
    cameraFiles.clear();
    pickedPaths.clear();
    toasts.clear();
    settingsOpened = 0;
}

}  // namespace engine
