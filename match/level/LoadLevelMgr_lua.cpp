/*
 * Binds the level loader to Lua. A script's callback is checked and wrapped, and the wrapper
 * pushes either the delivered level or nil when no copy could be read. It looks up the VM only at
 * delivery, because a level read from storage can arrive after the VM has closed. The path helpers
 * are bound both as static functions and as methods, with one shared body for each.
 */
#include <memory>
#include <string>
#include <utility>

#include "core/log/LogCtrl.h"
#include "engine/lua/Binding.h"
#include "match/level/BoardLua.h"
#include "match/level/LoadLevelMgr.h"

namespace game {

namespace {

using engine::lua::LuaRef;

// A script's level callback. The script gets a copy of its own (Lua collects
// it), so nothing it keeps can outlive the record the loader hands over.
LoadLevelMgr::LevelCallback LevelCallbackOf(LuaRef function) {
    // With nil the loader gets an empty callback, which it tests before calling; the level is
    // still loaded and may still be cached.
    if (!function) return {};
    // Thrown before LoadLevelData is entered, so a wrong argument starts no load.
    if (function.Type() != LUA_TFUNCTION)
        throw engine::lua::ScriptError("LoadLevelMgr.LoadLevelData: the callback must be a function or nil");
    return [function = std::move(function)](std::shared_ptr<LevelData> level) {
        lua_State* L = function.State();
        engine::lua::LuaState* state = L ? engine::lua::LuaState::From(L) : nullptr;
        if (!state) {
            LogCtrl::EngineWarning("LoadLevelMgr: level callback after the VM was closed; ignored");
            return;
        }
        // The function must lie beneath its single argument for PCall(1, 0), and for that reason a
        // missing level is pushed as nil and not left out.
        function.Push(L);
        if (level) {
            // The object is pushed, not the shared pointer, so a script that changes its level
            // leaves the cached record alone even when `deepClone` is false.
            engine::lua::Push(L, *level);
        } else {
            lua_pushnil(L);
        }
        state->PCall(1, 0);  // logs a failure itself
    };
}

// Serves the static and the method form below, so both give the same path.
std::string PersistentPath(const std::string& filePath, bool useUri) {
    return LoadLevelMgr::GetPersistentDataPath(filePath, useUri);
}

std::string StreamAssetPath(const std::string& filePath, bool useUri) {
    return LoadLevelMgr::GetStreamAssetDataPath(filePath, useUri);
}

}  // namespace

void RegisterLoadLevelMgrLua(engine::lua::LuaState& lua) {
    lua.Class<LoadLevelMgr>("LoadLevelMgr")
        .StaticProperty("Ins", [] { return LoadLevelMgr::Ins(); })
        .StaticField("MD5_FILE_NAME", &LoadLevelMgr::MD5_FILE_NAME)
        .Field("checkComplete", &LoadLevelMgr::checkComplete)
        .Method("LoadLevelData",
                [](LoadLevelMgr& self, int id, LuaRef callback, bool deepClone) {
                    self.LoadLevelData(id, LevelCallbackOf(std::move(callback)), deepClone);
                })
        .Method("ClearLevelData", &LoadLevelMgr::ClearLevelData)
        .Method("ClearAllLevel", &LoadLevelMgr::ClearAllLevel)
        .Method("CheckVersion", &LoadLevelMgr::CheckVersion)
        .Method("LoadOriginFileToPersistent",
                [](LoadLevelMgr& self, const std::string& fileName, const LoadLevelMgr::ResultCallback& callback) {
                    self.LoadOriginFileToPersistent(fileName, callback);
                })
        // Both as `LoadLevelMgr.F(path, useUri)` and as `mgr:F(path, useUri)`.
        .Static("GetPersistentDataPath", engine::lua::Fn<&PersistentPath>)
        .Method("GetPersistentDataPath", [](const LoadLevelMgr&, const std::string& filePath,
                                            bool useUri) { return PersistentPath(filePath, useUri); })
        .Static("GetStreamAssetDataPath", engine::lua::Fn<&StreamAssetPath>)
        .Method("GetStreamAssetDataPath", [](const LoadLevelMgr&, const std::string& filePath, bool useUri) {
            return StreamAssetPath(filePath, useUri);
        });
}

}  // namespace game
