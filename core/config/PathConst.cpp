/*
 * Derives project, resource and picture paths from Application's folders on each call, and picks
 * the streaming-assets address by platform.
 */
#include "core/config/PathConst.h"

#include <algorithm>

#include "engine/Application.h"

namespace game {

using engine::Application;
using engine::RuntimePlatform;

std::string PathConst::UpdateResPath() {
    return Application::dataPath + "/Res";
}

std::string PathConst::ProjectPath() {
    std::string path = Application::dataPath;
    // Backslashes go first because the search below knows only "/". Trailing slashes go next, or
    // the last one would be taken for the parent's end: "C:\Work\Game\" becomes "C:/Work/Game" and
    // yields "C:/Work/".
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return path + "/";
}

std::string PathConst::luajitPath() {
    return ProjectPath() + "Luajit64/";
}

std::string PathConst::IconPath() {
    return Application::persistentDataPath + "/Texture/";
}

std::string PathConst::streamPathUrl() {
    switch (Application::platform) {
        case RuntimePlatform::Android:
            return "jar:file://" + Application::dataPath + "!/assets/";
        case RuntimePlatform::IPhonePlayer:
            return "file:///" + Application::dataPath + "/Raw/";
        default:
            return "file:///" + Application::dataPath + "/StreamingAssets";
    }
}

}  // namespace game
