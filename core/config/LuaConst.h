#pragma once

#include <string>

namespace game {

/// Settings of the Lua binding layer: where Lua sources live and which
/// debugging aids are on.
class LuaConst {
public:
    inline static bool LuaByteMode = true;
    inline static bool openLuaSocket = true;
    inline static bool openLuaDebugger = false;
    static constexpr const char* osDir = "Android";
    static constexpr const char* LUA_FILE_SUFFIX = ".lua.bytes";
    static constexpr const char* MD5FileName = "files.txt";
    static constexpr const char* ExtName = ".zip";

    /// Data folder + "/Lua": loose Lua sources when bundles are off.
    static std::string logicLuaDir();
    /// Persistent data folder + "/LuaRes".
    static std::string localABPath();
    /// Persistent data folder + "/" + osDir + "/Lua".
    static std::string luaResDir();
    /// luaResDir() + "/mobdebug/".
    static std::string zbsDir();
    /// The binding layer's own Lua sources, its base scripts and its tools,
    /// under the data folder.
    static std::string bindingLuaDir();
    static std::string bindingBaseLuaDir();
    static std::string bindingToolsDir();
};

}  // namespace game
