/*
 * Keeps a Lua value alive through a slot in the VM's registry. Copies of a LuaRef share one
 * Holder, whose destructor frees the slot. Each access goes through State, which reads the VM
 * token, so a closed VM shows as null before any Lua call is made.
 */
#include "engine/lua/LuaRef.h"

#include "engine/lua/LuaHeaders.h"

#include "engine/lua/LuaState.h"

namespace engine::lua {

struct LuaRef::Holder {
    std::weak_ptr<VmToken> vm;
    int ref = LUA_NOREF;

    lua_State* Live() const {
        auto token = vm.lock();
        return token ? token->L : nullptr;
    }

    ~Holder() {
        if (lua_State* L = Live()) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
};

namespace {
std::shared_ptr<VmToken> TokenOf(lua_State* L) {
    LuaState* state = LuaState::From(L);
    return state ? state->Token() : nullptr;
}
}  // namespace

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    LuaRef result;
    if (lua_isnoneornil(L, index)) return result;
    auto token = TokenOf(L);
    if (!token || !token->L) return result;
    // luaL_ref pops its value, so it gets a copy and the caller's stack stays as it was.
    lua_pushvalue(L, index);
    // Refs live in the main state's registry, shared by every thread of the VM.
    auto holder = std::make_shared<Holder>();
    holder->vm = token;
    holder->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    result.holder_ = std::move(holder);
    return result;
}

bool LuaRef::Push(lua_State* L) const {
    lua_State* owner = State();
    if (!owner || !L) {
        if (L) lua_pushnil(L);
        return false;
    }
    // A slot number means something only in its own VM. Comparing main states through the token
    // lets a coroutine of the owning VM pass and gives nil for any other VM.
    auto token = TokenOf(L);
    if (!token || token->L != owner) {
        lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
    return true;
}

bool LuaRef::Valid() const {
    return State() != nullptr;
}

lua_State* LuaRef::State() const {
    return holder_ ? holder_->Live() : nullptr;
}

int LuaRef::Type() const {
    lua_State* L = State();
    if (!L) return LUA_TNIL;
    lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
    int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

const void* LuaRef::Identity() const {
    lua_State* L = State();
    if (!L) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, holder_->ref);
    const void* identity = lua_topointer(L, -1);
    lua_pop(L, 1);
    return identity;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
    lua_State* L = a.State();
    // Two references without a live VM are equal; a live one never equals a dead one or one of
    // another VM.
    if (!L || L != b.State()) return !L && !b.State();
    if (a.holder_ == b.holder_) return true;
    a.Push(L);
    b.Push(L);
    // Separate references to one function hold different slots, so the values are compared,
    // without running __eq.
    bool equal = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return equal;
}

}  // namespace engine::lua
