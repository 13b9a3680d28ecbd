#pragma once

#include <cstdint>
#include <memory>

struct lua_State;

namespace engine::lua {

/// What a registry reference needs to know that its VM still exists. The VM
/// owner clears `L` before closing, so a late release or call is a no-op.
struct VmToken {
    lua_State* L = nullptr;
    class LuaState* owner = nullptr;
    /// Unique per VM in the process (a new VM may reuse a closed one's addresses).
    std::uint64_t serial = 0;
};

/// A strong reference to one Lua value, held in the VM's registry. Copies share
/// the reference; the last copy releases it. Outliving the VM is safe: the
/// reference then reads as empty.
class LuaRef {
public:
    LuaRef() = default;

    /// References the value at `index` of `L` (nil gives an empty reference).
    static LuaRef FromStack(lua_State* L, int index);

    /// Pushes the value on `L`, or nil when empty, dead or of another VM; returns
    /// whether a value was pushed.
    bool Push(lua_State* L) const;
    /// True while the VM is open and the reference holds a value.
    bool Valid() const;
    explicit operator bool() const { return Valid(); }
    /// The Lua type (LUA_TNIL when not valid).
    int Type() const;
    /// The main state of the owning VM, null once it closed.
    lua_State* State() const;
    /// lua_topointer of the value (its identity), null when not valid.
    const void* Identity() const;

    friend bool operator==(const LuaRef& a, const LuaRef& b);

private:
    struct Holder;
    std::shared_ptr<Holder> holder_;
};

}  // namespace engine::lua
