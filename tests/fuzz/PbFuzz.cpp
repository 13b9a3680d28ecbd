// Fuzz target of the "pb" module: the input is a descriptor set and wire
// bytes (two little-endian length bytes, the set, then the wire bytes). The
// set is loaded into a fresh state; the bytes are decoded as every message
// type it defines, and what decodes is encoded and decoded again; the
// low-level reader takes the same bytes. Lua errors are fine; a crash, a
// sanitizer report or a re-encoded message that does not decode is a finding.
#include <cstddef>
#include <cstdint>

#include <google/protobuf/stubs/logging.h>

#include "engine/lua/LuaHeaders.h"
#include "engine/lua/LuaState.h"
#include "tests/fuzz/FuzzQuiet_private.h"

namespace {

constexpr const char* kCheck = R"(
    local pb = require "pb"
    local slice = require "pb.slice"
    return function(schema, wire)
        if not pb.load(schema) then
            pb.state(nil)
            return true
        end
        for name, _, kind in pb.types() do
            if kind ~= "enum" then
                local ok, t = pcall(pb.decode, name, wire)
                if ok then
                    local encoded, bytes = pcall(pb.encode, name, t)
                    if encoded and not pcall(pb.decode, name, bytes) then return false end
                end
            end
        end
        pcall(slice.unpack, wire, "vdqsbfFijuxyIJUXY")
        local s = slice.new(wire)
        while #s > 0 and pcall(s.enter, s) do end
        pb.state(nil)
        return true
    end
)";

engine::lua::LuaState& Vm() {
    // An object, not a pointer: closed at exit, so the leak check sees the Lua heap freed.
    static engine::lua::LuaState lua;
    static const bool ready = [] {
        google::protobuf::SetLogHandler(nullptr);  // its notes on malformed sets would drown the output
        lua.OpenLibrary("pb");
        lua_State* L = lua.L();
        if (luaL_loadstring(L, kCheck) != 0 || lua_pcall(L, 0, 1, 0) != 0) __builtin_trap();
        lua_setglobal(L, "check");
        return true;
    }();
    (void)ready;
    return lua;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    if (size < 2) return 0;
    std::size_t schemaSize = data[0] | static_cast<std::size_t>(data[1]) << 8;
    if (schemaSize > size - 2) schemaSize = size - 2;
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    lua_State* L = Vm().L();
    lua_getglobal(L, "check");
    lua_pushlstring(L, bytes, schemaSize);
    lua_pushlstring(L, bytes + schemaSize, size - 2 - schemaSize);
    if (lua_pcall(L, 2, 1, 0) != 0 || !lua_toboolean(L, -1)) __builtin_trap();
    lua_pop(L, 1);
    // Nothing of this input stays: the leak check cannot see into the Lua heap.
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
