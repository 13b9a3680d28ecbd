/*
 * Makes the find-level loader, its two record types and its completion event usable from Lua. A
 * script's callback arrives as a LuaRef, is checked to be a function or nil, and is wrapped in a
 * native callback that goes back into the VM through CallScript once the loader has a result.
 * Loader calls that yield a routine are started here on the manager itself, so a script never
 * handles the routine.
 */
#include <optional>
#include <string>
#include <utility>

#include "core/log/LogCtrl.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "match/level/BoardLua.h"
#include "match/level/CompleteAniEvent.h"
#include "match/level/LoadFindLevelMgr.h"

namespace game {

namespace {

using engine::lua::LuaRef;

// Calls a script's function with the result pushed by `push`; logs when the
// VM is gone. `push` leaves exactly one value.
template <class PushArg>
void CallScript(const LuaRef& function, PushArg&& push) {
    // The loader may hold a wrapped callback longer than the VM lives, so the VM is looked up at
    // delivery time and not when the callback is made. Nothing touches the Lua stack until both
    // lookups have succeeded.
    lua_State* L = function.State();
    engine::lua::LuaState* state = L ? engine::lua::LuaState::From(L) : nullptr;
    if (!state) {
        LogCtrl::EngineWarning("LoadFindLevelMgr: callback after the VM was closed; ignored");
        return;
    }
    // The function goes on the stack first and its argument on top, the order PCall(1, 0) needs.
    // If `push` left no value or two, the call would take the wrong slot as the function.
    function.Push(L);
    push(L);
    state->PCall(1, 0);  // logs a failure itself
}

// An empty reference passes, because nil means "no callback". The error is thrown while the
// script's own call is still being set up, before the loader is entered, so a wrong argument
// starts no load.
void RequireFunctionOrNil(const LuaRef& function, const char* member) {
    if (function && function.Type() != LUA_TFUNCTION)
        throw engine::lua::ScriptError(std::string("LoadFindLevelMgr.") + member +
                                       ": the callback must be a function or nil");
}

// A text or nil for the script.
LoadFindLevelMgr::TextCallback TextCallbackOf(LuaRef function, const char* member) {
    RequireFunctionOrNil(function, member);
    // Gives back an empty callback and not a wrapper around nil, so that CallScript is never asked
    // to call nil.
    if (!function) return {};
    return [function = std::move(function)](std::optional<std::string> text) {
        CallScript(function, [&](lua_State* L) {
            // The length is passed explicitly, so text with zero bytes in it arrives whole. An
            // empty text reaches the script as "", and only an absent one becomes nil.
            if (text) {
                lua_pushlstring(L, text->data(), text->size());
            } else {
                lua_pushnil(L);
            }
        });
    };
}

LoadFindLevelMgr::LevelCallback LevelCallbackOf(LuaRef function) {
    RequireFunctionOrNil(function, "LoadFindLevel");
    if (!function) return {};
    // The closure owns the reference, so it lasts as long as the loader keeps the callback, even
    // after the script's call has returned.
    return [function = std::move(function)](engine::GameObject* root) {
        CallScript(function, [&](lua_State* L) { engine::lua::Push(L, root); });
    };
}

}  // namespace

void RegisterLoadFindLevelMgrLua(engine::lua::LuaState& lua) {
    lua.Class<FindItemInfo>("FindItemInfo")
        .Constructor<>()
        .Field("id", &FindItemInfo::id)
        .Field("isHide", &FindItemInfo::isHide)
        .Field("name", &FindItemInfo::name)
        .Field("x", &FindItemInfo::x)
        .Field("y", &FindItemInfo::y);
    lua.Class<FindLevelData>("FindLevelData")
        .Constructor<>()
        .Field("id", &FindLevelData::id)
        .Field("bg", &FindLevelData::bg);

    // No constructor is bound, unlike for the two records above.
    lua.Class<CompleteAniEvent>("CompleteAniEvent")
        .Field("IsCompleteAni", &CompleteAniEvent::IsCompleteAni)
        .Field("mCallBack", &CompleteAniEvent::mCallBack)
        .Method("AniCompleteCallBack", &CompleteAniEvent::AniCompleteCallBack);

    lua.Class<LoadFindLevelMgr>("LoadFindLevelMgr")
        .StaticProperty("Ins", [] { return LoadFindLevelMgr::Ins(); })
        .StaticProperty("cfgName", [] { return LoadFindLevelMgr::cfgName; })
        .StaticField("MD5_FILE_NAME", &LoadFindLevelMgr::MD5_FILE_NAME)
        .Method("CheckCfgVersion", &LoadFindLevelMgr::CheckCfgVersion)
        .Method(
            "LoadOriginFileToPersistent",
            [](LoadFindLevelMgr& self, const std::string& fileName, const LoadFindLevelMgr::ResultCallback& callback) {
                // The call only makes the routine; StartCoroutine hands it to the manager to run.
                // The same holds for LoadPathCfg and LoadOriginFileToPersistentLevel below.
                self.StartCoroutine(self.LoadOriginFileToPersistent(fileName, callback));
            })
        .Method("LoadPathCfg",
                [](LoadFindLevelMgr& self, LuaRef callback) {
                    self.StartCoroutine(self.LoadPathCfg(TextCallbackOf(std::move(callback), "LoadPathCfg")));
                })
        .Method("LoadLocalCfg",
                [](LoadFindLevelMgr& self, LuaRef callback) {
                    // Called directly, since there is no routine to start here.
                    self.LoadLocalCfg(TextCallbackOf(std::move(callback), "LoadLocalCfg"));
                })
        .Method("LvCfgAsset",
                [](LoadFindLevelMgr& self, LuaRef callback) {
                    self.LvCfgAsset(TextCallbackOf(std::move(callback), "LvCfgAsset"));
                })
        .Method("CheckFindLevelVersion", &LoadFindLevelMgr::CheckFindLevelVersion)
        .Method(
            "LoadOriginFileToPersistentLevel",
            [](LoadFindLevelMgr& self, const std::string& fileName, const LoadFindLevelMgr::ResultCallback& callback) {
                self.StartCoroutine(self.LoadOriginFileToPersistentLevel(fileName, callback));
            })
        .Method("LoadLocalLevel",
                [](LoadFindLevelMgr& self, const std::string& path, LuaRef callback) {
                    self.LoadLocalLevel(path, TextCallbackOf(std::move(callback), "LoadLocalLevel"));
                })
        .Method("LoadFindLevel",
                [](LoadFindLevelMgr& self, const std::string& path, engine::Transform* parent, LuaRef callback) {
                    self.LoadFindLevel(path, parent, LevelCallbackOf(std::move(callback)));
                })
        .Method("CreatLevel", &LoadFindLevelMgr::CreatLevel)
        .Static("GetPersistentDataPath", engine::lua::Fn<&LoadFindLevelMgr::GetPersistentDataPath>)
        .Static("GetStreamAssetDataPath", engine::lua::Fn<&LoadFindLevelMgr::GetStreamAssetDataPath>);
}

}  // namespace game
