/*
 * Writes one text to a file after checking that the target lies inside the persistent data folder.
 * SaveLevelText asks InsideFolder first, then logs the text and leaves the write to ReplaceFile.
 * savepath is public and can change at any time, so it is checked on each save.
 */
#include "tools/CreatFindLevelText.h"

#include <filesystem>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tools/ToolText.h"

namespace game {
namespace {

// True when `path` names a place inside `folder` (links resolved as far as
// they exist; `..` cannot climb out).
bool InsideFolder(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    // Containment is read from the relative path: from /d, the target /d/a/b gives a/b, while /x
    // gives ../x and is refused. A plain prefix comparison would take /data2 for a place inside
    // /data.
    const fs::path relative = target.lexically_relative(base);
    // "." is the folder itself, which cannot be the file to write.
    if (relative.empty() || relative == ".") return false;
    return *relative.begin() != "..";
}

}  // namespace

CreatFindLevelText::CreatFindLevelText()
    : savepath(engine::Application::persistentDataPath + "/Res/DifferenLevel/FindTxt/FinLevelConfig.txt") {}

CreatFindLevelText& CreatFindLevelText::Instance() {
    static CreatFindLevelText instance;
    return instance;
}

bool CreatFindLevelText::SaveLevelText(const std::string& str) {
    if (!InsideFolder(savepath, engine::Application::persistentDataPath)) {
        engine::Debug::LogError("CreatFindLevelText: '" + engine::Debug::Clip(savepath) +
                                "' is outside the data folder; nothing saved");
        return false;
    }
    engine::Debug::Log("dataStr" + str);
    bool existed = false;
    if (!ReplaceFile(savepath, str, "CreatFindLevelText", existed)) return false;
    engine::Debug::Log(existed ? "保存成功1" : "保存成功2");
    return true;
}

}  // namespace game
