#pragma once

#include <string>
#include <vector>

#include "core/config/GameParam.h"

namespace game {

/// Server and folder addresses of the updater and the build tooling. The game
/// reads ServerUrl, UpdateResPath and LUA_PATH; the rest serves the tooling.
class AppConfig {
public:
    /// The updater's content server; set at creation from the parameter set
    /// in use (CDNSeverPath + ServerResPath + "/").
    inline static std::string ServerUrl = GameParam::kDefaultCdnServerPath;
    static constexpr const char* LUA_PATH = "Assets/Res/Lua/";

    /// Data folder + "/Res": the local resource root of editor builds.
    static std::string UpdateResPath();
    /// The data folder's parent + "/", with "\" turned into "/".
    static std::string ProjectPath();
    /// ProjectPath() + "Luajit64/".
    static std::string luajitPath();
    /// ProjectPath() + "ExportAssets/" + LuaConst::osDir.
    static std::string OutputPath();
    /// The engine's streaming-assets folder + LuaConst::osDir.
    static std::string streamingAssetsPath();
    /// ServerUrl + LuaConst::osDir.
    static std::string RemoteUrl();
    /// Android "jar:file://<data>!/assets/", iPhone "<data>/Raw/", else "<data>/StreamingAssets/".
    static std::string AppContentPath();
    /// The binding layer's two Lua source folders, then LuaConst::logicLuaDir().
    static std::vector<std::string> ExportLuaPaths();
    /// UpdateResPath() + each of the 16 asset folders ("/Anim" ... "/Version").
    static std::vector<std::string> ExportResPaths();
};

}  // namespace game
