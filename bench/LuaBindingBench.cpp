// A C++ call made from Lua through the binding layer, against the same call
// written by hand on the Lua C API. Each iteration runs a Lua loop of kCalls
// bound calls and one of kCalls hand-written calls; the counters give the
// time per call of each and the ratio. BM_Static binds the function as
// `Fn<&f>`, BM_StaticPtr as a pointer value.

#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/SideBySide.h"
#include "engine/Log.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaHeaders.h"

namespace {

constexpr int kCalls = 1000;

struct Counter {
    int Add(int n) { return value += n; }
    int Limit() const { return limit; }
    static int Twice(int x) { return 2 * x; }
    int value = 1;
    int limit = 100;
};

// The hand-written forms: a checked userdata, methods in a plain __index
// table, fields and properties by a C __index that compares the key.
constexpr const char* kRawMethods = "RawCounter.methods";
constexpr const char* kRawFields = "RawCounter.fields";

int RawTwice(lua_State* L) {
    lua_pushnumber(L, Counter::Twice(static_cast<int>(luaL_checknumber(L, 1))));
    return 1;
}

int RawAdd(lua_State* L) {
    auto* self = static_cast<Counter*>(luaL_checkudata(L, 1, kRawMethods));
    lua_pushnumber(L, self->Add(static_cast<int>(luaL_checknumber(L, 2))));
    return 1;
}

int RawIndex(lua_State* L) {
    auto* self = static_cast<Counter*>(luaL_checkudata(L, 1, kRawFields));
    size_t length = 0;
    const char* key = luaL_checklstring(L, 2, &length);
    if (length == 5 && std::memcmp(key, "value", 5) == 0) {
        lua_pushnumber(L, self->value);
    } else if (length == 5 && std::memcmp(key, "Limit", 5) == 0) {
        lua_pushnumber(L, self->Limit());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int RawNew(lua_State* L, const char* meta) {
    new (lua_newuserdata(L, sizeof(Counter))) Counter();
    luaL_getmetatable(L, meta);
    lua_setmetatable(L, -2);
    return 1;
}
int RawNewMethods(lua_State* L) {
    return RawNew(L, kRawMethods);
}
int RawNewFields(lua_State* L) {
    return RawNew(L, kRawFields);
}

void RegisterRaw(lua_State* L) {
    luaL_newmetatable(L, kRawMethods);
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    luaL_newmetatable(L, kRawFields);
    lua_pushcfunction(L, RawIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    const luaL_Reg functions[] = {
        {"Twice", RawTwice}, {"NewMethods", RawNewMethods}, {"NewFields", RawNewFields}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_setfuncs(L, functions, 0);
    lua_setglobal(L, "RawCounter");
}

constexpr const char* kLoops = R"(
    function StaticLoop(n)  local s = 0 for i = 1, n do s = s + Counter.Twice(i) end return s end
    function StaticPtrLoop(n) local s = 0 for i = 1, n do s = s + Counter.TwicePtr(i) end return s end
    function RawStaticLoop(n) local s = 0 for i = 1, n do s = s + RawCounter.Twice(i) end return s end
    function MethodLoop(c, n) local s = 0 for i = 1, n do s = s + c:Add(1) end return s end
    function FieldLoop(c, n) local s = 0 for i = 1, n do s = s + c.value end return s end
    function PropertyLoop(c, n) local s = 0 for i = 1, n do s = s + c.Limit end return s end
    bound = Counter.New()
    rawMethods = RawCounter.NewMethods()
    rawFields = RawCounter.NewFields()
)";

class Vm {
public:
    Vm() {
        engine::Debug::SetConsoleEnabled(false);
        lua_.Class<Counter>("Counter")
            .Constructor<>()
            .Method("Add", &Counter::Add)
            .Field("value", &Counter::value)
            .Property("Limit", &Counter::Limit)
            .Static("Twice", engine::lua::Fn<&Counter::Twice>)
            .Static("TwicePtr", &Counter::Twice);
        RegisterRaw(lua_.L());
        if (!lua_.DoString(kLoops)) std::abort();
    }

    /// Runs the bound and the hand-written loop alternately, each
    /// `loop(object, kCalls)`, and reports the time per call of both and
    /// their ratio. Alternating keeps machine noise out of the ratio.
    void Pair(benchmark::State& state, const char* boundLoop, const char* bound, const char* rawLoop,
              const char* raw) {
        bench::SideBySide(
            state, kCalls, "bound_ns", "raw_ns", [&] { return Loop(state, boundLoop, bound); },
            [&] { return Loop(state, rawLoop, raw); });
    }

private:
    bool Loop(benchmark::State& state, const char* loop, const char* object) {
        lua_State* L = lua_.L();
        lua_getglobal(L, loop);
        int args = 1;
        if (object) {
            lua_getglobal(L, object);
            ++args;
        }
        lua_pushnumber(L, kCalls);
        if (lua_pcall(L, args, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            return false;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return true;
    }

    engine::lua::LuaState lua_;
};

Vm& TheVm() {
    static Vm vm;
    return vm;
}

void BM_Static(benchmark::State& s) {
    TheVm().Pair(s, "StaticLoop", nullptr, "RawStaticLoop", nullptr);
}
void BM_StaticPtr(benchmark::State& s) {
    TheVm().Pair(s, "StaticPtrLoop", nullptr, "RawStaticLoop", nullptr);
}
void BM_Method(benchmark::State& s) {
    TheVm().Pair(s, "MethodLoop", "bound", "MethodLoop", "rawMethods");
}
void BM_Field(benchmark::State& s) {
    TheVm().Pair(s, "FieldLoop", "bound", "FieldLoop", "rawFields");
}
void BM_Property(benchmark::State& s) {
    TheVm().Pair(s, "PropertyLoop", "bound", "PropertyLoop", "rawFields");
}

BENCHMARK(BM_Static);
BENCHMARK(BM_StaticPtr);
BENCHMARK(BM_Method);
BENCHMARK(BM_Field);
BENCHMARK(BM_Property);

}  // namespace
