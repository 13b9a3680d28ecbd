// A C++ call made from Lua through the binding layer, against the same call
// written by hand on the Lua C API. Each iteration runs a Lua loop of kCalls
// bound calls and one of kCalls hand-written calls; the counters give the
// time per call of each and the ratio. BM_Static binds the function as
// `Fn<&f>`, BM_StaticPtr as a pointer value. The BM_Engine cases call the
// engine's own GameObject and Transform as the scripts see them, against a
// hand-written userdata holding the object's handle and checking that it
// still lives on every call; each runs with the JIT on and off.

#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/SideBySide.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "engine/lua/EngineLua.h"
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

// The hand-written engine objects: a userdata holding the handle, resolved
// (and refused once the object is gone) on every call. As for the plain
// Counter, methods sit in an __index table and fields and properties are read
// by a C __index that compares the key, each form under its own metatable.
constexpr const char* kRawGoMethods = "RawGameObject.methods";
constexpr const char* kRawGoFields = "RawGameObject.fields";
constexpr const char* kRawTfMethods = "RawTransform.methods";
constexpr const char* kRawTfFields = "RawTransform.fields";

struct RawHandle {
    engine::ObjectId id;
};

template <class T>
T* RawCheck(lua_State* L, const char* meta) {
    auto* handle = static_cast<RawHandle*>(luaL_checkudata(L, 1, meta));
    engine::Object* object = engine::Object::Resolve(handle->id);
    if (!object) luaL_error(L, "attempt to use a destroyed object");
    return static_cast<T*>(object);
}

void RawNewHandle(lua_State* L, engine::Object* object, const char* meta) {
    new (lua_newuserdata(L, sizeof(RawHandle))) RawHandle{object->Id()};
    luaL_getmetatable(L, meta);
    lua_setmetatable(L, -2);
}

int RawSetActive(lua_State* L) {
    RawCheck<engine::GameObject>(L, kRawGoMethods)->SetActive(lua_toboolean(L, 2) != 0);
    return 0;
}

// Pushes the one userdata of the child, kept in the weak table at upvalue 1.
int RawGetChild(lua_State* L) {
    auto* t = RawCheck<engine::Transform>(L, kRawTfMethods);
    engine::Transform* child = t->GetChild(static_cast<int>(luaL_checknumber(L, 2)));
    if (!child) return luaL_error(L, "index out of range");
    const engine::ObjectId id = child->Id();
    lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(id.index));
    if (auto* cached = static_cast<RawHandle*>(lua_touserdata(L, -1)); cached && cached->id == id) return 1;
    lua_pop(L, 1);
    RawNewHandle(L, child, kRawTfMethods);
    lua_pushvalue(L, -1);
    lua_rawseti(L, lua_upvalueindex(1), static_cast<int>(id.index));
    return 1;
}

int RawGoIndex(lua_State* L) {
    auto* go = RawCheck<engine::GameObject>(L, kRawGoFields);
    size_t length = 0;
    const char* key = luaL_checklstring(L, 2, &length);
    if (length == 5 && std::memcmp(key, "layer", 5) == 0) {
        lua_pushnumber(L, go->layer);
    } else if (length == 10 && std::memcmp(key, "activeSelf", 10) == 0) {
        lua_pushboolean(L, go->activeSelf());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int RawTfIndex(lua_State* L) {
    auto* t = RawCheck<engine::Transform>(L, kRawTfFields);
    size_t length = 0;
    const char* key = luaL_checklstring(L, 2, &length);
    if (length == 10 && std::memcmp(key, "childCount", 10) == 0) {
        lua_pushnumber(L, t->childCount());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

void RegisterRawEngine(lua_State* L, engine::GameObject* go) {
    luaL_newmetatable(L, kRawGoMethods);
    lua_newtable(L);
    lua_pushcfunction(L, RawSetActive);
    lua_setfield(L, -2, "SetActive");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    luaL_newmetatable(L, kRawTfMethods);
    lua_newtable(L);
    lua_newtable(L);  // the children's userdata, weak
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, RawGetChild, 1);
    lua_setfield(L, -2, "GetChild");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    const luaL_Reg indexes[] = {{kRawGoFields, RawGoIndex}, {kRawTfFields, RawTfIndex}};
    for (const luaL_Reg& index : indexes) {
        luaL_newmetatable(L, index.name);
        lua_pushcfunction(L, index.func);
        lua_setfield(L, -2, "__index");
        lua_pop(L, 1);
    }
    const struct {
        engine::Object* object;
        const char* meta;
        const char* global;
    } handles[] = {{go, kRawGoMethods, "rawGo"},
                   {go, kRawGoFields, "rawGoFields"},
                   {go->transform(), kRawTfMethods, "rawTf"},
                   {go->transform(), kRawTfFields, "rawTfFields"}};
    for (const auto& h : handles) {
        RawNewHandle(L, h.object, h.meta);
        lua_setglobal(L, h.global);
    }
}

constexpr const char* kLoops = R"(
    function StaticLoop(n)  local s = 0 for i = 1, n do s = s + Counter.Twice(i) end return s end
    function StaticPtrLoop(n) local s = 0 for i = 1, n do s = s + Counter.TwicePtr(i) end return s end
    function RawStaticLoop(n) local s = 0 for i = 1, n do s = s + RawCounter.Twice(i) end return s end
    function MethodLoop(c, n) local s = 0 for i = 1, n do s = s + c:Add(1) end return s end
    function FieldLoop(c, n) local s = 0 for i = 1, n do s = s + c.value end return s end
    function PropertyLoop(c, n) local s = 0 for i = 1, n do s = s + c.Limit end return s end
    function SetActiveLoop(o, n) for i = 1, n do o:SetActive(true) end return n end
    function LayerLoop(o, n) local s = 0 for i = 1, n do s = s + o.layer end return s end
    function ActiveSelfLoop(o, n) local s = 0 for i = 1, n do if o.activeSelf then s = s + 1 end end return s end
    function ChildCountLoop(t, n) local s = 0 for i = 1, n do s = s + t.childCount end return s end
    function GetChildLoop(t, n) local s = 0 for i = 1, n do if t:GetChild(0) then s = s + 1 end end return s end
    bound = Counter.New()
    rawMethods = RawCounter.NewMethods()
    rawFields = RawCounter.NewFields()
)";

class Vm {
public:
    explicit Vm(bool jit) {
        engine::Debug::SetConsoleEnabled(false);
        if (!jit) luaJIT_setmode(lua_.L(), 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        engine::lua::RegisterEngineLua(lua_);
        lua_.Class<Counter>("Counter")
            .Constructor<>()
            .Method("Add", &Counter::Add)
            .Field("value", &Counter::value)
            .Property("Limit", &Counter::Limit)
            .Static("Twice", engine::lua::Fn<&Counter::Twice>)
            .Static("TwicePtr", &Counter::Twice);
        RegisterRaw(lua_.L());
        // An object with one child, for the engine cases.
        engine::GameObject* go = engine::GameObject::Create("bench");
        engine::GameObject::Create("child")->transform()->SetParent(go->transform());
        engine::lua::Stack<engine::GameObject*>::Push(lua_.L(), go);
        lua_setglobal(lua_.L(), "boundGo");
        engine::lua::Stack<engine::Transform*>::Push(lua_.L(), go->transform());
        lua_setglobal(lua_.L(), "boundTf");
        RegisterRawEngine(lua_.L(), go);
        if (!lua_.DoString(kLoops)) std::abort();
    }

    /// Runs the bound and the hand-written loop alternately, each
    /// `loop(object, kCalls)`, and reports the time per call of both and
    /// their ratio. Alternating keeps machine noise out of the ratio.
    void Pair(benchmark::State& state, const char* boundLoop, const char* bound, const char* rawLoop, const char* raw) {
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

Vm& TheVm(bool jit = true) {
    static Vm on(true);
    static Vm off(false);
    return jit ? on : off;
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

// Calls on engine objects, with the JIT on (Arg 1) and off (Arg 0).
void BM_Engine_GameObject_Method(benchmark::State& s) {
    TheVm(s.range(0) != 0).Pair(s, "SetActiveLoop", "boundGo", "SetActiveLoop", "rawGo");
}
void BM_Engine_GameObject_Field(benchmark::State& s) {
    TheVm(s.range(0) != 0).Pair(s, "LayerLoop", "boundGo", "LayerLoop", "rawGoFields");
}
void BM_Engine_GameObject_Property(benchmark::State& s) {
    TheVm(s.range(0) != 0).Pair(s, "ActiveSelfLoop", "boundGo", "ActiveSelfLoop", "rawGoFields");
}
void BM_Engine_Transform_Method(benchmark::State& s) {
    TheVm(s.range(0) != 0).Pair(s, "GetChildLoop", "boundTf", "GetChildLoop", "rawTf");
}
void BM_Engine_Transform_Property(benchmark::State& s) {
    TheVm(s.range(0) != 0).Pair(s, "ChildCountLoop", "boundTf", "ChildCountLoop", "rawTfFields");
}

BENCHMARK(BM_Static);
BENCHMARK(BM_StaticPtr);
BENCHMARK(BM_Method);
BENCHMARK(BM_Field);
BENCHMARK(BM_Property);
BENCHMARK(BM_Engine_GameObject_Method)->Arg(1)->Arg(0);
BENCHMARK(BM_Engine_GameObject_Field)->Arg(1)->Arg(0);
BENCHMARK(BM_Engine_GameObject_Property)->Arg(1)->Arg(0);
BENCHMARK(BM_Engine_Transform_Method)->Arg(1)->Arg(0);
BENCHMARK(BM_Engine_Transform_Property)->Arg(1)->Arg(0);

}  // namespace
