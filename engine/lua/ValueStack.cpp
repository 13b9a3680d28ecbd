// Values, shared arrays, vectors and C++ value holders on the Lua stack.
// A shared array is one userdata per C++ vector (cached in a weak table keyed
// by the vector's address), so every receiver sees the same Lua object and
// writes go straight to the vector.

#include <cmath>
#include <new>
#include <string>

#include "engine/lua/LuaHeaders.h"

#include "engine/lua/Binding_private.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/Stack.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua::detail {
namespace {

// Recognises a userdata by comparing its metatable with the one stored in the registry under this
// key's address. The index is used only before anything is pushed, so negative indices work, and
// both pushed tables are popped again, leaving the stack as it was.
bool HasRegistryMetatable(lua_State* L, int index, const char* key) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    PushRegistry(L, key);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

ValueArray* ToArrayBox(lua_State* L, int index) {
    return IsArray(L, index) ? static_cast<ValueArray*>(lua_touserdata(L, index)) : nullptr;
}

// The 0-based slot of a 1-based Lua index, or -1 when it is not an integer >= 1.
long long SlotOf(lua_State* L, int index) {
    // The type is tested first because lua_tonumber would also accept a numeric string. With it, 3
    // gives slot 2, while "3", 2.5, 0 and NaN give -1.
    if (lua_type(L, index) != LUA_TNUMBER) return -1;
    double d = lua_tonumber(L, index);
    if (d != std::trunc(d) || d < 1.0 || d > 2147483647.0) return -1;
    return static_cast<long long>(d) - 1;
}

int ArrayIndexImpl(lua_State* L) {
    // [1] array  [2] key
    const ValueArray& array = *ToArrayBox(L, 1);
    long long slot = SlotOf(L, 2);
    // Reading outside the array gives nil, as a missing table key would; only writing there is an
    // error.
    if (slot < 0 || !array || static_cast<size_t>(slot) >= array->size()) {
        lua_pushnil(L);
    } else {
        PushValue(L, (*array)[static_cast<size_t>(slot)]);
    }
    return 1;
}

// Accepts the existing slots plus the one just past the end, which appends: with three elements,
// index 4 grows the array and index 5 throws. Assigning nil stores a Nil value and does not
// shorten the array. The error is a C++ throw, so ArrayNewIndex enters this through RunGuarded.
int ArrayNewIndexImpl(lua_State* L) {
    // [1] array  [2] key  [3] value
    const ValueArray& array = *ToArrayBox(L, 1);
    long long slot = SlotOf(L, 2);
    size_t size = array ? array->size() : 0;
    if (!array || slot < 0 || static_cast<size_t>(slot) > size) {
        throw ScriptError("array index out of range (1 to " + std::to_string(size + 1) + ")");
    }
    Value value = GetValue(L, 3);
    if (static_cast<size_t>(slot) == size) {
        array->push_back(std::move(value));
    } else {
        (*array)[static_cast<size_t>(slot)] = std::move(value);
    }
    return 0;
}

int ArrayIndex(lua_State* L) {
    StackCheck check(L, "array __index");
    return check.Return(RunGuarded(L, &ArrayIndexImpl));
}

int ArrayNewIndex(lua_State* L) {
    StackCheck check(L, "array __newindex");
    return check.Return(RunGuarded(L, &ArrayNewIndexImpl));
}

int ArrayLength(lua_State* L) {
    StackCheck check(L, "array __len");
    const ValueArray& array = *ToArrayBox(L, 1);
    lua_pushnumber(L, array ? static_cast<lua_Number>(array->size()) : 0);
    return check.Return(1);
}

int ArrayToString(lua_State* L) {
    StackCheck check(L, "array __tostring");
    const ValueArray& array = *ToArrayBox(L, 1);
    // The pointer printed is the vector's, not the userdata's, so it identifies the shared array
    // itself. The size is cast because %d reads an int.
    lua_pushfstring(L, "array(%d): %p", array ? static_cast<int>(array->size()) : 0,
                    static_cast<const void*>(array.get()));
    return check.Return(1);
}

int ArrayGc(lua_State* L) {
    StackCheck check(L, "array __gc");
    // Lua frees only the raw block, so the shared_ptr that PushArray built in it must be destroyed
    // by hand. This drops one share; the vector lives on while C++ still holds another.
    if (ValueArray* array = ToArrayBox(L, 1)) array->~ValueArray();
    return check.Return(0);
}

int HolderGc(lua_State* L) {
    StackCheck check(L, "holder __gc");
    if (HasRegistryMetatable(L, 1, &kHolderMetaKey)) {
        auto** slot = static_cast<HolderBase**>(lua_touserdata(L, 1));
        // The userdata stores an owning pointer, so collecting it deletes the holder. The slot is
        // then nulled, which makes a repeated call delete nothing.
        delete *slot;
        *slot = nullptr;
    }
    return check.Return(0);
}

}  // namespace

// Creates the array cache and the two metatables, which must exist before an array or holder is
// pushed or recognised. Light userdata keys made from the addresses of C++ variables cannot
// collide with string keys in the registry.
void InitValues(lua_State* L) {
    NewWeakRegistryTable(L, &kArrayCacheKey);

    lua_pushlightuserdata(L, ToLight(&kArrayMetaKey));
    lua_newtable(L);
    const luaL_Reg array[] = {{"__index", ArrayIndex}, {"__newindex", ArrayNewIndex},
                              {"__len", ArrayLength},  {"__tostring", ArrayToString},
                              {"__gc", ArrayGc},       {nullptr, nullptr}};
    luaL_setfuncs(L, array, 0);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, ToLight(&kHolderMetaKey));
    lua_newtable(L);
    // Holders get no other metamethod, so scripts can pass them around but not index them.
    lua_pushcfunction(L, HolderGc);
    lua_setfield(L, -2, "__gc");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes exactly one value in the cases handled here directly. The reverse trip through GetValue
// may change the type: Number 2.0 returns as Integer 2, and a table returns as a Lua reference.
void PushValue(lua_State* L, const Value& value) {
    switch (value.GetType()) {
        case Value::Type::Nil:
            lua_pushnil(L);
            return;
        case Value::Type::Bool:
            lua_pushboolean(L, value.AsBool() ? 1 : 0);
            return;
        case Value::Type::Integer:
        case Value::Type::Number:
            // Both kinds become a Lua number, a double by default, so an Integer beyond 2^53 loses
            // its low digits.
            lua_pushnumber(L, value.AsNumber());
            return;
        case Value::Type::Text:
            // The explicit length keeps zero bytes inside the text.
            lua_pushlstring(L, value.AsText().data(), value.AsText().size());
            return;
        case Value::Type::Vec2:
            Stack<glm::vec2>::Push(L, value.AsVec2());
            return;
        case Value::Type::Vec3:
            Stack<glm::vec3>::Push(L, value.AsVec3());
            return;
        case Value::Type::Vec4:
            Stack<glm::vec4>::Push(L, value.AsVec4());
            return;
        case Value::Type::Object:
            PushObjectPointer<Object>(L, value.AsObject().Get());
            return;
        case Value::Type::Lua:
            value.AsLua().Push(L);
            return;
    }
    lua_pushnil(L);
}

// Picks the Value type from the Lua type alone. Tables are not inspected, so even one shaped like
// {x=1, y=2} is kept as a LuaRef; code that expects a vector has to read it with GetFloats.
Value GetValue(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return Value();
        case LUA_TBOOLEAN:
            return Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            // The bound lies just under 2^53, below which a double holds every whole number
            // exactly. So 3 becomes an Integer, while 2.5, infinity and NaN stay Numbers.
            if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return Value(static_cast<std::int64_t>(d));
            return Value(d);
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return Value(std::string(text, length));
        }
        case LUA_TUSERDATA:
            // Only boxes of object classes become object references, found again by id. Other
            // userdata, shared arrays included, leaves the switch and is kept as a LuaRef.
            if (Box* box = ToBox(L, index); box && box->cls->isObject) {
                return Value(Ref<Object>(Object::Resolve(box->id)));
            }
            break;
        default:
            break;
    }
    return Value(LuaRef::FromStack(L, index));
}

bool IsArray(lua_State* L, int index) {
    return HasRegistryMetatable(L, index, &kArrayMetaKey);
}

// Pushes nil for a null array, otherwise the one userdata for this vector, so two pushes of the
// same array compare equal in Lua.
void PushArray(lua_State* L, const ValueArray& array) {
    if (!array) {
        lua_pushnil(L);
        return;
    }
    PushRegistry(L, &kArrayCacheKey);
    lua_pushlightuserdata(L, array.get());
    lua_rawget(L, -2);
    // A missing entry is nil, for which ToArrayBox gives null. A live entry owns a share of its
    // vector, so that address cannot be reused by another vector meanwhile.
    if (ValueArray* cached = ToArrayBox(L, -1); cached && cached->get() == array.get()) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // Copies the shared_ptr into Lua's memory, which keeps the vector alive while a script holds
    // the userdata. The metatable follows only after construction, so __gc cannot meet an unbuilt
    // shared_ptr.
    new (lua_newuserdata(L, sizeof(ValueArray))) ValueArray(array);
    PushRegistry(L, &kArrayMetaKey);
    lua_setmetatable(L, -2);
    // [-2] cache  [-1] array
    lua_pushlightuserdata(L, array.get());
    // The rawset needs key and value on top, which puts the cache at -4. Removing the cache
    // afterwards leaves just the array.
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// A shared array userdata gives the same vector, so writes are seen on both sides. A plain table
// is copied into a new array, and later changes to either do not reach the other. Anything else
// gives null.
ValueArray GetArray(lua_State* L, int index) {
    if (ValueArray* array = ToArrayBox(L, index)) return *array;
    if (!lua_istable(L, index)) return nullptr;
    // Made absolute because the loop pushes values, which would shift a negative index: with three
    // values on the stack, -1 becomes 3.
    if (index < 0) index = lua_gettop(L) + index + 1;
    ValueArray array = MakeValueArray();
    int n = static_cast<int>(lua_objlen(L, index));
    array->reserve(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, index, k);
        array->push_back(GetValue(L, -1));
        lua_pop(L, 1);
    }
    return array;
}

// Reads each component by name and falls back to its position, so {x=1, y=2}, {1, 2} and {x=1,
// [2]=2} read alike. n may be at most 4, the number of names. On false, out may already be partly
// written: {1, "a"} sets out[0] before failing.
bool GetFloats(lua_State* L, int index, float* out, int n) {
    if (!lua_istable(L, index)) return false;
    if (index < 0) index = lua_gettop(L) + index + 1;
    static const char* const names[] = {"x", "y", "z", "w"};
    for (int k = 0; k < n; ++k) {
        lua_pushstring(L, names[k]);
        lua_rawget(L, index);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_rawgeti(L, index, k + 1);
        }
        // Checks the actual type, so numeric strings are refused rather than converted.
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return false;
        }
        out[k] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

// Writes named fields only, the form GetFloats tries first; n may again be at most 4.
void PushFloats(lua_State* L, const float* in, int n) {
    static const char* const names[] = {"x", "y", "z", "w"};
    lua_createtable(L, 0, n);
    for (int k = 0; k < n; ++k) {
        lua_pushnumber(L, static_cast<lua_Number>(in[k]));
        lua_setfield(L, -2, names[k]);
    }
}

// Ownership moves from the unique_ptr to the userdata, and HolderGc deletes the holder when Lua
// collects it.
void PushHolder(lua_State* L, std::unique_ptr<HolderBase> holder) {
    auto** slot = static_cast<HolderBase**>(lua_newuserdata(L, sizeof(HolderBase*)));
    *slot = holder.release();
    PushRegistry(L, &kHolderMetaKey);
    lua_setmetatable(L, -2);
}

// Returns a borrowed pointer, valid only while the userdata stays alive, or null when the value is
// not a holder.
HolderBase* ToHolder(lua_State* L, int index) {
    if (!HasRegistryMetatable(L, index, &kHolderMetaKey)) return nullptr;
    return *static_cast<HolderBase**>(lua_touserdata(L, index));
}

}  // namespace engine::lua::detail
