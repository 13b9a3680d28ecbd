// The binding core's runtime. Every exposed class has plain Lua tables that
// the VM searches without entering C:
//  - `members`: what instances find by name (methods, statics, constants), the
//    same values as the global class table;
//  - `getters` and `setters`: name -> accessor closure of the fields and
//    properties (a setter is false when the member is read-only; a getter is
//    false under the name of the class's own method or constant, so looking a
//    member up does not search the bases' getters first);
//  - `staticGetters` and `staticSetters` for the static properties.
// Each of them falls back to the base class's table of the same kind through
// a metatable {__index = base table}. The instances' __index is a small Lua
// function (getters first, then members) and __newindex its counterpart; the
// class table's metatable does the same for static properties. Only a miss
// (an unknown key, a write to a read-only member) reaches C.
// A pushed object is a Box userdata. Engine objects are held by ObjectId and
// checked on every access, so a destroyed one never dangles. Pushing the same
// object again gives the same userdata (a weak-valued cache), so `==` and
// table keys work as scripts expect.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/lua/LuaHeaders.h"

#include "engine/lua/Binding_private.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua {

ClassInfo& ClassRegistry::Get(std::type_index type, std::string_view name) {
    auto& slot = classes_[type];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        slot->name = std::string(name);
        detail::ClassesChanged();
    }
    return *slot;
}

ClassInfo* ClassRegistry::Find(std::type_index type) const {
    auto it = classes_.find(type);
    return it == classes_.end() ? nullptr : it->second.get();
}

namespace detail {
namespace {

// The lookup closures, made once per class by these factories.
constexpr const char kLookupChunk[] = R"(
local factories = {}
function factories.instanceIndex(getters, members, missing)
    return function(self, key)
        local get = getters[key]
        if get then return get(self) end
        local member = members[key]
        if member ~= nil then return member end
        return missing(self, key)
    end
end
function factories.classIndex(getters, members)
    return function(class, key)
        local get = getters[key]
        if get then return get(class, key) end
        return members[key]
    end
end
function factories.newIndex(setters, missing)
    return function(self, key, value)
        local set = setters[key]
        if set then return set(self, key, value) end
        return missing(self, key, value)
    end
end
return factories
)";

const void* IdentityOf(const Box& box) {
    if (box.cls->isObject) return Object::Resolve(box.id);
    // The root-class pointer identifies the object whatever class it was pushed as.
    void* ptr = box.ptr;
    for (const ClassInfo* c = box.cls; c && c->base && ptr; c = c->base) ptr = c->upcast(ptr);
    return ptr;
}

bool IsDead(const Box& box) {
    if (box.cls->isObject) return Object::Resolve(box.id) == nullptr;
    return box.ptr == nullptr;
}

void PushDeadError(lua_State* L, const ClassInfo& cls) {
    PushWhere(L, "attempt to use a destroyed " + cls.name + " (test with IsNull(obj))");
}

const MemberFlags* FindMember(const ClassInfo* cls, std::string_view key, bool statics) {
    for (; cls; cls = cls->base) {
        const auto& map = statics ? cls->statics : cls->members;
        auto it = map.find(key);
        if (it != map.end()) return &it->second;
    }
    return nullptr;
}

void PushMemberError(lua_State* L, const ClassInfo& cls, const char* key, bool readOnly, bool statics) {
    std::string what = cls.name + "." + key;
    PushWhere(L, readOnly ? what + " is read-only"
                          : cls.name + " has no " + (statics ? "static " : "") + "member '" + key + "'");
}

// Reached by the instance __index only for a name that is no member.
int InstanceMissing(lua_State* L) {
    // [1] userdata  [2] key
    StackCheck check(L, "__index");
    Box* box = ToBox(L, 1);
    if (!box) return luaL_error(L, "not a bound object");
    if (IsDead(*box)) {
        PushDeadError(L, *box->cls);
        return lua_error(L);
    }
    lua_pushnil(L);
    return check.Return(1);
}

// Reached by the instance __newindex for a name without a setter.
int InstanceNewMissing(lua_State* L) {
    // [1] userdata  [2] key  [3] value
    Box* box = ToBox(L, 1);
    if (!box) return luaL_error(L, "not a bound object");
    if (IsDead(*box)) {
        PushDeadError(L, *box->cls);
        return lua_error(L);
    }
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    PushMemberError(L, *box->cls, key, FindMember(box->cls, key, false) != nullptr, false);
    return lua_error(L);
}

// The class table's __newindex for a name without a static setter.
int ClassNewMissing(lua_State* L) {
    // [1] class table  [2] key  [3] value; upvalue 1: the ClassInfo
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    PushMemberError(L, *cls, key, FindMember(cls, key, true) != nullptr, true);
    return lua_error(L);
}

int InstanceEq(lua_State* L) {
    StackCheck check(L, "__eq");
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && IdentityOf(*a) == IdentityOf(*b));
    return check.Return(1);
}

int InstanceToString(lua_State* L) {
    StackCheck check(L, "__tostring");
    Box* box = ToBox(L, 1);
    if (!box) return check.Return(0);
    if (IsDead(*box)) {
        lua_pushfstring(L, "%s: destroyed", box->cls->name.c_str());
    } else {
        lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), IdentityOf(*box));
    }
    return check.Return(1);
}

int InstanceGc(lua_State* L) {
    StackCheck check(L, "__gc");
    Box* box = ToBox(L, 1);
    if (box) box->keep.reset();
    if (box && box->owned && box->ptr && box->cls->destroy) {
        void* ptr = box->ptr;
        box->ptr = nullptr;
        box->owned = false;
        box->cls->destroy(ptr);
    }
    return check.Return(0);
}

void PushNoOverloadError(lua_State* L, const OverloadSet& set) {
    std::string given;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) given += (i > 1 ? ", " : "") + ArgTypeName(L, i);
    std::string expected;
    for (const Overload& o : set.overloads) expected += (expected.empty() ? "" : " or ") + o.signature;
    PushWhere(L, set.name + ": no overload takes (" + given + "); expected " + expected);
}

// The entry of a name with several overloads: the best fit wins.
int CallOverloads(lua_State* L) {
    StackCheck check(L, "overloaded call");
    auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = lua_gettop(L);
    const Overload* best = nullptr;
    int bestScore = -1;
    for (const Overload& o : set->overloads) {
        if (o.variadic ? n < o.arity : n != o.arity) continue;
        int s = o.score(L, o);
        if (s < 0) continue;
        // Of equal fits, a fixed argument list wins over a variadic one.
        int effective = s * 2 + (o.variadic ? 0 : 1);
        if (effective > bestScore) {
            best = &o;
            bestScore = effective;
        }
    }
    if (!best) return RaiseCallError(L, *set);
    int results = 0;
    {
        try {
            results = best->invoke(L, *best);
        } catch (const std::exception& e) {
            PushWhere(L, e.what());
            results = -1;
        }
    }
    if (results < 0) return lua_error(L);
    return check.Return(results);
}

int IsNull(lua_State* L) {
    StackCheck check(L, "IsNull");
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        if (Box* box = ToBox(L, 1)) null = IsDead(*box);
    }
    lua_pushboolean(L, null);
    return check.Return(1);
}

#if GAME_LUA_STACK_CHECK
// A Raw function with its stack checked; upvalue 1 holds the function.
int CheckedRaw(lua_State* L) {
    lua_CFunction fn = *static_cast<lua_CFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    StackCheck check(L, "raw binding");
    return check.Return(fn(L));
}
#endif

int NewRef(lua_State* L) {
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Calls factories[name] with the `count` values on top (popped); leaves the closure.
void MakeClosure(lua_State* L, const char* name, int count) {
    PushRegistry(L, &kLookupFactoriesKey);
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
    lua_insert(L, -1 - count);
    lua_call(L, count, 1);
}

void PushRef(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

// Makes the lookup tables and the instances' metatable of `cls`.
void EnsureTables(lua_State* L, ClassInfo& cls) {
    ClassTables& t = cls.tables;
    if (t.metatable != LUA_NOREF) return;
    for (int* ref : {&t.members, &t.getters, &t.setters, &t.staticGetters, &t.staticSetters}) {
        lua_newtable(L);
        *ref = NewRef(L);
    }
    lua_newtable(L);
    // [-1] metatable
    PushRef(L, t.getters);
    PushRef(L, t.members);
    lua_pushcfunction(L, InstanceMissing);
    MakeClosure(L, "instanceIndex", 3);
    lua_setfield(L, -2, "__index");
    PushRef(L, t.setters);
    lua_pushcfunction(L, InstanceNewMissing);
    MakeClosure(L, "newIndex", 2);
    lua_setfield(L, -2, "__newindex");
    const luaL_Reg functions[] = {
        {"__eq", InstanceEq}, {"__tostring", InstanceToString}, {"__gc", InstanceGc}, {nullptr, nullptr}};
    luaL_setfuncs(L, functions, 0);
    t.metatable = NewRef(L);
    // An integer reference reaches the cache faster than its registry key.
    PushRegistry(L, &kObjectCacheKey);
    t.objectCache = NewRef(L);
}

// Leaves the new userdata on the stack.
Box* NewBox(lua_State* L, ClassInfo& cls) {
    EnsureTables(L, cls);
    Box* box = new (lua_newuserdata(L, sizeof(Box))) Box{};
    box->tag = &kBoxTag;
    box->cls = &cls;
    PushRef(L, cls.tables.metatable);
    lua_setmetatable(L, -2);
    return box;
}

// Walks a dotted global path, creating plain tables where missing; leaves the
// parent table and returns the last segment.
std::string PushParentTable(lua_State* L, std::string_view path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
        std::string segment(path.substr(0, dot));
        lua_pushlstring(L, segment.data(), segment.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, segment.data(), segment.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        path.remove_prefix(dot + 1);
    }
    return std::string(path);
}

// Sets table[name] = the value on top (popped) in the table of `ref`.
void SetInTable(lua_State* L, int ref, std::string_view name) {
    // [-1] value
    PushRef(L, ref);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// Makes the table of `ref` fall back to the table of `baseRef`.
void ChainTable(lua_State* L, int ref, int baseRef) {
    PushRef(L, ref);
    lua_createtable(L, 0, 1);
    PushRef(L, baseRef);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void PushAccessor(lua_State* L, ClassInfo& cls, int (*fn)(lua_State*), std::unique_ptr<Accessor> data) {
    if (!fn) {
        lua_pushnil(L);
        return;
    }
    lua_pushlightuserdata(L, data.get());
    lua_pushcclosure(L, fn, 1);
    cls.accessors.push_back(std::move(data));
}

}  // namespace

void PushRegistry(lua_State* L, const char* key) {
    lua_pushlightuserdata(L, ToLight(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void NewWeakRegistryTable(lua_State* L, const char* key) {
    // Weak values: a cached userdata goes once Lua no longer holds it.
    lua_pushlightuserdata(L, ToLight(key));
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

Box* ToBox(lua_State* L, int index) {
    // A full userdata of a Box's size that starts with the tag: a Box (light
    // userdata have no length).
    void* data = lua_touserdata(L, index);
    if (!data || lua_objlen(L, index) != sizeof(Box)) return nullptr;
    const void* tag = nullptr;
    std::memcpy(&tag, data, sizeof(tag));
    return tag == &kBoxTag ? static_cast<Box*>(data) : nullptr;
}

void* Resolve(const Box& box, const ClassInfo* target, bool* dead) {
    if (dead) *dead = false;
    Object* object = nullptr;
    if (box.cls->isObject) {
        object = Object::Resolve(box.id);
        if (!object) {
            if (dead) *dead = true;
            return nullptr;
        }
    } else if (!box.ptr) {
        if (dead) *dead = true;
        return nullptr;
    }
    const ClassInfo* cls = box.cls;
    void* ptr = box.ptr;
    while (cls != target && cls->base && ptr) {
        ptr = cls->upcast(ptr);
        cls = cls->base;
    }
    if (cls == target) return ptr;
    // An engine class outside the registered base chain.
    return object && target->isObject ? target->fromObject(object) : nullptr;
}

void* ResolveAt(lua_State* L, int index, const ClassInfo& target, bool* dead) {
    if (dead) *dead = false;
    Box* box = ToBox(L, index);
    return box ? Resolve(*box, &target, dead) : nullptr;
}

void* CheckSelf(lua_State* L, const ClassInfo& target) {
    bool dead = false;
    Box* box = ToBox(L, 1);
    void* self = box ? Resolve(*box, &target, &dead) : nullptr;
    if (self) return self;
    if (dead) {
        PushDeadError(L, *box->cls);
    } else {
        PushWhere(L, "expected a " + target.name + " object");
    }
    lua_error(L);
    return nullptr;
}

void PushPointer(lua_State* L, ClassInfo& cls, void* ptr, bool owned) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    EnsureTables(L, cls);
    PushRef(L, cls.tables.objectCache);
    if (!owned) {
        lua_pushlightuserdata(L, ptr);
        lua_rawget(L, -2);
        if (Box* cached = ToBox(L, -1); cached && cached->cls == &cls && cached->ptr == ptr) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    Box* box = NewBox(L, cls);
    box->ptr = ptr;
    box->owned = owned;
    // [-2] cache  [-1] userdata
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

Box* PushBorrowed(lua_State* L, ClassInfo& cls, void* ptr) {
    EnsureTables(L, cls);
    PushRef(L, cls.tables.objectCache);
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    Box* cached = ToBox(L, -1);
    lua_pop(L, 2);
    const bool live = cached && cached->cls == &cls && cached->ptr == ptr;
    PushPointer(L, cls, ptr, false);
    return live ? nullptr : ToBox(L, -1);
}

void PushHandle(lua_State* L, ClassInfo& cls, Object* object, void* ownedPtr) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    ObjectId id = object->Id();
    EnsureTables(L, cls);
    PushRef(L, cls.tables.objectCache);
    if (!ownedPtr) {
        lua_rawgeti(L, -1, static_cast<int>(id.index));
        // The cache holds only boxes (or nil where one was collected).
        if (auto* cached = static_cast<const Box*>(lua_touserdata(L, -1));
            cached && cached->cls == &cls && cached->id == id) {
            lua_replace(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    Box* box = NewBox(L, cls);
    box->id = id;
    box->ptr = ownedPtr ? ownedPtr : cls.fromObject(object);
    box->owned = ownedPtr != nullptr;
    // [-2] cache  [-1] userdata
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, static_cast<int>(id.index));
    lua_remove(L, -2);
}

void PushHandleVia(lua_State* L, ClassInfo& cls, Object* object, int cache) {
    const ObjectId id = object->Id();
    lua_rawgeti(L, cache, static_cast<int>(id.index));
    // The cache holds only boxes (or nil where one was collected).
    if (auto* cached = static_cast<const Box*>(lua_touserdata(L, -1));
        cached && cached->cls == &cls && cached->id == id) {
        return;
    }
    lua_pop(L, 1);
    Box* box = NewBox(L, cls);
    box->id = id;
    box->ptr = cls.fromObject(object);
    box->owned = false;
    lua_pushvalue(L, -1);
    lua_rawseti(L, cache, static_cast<int>(id.index));
}

ClassInfo& ClassOf(lua_State* L, std::type_index type, const char* fallbackName) {
    return LuaState::From(L)->Classes().Get(type, fallbackName);
}

ClassInfo* FindClass(lua_State* L, std::type_index type) {
    return LuaState::From(L)->Classes().Find(type);
}

void RegisterClass(lua_State* L, ClassInfo& cls) {
    EnsureTables(L, cls);
    ClassTables& t = cls.tables;
    if (t.classTable == LUA_NOREF) {
        lua_newtable(L);
        lua_newtable(L);
        // [-2] class table  [-1] its metatable
        PushRef(L, t.staticGetters);
        PushRef(L, t.members);
        MakeClosure(L, "classIndex", 2);
        lua_setfield(L, -2, "__index");
        PushRef(L, t.staticSetters);
        lua_pushlightuserdata(L, &cls);
        lua_pushcclosure(L, ClassNewMissing, 1);
        MakeClosure(L, "newIndex", 2);
        lua_setfield(L, -2, "__newindex");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        t.classTable = NewRef(L);
    } else {
        PushRef(L, t.classTable);
    }
    // [-1] class table
    std::string last = PushParentTable(L, cls.name);
    // [-2] class table  [-1] parent
    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    cls.registered = true;
    ClassesChanged();
}

void SetBase(lua_State* L, ClassInfo& cls, ClassInfo& base) {
    EnsureTables(L, cls);
    EnsureTables(L, base);
    cls.base = &base;
    const ClassTables& a = cls.tables;
    const ClassTables& b = base.tables;
    ChainTable(L, a.members, b.members);
    ChainTable(L, a.getters, b.getters);
    ChainTable(L, a.setters, b.setters);
    ChainTable(L, a.staticGetters, b.staticGetters);
    ChainTable(L, a.staticSetters, b.staticSetters);
}

void AddMethod(lua_State* L, ClassInfo& cls, std::string_view name, Overload overload) {
    auto it = cls.methods.find(name);
    if (it == cls.methods.end()) {
        auto set = std::make_unique<OverloadSet>();
        set->name = cls.name + "." + std::string(name);
        it = cls.methods.emplace(std::string(name), std::move(set)).first;
    }
    OverloadSet& set = *it->second;
    set.overloads.push_back(std::move(overload));
    // One form: its direct entry; several: the entry that picks the best fit.
    lua_pushlightuserdata(L, &set);
    EnsureTables(L, cls);
    PushRef(L, cls.tables.objectCache);
    lua_pushcclosure(L, set.overloads.size() == 1 ? set.overloads.front().direct : &CallOverloads, 2);
    SetClassValue(L, cls, name);
}

void SetAccessors(lua_State* L, ClassInfo& cls, std::string_view name, bool statics, int (*getter)(lua_State*),
                  std::unique_ptr<Accessor> getterData, int (*setter)(lua_State*),
                  std::unique_ptr<Accessor> setterData) {
    EnsureTables(L, cls);
    auto& flags = (statics ? cls.statics : cls.members)[std::string(name)];
    flags.readable = getter != nullptr;
    flags.writable = setter != nullptr;
    PushAccessor(L, cls, getter, std::move(getterData));
    SetInTable(L, statics ? cls.tables.staticGetters : cls.tables.getters, name);
    // false, not nil: a read-only member hides a base's setter of that name.
    if (setter) {
        PushAccessor(L, cls, setter, std::move(setterData));
    } else {
        lua_pushboolean(L, 0);
    }
    SetInTable(L, statics ? cls.tables.staticSetters : cls.tables.setters, name);
}

void SetClassValue(lua_State* L, ClassInfo& cls, std::string_view name) {
    // [-1] value
    lua_pushvalue(L, -1);
    SetInTable(L, cls.tables.classTable, name);
    SetInTable(L, cls.tables.members, name);
    // Instances look in the getters first: `false` under a member's name
    // (unless the class has a getter of that name) ends that search in this
    // class instead of in each base's getters.
    PushRef(L, cls.tables.getters);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    // [-3] getters  [-2] name  [-1] its getter
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 0);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    } else {
        lua_pop(L, 3);
    }
}

void PushClassTable(lua_State* L, const ClassInfo& cls) {
    if (cls.tables.classTable == LUA_NOREF) {
        lua_pushnil(L);
    } else {
        PushRef(L, cls.tables.classTable);
    }
}

void PushWhere(lua_State* L, const std::string& message) {
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

int RaiseCallError(lua_State* L, const OverloadSet& set) {
    Box* self = lua_gettop(L) > 0 ? ToBox(L, 1) : nullptr;
    if (self && IsDead(*self)) {
        PushDeadError(L, *self->cls);
    } else {
        PushNoOverloadError(L, set);
    }
    return lua_error(L);
}

std::string ArgTypeName(lua_State* L, int index) {
    if (Box* box = ToBox(L, index)) return box->cls->name;
    return lua_typename(L, lua_type(L, index));
}

int RunGuarded(lua_State* L, int (*fn)(lua_State*)) {
    {
        try {
            return fn(L);
        } catch (const std::exception& e) {
            PushWhere(L, e.what());
        }
    }
    return lua_error(L);
}

void AddRaw(lua_State* L, ClassInfo& cls, std::string_view name, int (*fn)(lua_State*)) {
#if GAME_LUA_STACK_CHECK
    *static_cast<lua_CFunction*>(lua_newuserdata(L, sizeof(lua_CFunction))) = fn;
    lua_pushcclosure(L, CheckedRaw, 1);
#else
    lua_pushcfunction(L, fn);
#endif
    SetClassValue(L, cls, name);
}

void StackUnbalanced(lua_State* L, const char* what, int expected, int found) {
    luaL_error(L, "Lua stack unbalanced: %s left %d values above its arguments, expected %d", what, found, expected);
    std::abort();  // luaL_error does not return
}

void InitBindings(lua_State* L) {
    NewWeakRegistryTable(L, &kObjectCacheKey);

    lua_pushlightuserdata(L, ToLight(&kLookupFactoriesKey));
    if (luaL_loadbuffer(L, kLookupChunk, sizeof(kLookupChunk) - 1, "=bindings") != 0) std::abort();
    lua_call(L, 0, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, IsNull);
    lua_setglobal(L, "IsNull");
}

}  // namespace detail
}  // namespace engine::lua
