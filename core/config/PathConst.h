#pragma once

#include <string>

namespace game {

/// Path constants of the Lua sources, resources and saved pictures.
class PathConst {
public:
    static constexpr const char* LUA_FILE_SUFFIX = ".lua.bytes";
    static constexpr const char* LUA_PATH = "Assets/Res/Lua/";
    static constexpr const char* osDir = "Android";

    /// Data folder + "/Res".
    static std::string UpdateResPath();
    /// The data folder's parent + "/", with "\" turned into "/".
    static std::string ProjectPath();
    /// ProjectPath() + "Luajit64/".
    static std::string luajitPath();
    /// Persistent data folder + "/Texture/": saved photos and icons.
    static std::string IconPath();
    /// The streaming-assets address: Android "jar:file://<data>!/assets/",
    /// iPhone "file:///<data>/Raw/", else "file:///<data>/StreamingAssets".
    static std::string streamPathUrl();
};

}  // namespace game
