// The binding core's runtime. Every exposed class has:
//  - a global class table (methods, statics, constructors, constants), whose
//    metatable serves static properties and falls back to the base class table;
//  - an instance metatable shared by all its userdata: __index serves fields
//    and properties from ClassInfo, then methods from the class tables up the
//    base chain.
// A pushed object is a Box userdata. Engine objects are held by ObjectId and
// resolved on every access, so a destroyed one never dangles. Pushing the same
// object again gives the same userdata (a weak-valued cache), so `==` and
// table keys work as scripts expect.

#include <cstdio>
#include <new>
#include <string>

#include "engine/lua/LuaHeaders.h"

#include "engine/lua/Binding_private.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {

ClassInfo& ClassRegistry::Get(std::type_index type, std::string_view name) {
    auto& slot = classes_[type];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        slot->name = std::string(name);
    }
    return *slot;
}

ClassInfo* ClassRegistry::Find(std::type_index type) const {
    auto it = classes_.find(type);
    return it == classes_.end() ? nullptr : it->second.get();
}

namespace detail {
namespace {

ClassInfo* ClassOfMetatable(lua_State* L, int index) {
    // [index] metatable
    lua_pushlightuserdata(L, ToLight(&kClassKey));
    lua_rawget(L, index < 0 ? index - 1 : index);
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return cls;
}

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

void PushWhere(lua_State* L, const std::string& message) {
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

void PushDeadError(lua_State* L, const ClassInfo& cls) {
    PushWhere(L, "attempt to use a destroyed " + cls.name + " (test with IsNull(obj))");
}

const Member* FindMember(const ClassInfo* cls, std::string_view key, bool statics) {
    for (; cls; cls = cls->base) {
        const auto& map = statics ? cls->statics : cls->members;
        auto it = map.find(key);
        if (it != map.end()) return &it->second;
    }
    return nullptr;
}

// Methods and statics: raw lookup in the class tables up the base chain.
bool PushFromClassTables(lua_State* L, const ClassInfo* cls, int keyIndex) {
    for (; cls; cls = cls->base) {
        if (cls->classTable == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
        lua_pushvalue(L, keyIndex);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isnil(L, -1)) return true;
        lua_pop(L, 1);
    }
    return false;
}

int InstanceIndex(lua_State* L) {
    // [1] userdata  [2] key
    Box* box = ToBox(L, 1);
    if (!box) return luaL_error(L, "not a bound object");
    if (IsDead(*box)) {
        PushDeadError(L, *box->cls);
        return lua_error(L);
    }
    if (lua_type(L, 2) == LUA_TSTRING) {
        size_t length = 0;
        const char* key = lua_tolstring(L, 2, &length);
        if (const Member* member = FindMember(box->cls, std::string_view(key, length), false)) {
            if (member->getter) {
                lua_settop(L, 2);
                return RunGuarded(L, member->getter);
            }
        }
    }
    if (PushFromClassTables(L, box->cls, 2)) return 1;
    lua_pushnil(L);
    return 1;
}

int MemberError(lua_State* L, const ClassInfo& cls, const char* key, bool readOnly, bool statics) {
    std::string what = cls.name + "." + key;
    PushWhere(L, readOnly ? what + " is read-only" : cls.name + " has no " + (statics ? "static " : "") + "member '" + key + "'");
    return -1;
}

int InstanceNewIndex(lua_State* L) {
    // [1] userdata  [2] key  [3] value
    Box* box = ToBox(L, 1);
    if (!box) return luaL_error(L, "not a bound object");
    if (IsDead(*box)) {
        PushDeadError(L, *box->cls);
        return lua_error(L);
    }
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    const Member* member = FindMember(box->cls, key, false);
    if (member && member->setter) {
        lua_settop(L, 3);
        return RunGuarded(L, member->setter);
    }
    MemberError(L, *box->cls, key, member != nullptr, false);
    return lua_error(L);
}

int InstanceEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && IdentityOf(*a) == IdentityOf(*b));
    return 1;
}

int InstanceToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) return 0;
    if (IsDead(*box)) {
        lua_pushfstring(L, "%s: destroyed", box->cls->name.c_str());
    } else {
        lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), IdentityOf(*box));
    }
    return 1;
}

int InstanceGc(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (box && box->owned && box->ptr && box->cls->destroy) {
        void* ptr = box->ptr;
        box->ptr = nullptr;
        box->owned = false;
        box->cls->destroy(ptr);
    }
    return 0;
}

int ClassIndex(lua_State* L) {
    // [1] class table  [2] key
    lua_getmetatable(L, 1);
    ClassInfo* cls = ClassOfMetatable(L, -1);
    lua_pop(L, 1);
    if (!cls) return 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (const Member* member = FindMember(cls, lua_tostring(L, 2), true)) {
            if (member->getter) {
                lua_settop(L, 2);
                return RunGuarded(L, member->getter);
            }
        }
    }
    if (PushFromClassTables(L, cls->base, 2)) return 1;
    lua_pushnil(L);
    return 1;
}

int ClassNewIndex(lua_State* L) {
    // [1] class table  [2] key  [3] value
    lua_getmetatable(L, 1);
    ClassInfo* cls = ClassOfMetatable(L, -1);
    lua_pop(L, 1);
    if (!cls) return 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    const Member* member = FindMember(cls, key, true);
    if (member && member->setter) {
        lua_settop(L, 3);
        return RunGuarded(L, member->setter);
    }
    MemberError(L, *cls, key, member != nullptr, true);
    return lua_error(L);
}

void PushNoOverloadError(lua_State* L, const OverloadSet& set) {
    std::string given;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) given += (i > 1 ? ", " : "") + ArgTypeName(L, i);
    std::string expected;
    for (const Overload& o : set.overloads) expected += (expected.empty() ? "" : " or ") + o.signature;
    PushWhere(L, set.name + ": no overload takes (" + given + "); expected " + expected);
}

int CallOverloads(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = lua_gettop(L);
    const Overload* best = nullptr;
    int bestScore = -1;
    for (const Overload& o : set->overloads) {
        if (o.variadic ? n < o.arity : n != o.arity) continue;
        int s = o.score(L);
        if (s < 0) continue;
        // Of equal fits, a fixed argument list wins over a variadic one.
        int effective = s * 2 + (o.variadic ? 0 : 1);
        if (effective > bestScore) {
            best = &o;
            bestScore = effective;
        }
    }
    if (best) return RunGuarded(L, best->invoke);
    Box* self = n > 0 ? ToBox(L, 1) : nullptr;
    if (self && IsDead(*self)) {
        PushDeadError(L, *self->cls);
    } else {
        PushNoOverloadError(L, *set);
    }
    return lua_error(L);
}

void EnsureMetatable(lua_State* L, ClassInfo& cls) {
    if (cls.metatable != LUA_NOREF) return;
    lua_newtable(L);
    lua_pushlightuserdata(L, ToLight(&kClassKey));
    lua_pushlightuserdata(L, &cls);
    lua_rawset(L, -3);
    const luaL_Reg functions[] = {{"__index", InstanceIndex},       {"__newindex", InstanceNewIndex},
                                  {"__eq", InstanceEq},             {"__tostring", InstanceToString},
                                  {"__gc", InstanceGc},             {nullptr, nullptr}};
    luaL_setfuncs(L, functions, 0);
    cls.metatable = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Leaves the new userdata on the stack.
Box* NewBox(lua_State* L, ClassInfo& cls) {
    EnsureMetatable(L, cls);
    Box* box = new (lua_newuserdata(L, sizeof(Box))) Box{};
    box->cls = &cls;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
    lua_setmetatable(L, -2);
    return box;
}

int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        if (Box* box = ToBox(L, 1)) null = IsDead(*box);
    }
    lua_pushboolean(L, null);
    return 1;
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
    void* data = lua_touserdata(L, index);
    if (!data || lua_islightuserdata(L, index) || !lua_getmetatable(L, index)) return nullptr;
    ClassInfo* cls = ClassOfMetatable(L, -1);
    lua_pop(L, 1);
    auto* box = static_cast<Box*>(data);
    return cls && box->cls == cls ? box : nullptr;
}

void* Resolve(const Box& box, const ClassInfo* target, bool* dead) {
    if (dead) *dead = false;
    const ClassInfo* cls = box.cls;
    void* ptr = box.ptr;
    if (cls->isObject) {
        Object* object = Object::Resolve(box.id);
        if (!object) {
            if (dead) *dead = true;
            return nullptr;
        }
        if (target->isObject) return target->fromObject(object);
        ptr = cls->fromObject(object);
    } else if (!ptr) {
        if (dead) *dead = true;
        return nullptr;
    }
    for (; cls && cls != target && ptr; cls = cls->base) ptr = cls->base ? cls->upcast(ptr) : nullptr;
    return cls == target ? ptr : nullptr;
}

void PushPointer(lua_State* L, ClassInfo& cls, void* ptr, bool owned) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    PushRegistry(L, &kObjectCacheKey);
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

void PushHandle(lua_State* L, ClassInfo& cls, Object* object, void* ownedPtr) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    ObjectId id = object->Id();
    PushRegistry(L, &kObjectCacheKey);
    if (!ownedPtr) {
        lua_rawgeti(L, -1, static_cast<int>(id.index));
        if (Box* cached = ToBox(L, -1); cached && cached->cls == &cls && cached->id == id) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    }
    Box* box = NewBox(L, cls);
    box->id = id;
    box->ptr = ownedPtr;
    box->owned = ownedPtr != nullptr;
    // [-2] cache  [-1] userdata
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, static_cast<int>(id.index));
    lua_remove(L, -2);
}

ClassInfo& ClassOf(lua_State* L, std::type_index type, const char* fallbackName) {
    return LuaState::From(L)->Classes().Get(type, fallbackName);
}

ClassInfo* FindClass(lua_State* L, std::type_index type) { return LuaState::From(L)->Classes().Find(type); }

void RegisterClass(lua_State* L, ClassInfo& cls) {
    EnsureMetatable(L, cls);
    if (cls.classTable == LUA_NOREF) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushlightuserdata(L, ToLight(&kClassKey));
        lua_pushlightuserdata(L, &cls);
        lua_rawset(L, -3);
        lua_pushcfunction(L, ClassIndex);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, ClassNewIndex);
        lua_setfield(L, -2, "__newindex");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        cls.classTable = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    }
    // [-1] class table
    std::string last = PushParentTable(L, cls.name);
    // [-2] class table  [-1] parent
    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    cls.registered = true;
}

void AddMethod(lua_State* L, ClassInfo& cls, std::string_view name, Overload overload) {
    auto it = cls.methods.find(name);
    if (it == cls.methods.end()) {
        auto set = std::make_unique<OverloadSet>();
        set->name = cls.name + "." + std::string(name);
        lua_pushlightuserdata(L, set.get());
        lua_pushcclosure(L, CallOverloads, 1);
        SetClassValue(L, cls, name);
        it = cls.methods.emplace(std::string(name), std::move(set)).first;
    }
    it->second->overloads.push_back(std::move(overload));
}

void SetClassValue(lua_State* L, ClassInfo& cls, std::string_view name) {
    // [-1] value
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void PushClassTable(lua_State* L, const ClassInfo& cls) {
    if (cls.classTable == LUA_NOREF) {
        lua_pushnil(L);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    }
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

int RunGuarded(lua_State* L, const std::function<int(lua_State*)>& fn) {
    {
        try {
            return fn(L);
        } catch (const std::exception& e) {
            PushWhere(L, e.what());
        }
    }
    return lua_error(L);
}

void InitBindings(lua_State* L) {
    NewWeakRegistryTable(L, &kObjectCacheKey);

    lua_pushcfunction(L, IsNull);
    lua_setglobal(L, "IsNull");
}

}  // namespace detail
}  // namespace engine::lua
