/*
 * Drives a VM's frame handlers through protected calls. The constructor puts the three handler
 * names in the registry, and Update, LateUpdate and FixedUpdate pass their times to Call, which
 * finds the function, pushes the arguments and runs LuaState::PCall. Copies of a looper share one
 * Names, so a handler found through one copy is found for the others.
 */
#include "engine/lua/LuaLooper.h"

#include "engine/Time.h"
#include "engine/lua/LuaHeaders.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {

// The handler names, and each handler once found: a handler is looked up by
// name until the script defines it, then called through its own reference.
struct LuaLooper::Names {
    std::weak_ptr<VmToken> vm;
    int refs[kHandlers] = {LUA_NOREF, LUA_NOREF, LUA_NOREF};
    int functions[kHandlers] = {LUA_NOREF, LUA_NOREF, LUA_NOREF};

    // Releases the references only while the VM is open. Slots never filled still hold LUA_NOREF,
    // which luaL_unref ignores.
    ~Names() {
        const std::shared_ptr<VmToken> token = vm.lock();
        if (!token || !token->L) return;
        for (const int ref : refs) luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
        for (const int ref : functions) luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
    }
};

LuaLooper::LuaLooper(LuaState& state) : vm_(state.Token()) {
    lua_State* L = state.L();
    if (!L) return;
    auto names = std::make_shared<Names>();
    names->vm = vm_;
    const char* const handlers[kHandlers] = {"Update", "LateUpdate", "FixedUpdate"};
    for (int i = 0; i < kHandlers; ++i) {
        lua_pushstring(L, handlers[i]);
        names->refs[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    names_ = std::move(names);
}

void LuaLooper::Call(Handler handler, int nargs, const double* args) {
    std::shared_ptr<VmToken> token = vm_.lock();
    if (!token || !token->owner || !token->L || !names_) return;
    lua_State* L = token->L;
    // Taken by reference so that storing the registry slot below updates the shared Names.
    int& function = names_->functions[handler];
    if (function != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, names_->refs[handler]);
        // A raw read, so a metatable on the globals table is not consulted for a missing handler.
        lua_rawget(L, LUA_GLOBALSINDEX);
        // A script without this handler is fine: nothing to call, nothing to log.
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        // luaL_ref pops what it stores, so a copy is stored and the original stays for the call.
        // From then on, assigning another function to the global does not change what is called.
        lua_pushvalue(L, -1);
        function = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    for (int i = 0; i < nargs; ++i) lua_pushnumber(L, args[i]);
    token->owner->PCall(nargs, 0);
}

void LuaLooper::Update() {
    const double args[] = {Time::deltaTime(), Time::unscaledDeltaTime()};
    Call(kUpdate, 2, args);
}

void LuaLooper::LateUpdate() {
    Call(kLateUpdate, 0, nullptr);
}

void LuaLooper::FixedUpdate() {
    const double args[] = {Time::fixedDeltaTime()};
    Call(kFixedUpdate, 1, args);
}

}  // namespace engine::lua
