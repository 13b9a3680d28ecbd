/*
 * Empties folders and moves icon pictures on disk, limited to the persistent data folder. Both
 * members check their arguments before touching the disk and log a refusal. File system failures
 * are collected in error codes and turned into a false result.
 */
#include "ui/LUtils.h"

#include <filesystem>
#include <system_error>

#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PathRule.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A path the file members may touch: inside the persistent data folder
// (or the folder itself) and without a ".." segment.
bool InsideDataFolder(const std::string& path) {
    if (engine::Application::persistentDataPath.empty() || path.empty()) return false;
    const fs::path p(path);
    // Checked on the path as given, because the normalisation below would fold ".." segments away.
    for (const fs::path& part : p) {
        if (part == "..") return false;
    }
    const fs::path root = fs::path(engine::Application::persistentDataPath).lexically_normal();
    const fs::path full = (p.is_absolute() ? p : root / p).lexically_normal();
    // Compares whole segments, not text. With the root /data/app, /data/app/icons gives "icons"
    // and passes, while /data/application gives "../application" and is refused. The root itself
    // gives "." and passes; an empty result means the two paths have no relation.
    const fs::path rel = full.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

bool LUtils::ClearDirectory(const std::string& path, std::string* error) {
    if (!InsideDataFolder(path)) {
        engine::Debug::LogError("LUtils.ClearDirectory: refused '" + path +
                                "' (only inside the persistent data folder)");
        if (error) *error = "ClearDirectory: " + path + " is outside the persistent data folder";
        return false;
    }
    std::error_code ec;
    const fs::path folder(path);
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            // Removes each entry with everything under it but keeps the folder itself. The loop
            // stops at the first failure, and what was removed before it stays removed.
            fs::remove_all(entry.path(), ec);
            if (ec) break;
        }
    }
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

bool LUtils::MoveFile(const std::string& rootPath, const std::string& fileName, const std::string& atlasName) {
    if (!InsideDataFolder(rootPath) || !engine::PathRule::IsPlainFileName(fileName + ".png") ||
        !engine::PathRule::IsPlainFileName(atlasName)) {
        engine::Debug::LogError("LUtils.MoveFile: refused " + rootPath + " " + fileName + " " + atlasName +
                                " (only plain names inside the persistent data folder)");
        return false;
    }
    // The parts are joined as plain text, so `rootPath` must end with a separator.
    // "/data/Texture/", "hero" and "Faces" move /data/Texture/hero.png to
    // /data/Texture/Faces/hero.png.
    const fs::path source(rootPath + fileName + ".png");
    std::error_code ec;
    if (!fs::exists(source, ec)) {
        LogCtrl::LogError(fileName + " not exist");
        return false;
    }
    const fs::path folder(rootPath + atlasName);
    fs::create_directories(folder, ec);
    // A folder that could not be created shows up here, as the rename into it fails. A picture of
    // the same name already in the folder is replaced.
    fs::rename(source, folder / (fileName + ".png"), ec);
    if (ec) {
        engine::Debug::LogError("LUtils.MoveFile: cannot move " + source.string() + ": " + ec.message());
        return false;
    }
    const fs::path meta(rootPath + fileName + ".png.meta");
    // Moved after the picture and optional: a missing or unmovable companion file does not change
    // the result.
    if (fs::exists(meta, ec)) fs::rename(meta, folder / (fileName + ".png.meta"), ec);
    LogCtrl::Log("move " + fileName + " to " + atlasName + " suc");
    return true;
}

}  // namespace game
