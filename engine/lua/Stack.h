#pragma once

// Conversions between C++ values and the Lua stack, one Stack<T> per type:
//   Match(L, i): how well the Lua value at i fits T (0 not at all, 1 with a
//                conversion, 2 well, 3 exactly); overloads pick the best sum.
//   Fits(L, i):  optional, a cheaper Match(L, i) > 0.
//   Get(L, i):   the value, only called after Match gave more than 0; never
//                raises a Lua error.
//   Push(L, v):  pushes one value.
//   Name(L):     the Lua-side type name for error messages.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/lua/LuaHeaders.h"

#include "engine/Delegate.h"
#include "engine/Object.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/Value.h"

namespace engine::lua {

template <class T, class Enable = void>
struct Stack;

/// True for class types that have their own Stack (so they are not taken for
/// bound classes); a header adding such a Stack specialises it.
template <class T>
struct HasOwnStack : std::false_type {};
template <class T>
struct HasOwnStack<Ref<T>> : std::true_type {};
template <class T>
struct HasOwnStack<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct HasOwnStack<std::vector<T>> : std::true_type {};
template <>
struct HasOwnStack<ValueArray> : std::true_type {};
template <>
struct HasOwnStack<std::string> : std::true_type {};
template <>
struct HasOwnStack<std::string_view> : std::true_type {};
template <>
struct HasOwnStack<Value> : std::true_type {};
template <>
struct HasOwnStack<LuaRef> : std::true_type {};
template <>
struct HasOwnStack<glm::vec2> : std::true_type {};
template <>
struct HasOwnStack<glm::vec3> : std::true_type {};
template <>
struct HasOwnStack<glm::vec4> : std::true_type {};
template <class S>
struct HasOwnStack<Delegate<S>> : std::true_type {};  // Stack in LuaFunction.h
template <>
struct HasOwnStack<VarArgs> : std::true_type {};

template <class T>
inline constexpr bool IsBoundClass = std::is_class_v<T> && !HasOwnStack<T>::value;

namespace detail {

void PushValue(lua_State* L, const Value& value);
Value GetValue(lua_State* L, int index);
void PushArray(lua_State* L, const ValueArray& array);
/// The shared array at `index`: the array userdata itself, or a new array
/// made from a table; null for nil.
ValueArray GetArray(lua_State* L, int index);
bool IsArray(lua_State* L, int index);
/// Reads up to `n` float components named x, y, z, w (or 1..4) of a table;
/// false when it is not a table of numbers.
bool GetFloats(lua_State* L, int index, float* out, int n);
void PushFloats(lua_State* L, const float* in, int n);

// What a binding template looked up last for one C++ type: valid for the
// VM whose registry is `vm` while the class epoch stays.
struct ClassCache {
    const void* vm = nullptr;
    unsigned epoch = 0;
    const std::type_info* type = nullptr;
    ClassInfo* cls = nullptr;

    bool Holds(const void* forVm, const std::type_info* forType = nullptr) const {
        return cls && vm == forVm && type == forType && epoch == classEpoch.load(std::memory_order_relaxed);
    }
    ClassInfo& Keep(const void* forVm, ClassInfo& found, const std::type_info* forType = nullptr) {
        *this = ClassCache{forVm, classEpoch.load(std::memory_order_relaxed), forType, &found};
        return found;
    }
};

/// The VM of `L` (any of its threads), for the caches above.
inline const void* VmOf(lua_State* L) {
    return lua_topointer(L, LUA_REGISTRYINDEX);
}

/// The class of T, created on first sight with what every class needs to
/// hold and delete its instances.
template <class T>
ClassInfo& ClassOf(lua_State* L) {
    thread_local ClassCache cache;
    const void* vm = VmOf(L);
    if (cache.Holds(vm)) return *cache.cls;
    ClassInfo& cls = ClassOf(L, std::type_index(typeid(T)), typeid(T).name());
    if constexpr (std::is_base_of_v<Object, T>) {
        if (!cls.fromObject) {
            cls.isObject = true;
            cls.fromObject = [](Object* object) -> void* { return dynamic_cast<T*>(object); };
        }
    }
    if constexpr (std::is_destructible_v<T>) {
        if (!cls.destroy) cls.destroy = [](void* ptr) { delete static_cast<T*>(ptr); };
    }
    return cache.Keep(vm, cls);
}

/// The registered class of the object's dynamic type, else of T; `vm` is
/// VmOf(L) when the caller knows it.
template <class T>
ClassInfo& MostDerived(lua_State* L, const T* object, const void* knownVm = nullptr) {
    if constexpr (std::is_polymorphic_v<T>) {
        // Keyed by the type's identity, so the usual repeat costs no lookup by name.
        thread_local ClassCache cache;
        const std::type_info* type = &typeid(*object);
        const void* vm = knownVm ? knownVm : VmOf(L);
        if (cache.Holds(vm, type)) return *cache.cls;
        ClassInfo* cls = FindClass(L, std::type_index(*type));
        return cache.Keep(vm, cls && cls->registered ? *cls : ClassOf<T>(L), type);
    }
    return ClassOf<T>(L);
}

template <class T>
void PushObjectPointer(lua_State* L, const T* object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    ClassInfo& cls = MostDerived<T>(L, object);
    if constexpr (std::is_base_of_v<Object, T>) {
        PushHandle(L, cls, const_cast<T*>(object));
    } else if constexpr (std::is_polymorphic_v<T>) {
        // dynamic_cast<void*> is the address of the most-derived object, the
        // pointer type `cls` expects when it is the dynamic type.
        T* mutableObject = const_cast<T*>(object);
        void* ptr = &cls == &ClassOf<T>(L) ? static_cast<void*>(mutableObject) : dynamic_cast<void*>(mutableObject);
        PushPointer(L, cls, ptr, false);
    } else {
        PushPointer(L, cls, static_cast<void*>(const_cast<T*>(object)), false);
    }
}

/// Pushes an engine object a method returns, from the method's own entry
/// (its overload made for `vm`, the object cache in its upvalue).
template <class T>
void PushObjectResult(lua_State* L, const T* object, const void* vm) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    PushHandleVia(L, MostDerived<T>(L, object, vm), const_cast<T*>(object), lua_upvalueindex(kMethodCacheUpvalue));
}

template <class T>
T* GetObjectPointer(lua_State* L, int index) {
    Box* box = ToBox(L, index);
    if (!box) return nullptr;
    return static_cast<T*>(Resolve(*box, &ClassOf<T>(L)));
}

template <class T>
int MatchObject(lua_State* L, int index, bool nilOk) {
    if (lua_isnil(L, index)) return nilOk ? 1 : 0;
    return GetObjectPointer<T>(L, index) ? 3 : 0;
}

}  // namespace detail

// Registered classes by value: Get gives a reference to the object in the
// userdata; Push makes a Lua-owned copy.
template <class T>
struct Stack<T, std::enable_if_t<IsBoundClass<T>>> {
    static int Match(lua_State* L, int i) { return detail::MatchObject<T>(L, i, false); }
    static T& Get(lua_State* L, int i) { return *detail::GetObjectPointer<T>(L, i); }
    static void Push(lua_State* L, const T& value) {
        static_assert(std::is_copy_constructible_v<T>, "a class pushed by value must be copyable");
        ClassInfo& cls = detail::ClassOf<T>(L);
        T* copy = new T(value);
        if constexpr (std::is_base_of_v<Object, T>) {
            detail::PushHandle(L, cls, copy, copy);
        } else {
            detail::PushPointer(L, cls, copy, true);
        }
    }
    static std::string Name(lua_State* L) { return detail::ClassOf<T>(L).name; }
};

template <class T>
struct Stack<T*, std::enable_if_t<IsBoundClass<std::remove_const_t<T>>>> {
    static int Match(lua_State* L, int i) { return detail::MatchObject<std::remove_const_t<T>>(L, i, true); }
    static T* Get(lua_State* L, int i) { return detail::GetObjectPointer<std::remove_const_t<T>>(L, i); }
    static void Push(lua_State* L, T* value) { detail::PushObjectPointer<std::remove_const_t<T>>(L, value); }
    static std::string Name(lua_State* L) { return detail::ClassOf<std::remove_const_t<T>>(L).name; }
};

// Shared records (not engine objects): the userdata shares ownership, so the
// record lives while a script holds it, whoever else lets it go.
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<IsBoundClass<std::remove_const_t<T>> &&
                                                  !std::is_base_of_v<Object, std::remove_const_t<T>>>> {
    using U = std::remove_const_t<T>;
    static int Match(lua_State* L, int i) { return detail::MatchObject<U>(L, i, true); }
    /// The holder's share when the value came from C++ as a shared record, else empty.
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        Box* box = detail::ToBox(L, i);
        U* object = detail::GetObjectPointer<U>(L, i);
        if (!box || !object || !box->keep) return {};
        return std::shared_ptr<T>(box->keep, object);
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& value) {
        detail::PushObjectPointer<U>(L, value.get());
        if (Box* box = value ? detail::ToBox(L, -1) : nullptr; box && !box->owned)
            box->keep = std::const_pointer_cast<U>(value);
    }
    static std::string Name(lua_State* L) { return detail::ClassOf<U>(L).name; }
};

template <class T>
struct Stack<Ref<T>> {
    static int Match(lua_State* L, int i) { return detail::MatchObject<T>(L, i, true); }
    static Ref<T> Get(lua_State* L, int i) { return Ref<T>(detail::GetObjectPointer<T>(L, i)); }
    static void Push(lua_State* L, const Ref<T>& value) { detail::PushObjectPointer<T>(L, value.Get()); }
    static std::string Name(lua_State* L) { return detail::ClassOf<T>(L).name; }
};

template <>
struct Stack<bool> {
    static int Match(lua_State* L, int i) { return lua_isboolean(L, i) ? 3 : 0; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
    static std::string Name(lua_State*) { return "boolean"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static int Match(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) return 0;
        double d = lua_tonumber(L, i);
        return d == std::trunc(d) ? 3 : 1;
    }
    static bool Fits(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        // Clamp so that out-of-range numbers cannot make the conversion undefined.
        double d = lua_tonumber(L, i);
        if (!(d == d)) return 0;
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::lowest());
        constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (d <= lo) return std::numeric_limits<T>::lowest();
        if (d >= hi) return std::numeric_limits<T>::max();
        return static_cast<T>(d);
    }
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static std::string Name(lua_State*) { return "integer"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static int Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER ? 2 : 0; }
    static T Get(lua_State* L, int i) { return static_cast<T>(lua_tonumber(L, i)); }
    static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static std::string Name(lua_State*) { return "number"; }
};

// Enumerations are plain integers on the Lua side; an integer overload wins
// over an enum one for the same argument.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Int = std::underlying_type_t<T>;
    static int Match(lua_State* L, int i) { return Stack<Int>::Match(L, i) == 3 ? 2 : 0; }
    static T Get(lua_State* L, int i) { return static_cast<T>(Stack<Int>::Get(L, i)); }
    static void Push(lua_State* L, T value) { Stack<Int>::Push(L, static_cast<Int>(value)); }
    static std::string Name(lua_State*) { return "integer"; }
};

template <>
struct Stack<std::string> {
    static int Match(lua_State* L, int i) {
        int type = lua_type(L, i);
        if (type == LUA_TSTRING) return 3;
        return type == LUA_TNUMBER || type == LUA_TNIL ? 1 : 0;
    }
    static std::string Get(lua_State* L, int i) {
        if (lua_type(L, i) == LUA_TNUMBER) {
            // Convert a copy so the argument slot keeps its number.
            lua_pushvalue(L, i);
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            std::string result(text, length);
            lua_pop(L, 1);
            return result;
        }
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return text ? std::string(text, length) : std::string();
    }
    static void Push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
    static std::string Name(lua_State*) { return "string"; }
};

template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view value) { lua_pushlstring(L, value.data(), value.size()); }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* value) {
        if (value) {
            lua_pushstring(L, value);
        } else {
            lua_pushnil(L);
        }
    }
};

template <>
struct Stack<Value> {
    static int Match(lua_State*, int) { return 2; }
    static Value Get(lua_State* L, int i) { return detail::GetValue(L, i); }
    static void Push(lua_State* L, const Value& value) { detail::PushValue(L, value); }
    static std::string Name(lua_State*) { return "any"; }
};

template <>
struct Stack<ValueArray> {
    static int Match(lua_State* L, int i) {
        if (detail::IsArray(L, i)) return 3;
        if (lua_istable(L, i)) return 2;
        return lua_isnil(L, i) ? 1 : 0;
    }
    static ValueArray Get(lua_State* L, int i) { return detail::GetArray(L, i); }
    static void Push(lua_State* L, const ValueArray& value) { detail::PushArray(L, value); }
    static std::string Name(lua_State*) { return "array"; }
};

template <>
struct Stack<LuaRef> {
    static int Match(lua_State* L, int i) { return lua_isnil(L, i) ? 1 : 2; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
    static void Push(lua_State* L, const LuaRef& value) { value.Push(L); }
    static std::string Name(lua_State*) { return "any"; }
};

template <int N, class V>
struct VecStack {
    static int Match(lua_State* L, int i) {
        float f[N];
        return detail::GetFloats(L, i, f, N) ? 3 : 0;
    }
    static V Get(lua_State* L, int i) {
        float f[N] = {};
        detail::GetFloats(L, i, f, N);
        V v{};
        for (int k = 0; k < N; ++k) v[k] = f[k];
        return v;
    }
    static void Push(lua_State* L, const V& value) {
        float f[N];
        for (int k = 0; k < N; ++k) f[k] = value[k];
        detail::PushFloats(L, f, N);
    }
    static std::string Name(lua_State*) { return "Vector" + std::to_string(N); }
};

template <>
struct Stack<glm::vec2> : VecStack<2, glm::vec2> {};
template <>
struct Stack<glm::vec3> : VecStack<3, glm::vec3> {};
template <>
struct Stack<glm::vec4> : VecStack<4, glm::vec4> {};

// Plain vectors travel as copies (a new Lua table each way), unlike ValueArray.
template <class T>
struct Stack<std::vector<T>> {
    static int Match(lua_State* L, int i) {
        if (lua_isnil(L, i)) return 1;
        if (!lua_istable(L, i)) return 0;
        int n = static_cast<int>(lua_objlen(L, i));
        int score = 3;
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            int s = Stack<T>::Match(L, lua_gettop(L));
            lua_pop(L, 1);
            if (s == 0) return 0;
            if (s < score) score = s;
        }
        return score;
    }
    static std::vector<T> Get(lua_State* L, int i) {
        std::vector<T> result;
        if (!lua_istable(L, i)) return result;
        int n = static_cast<int>(lua_objlen(L, i));
        result.reserve(static_cast<size_t>(n));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            result.push_back(Stack<T>::Get(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return result;
    }
    static void Push(lua_State* L, const std::vector<T>& value) {
        lua_createtable(L, static_cast<int>(value.size()), 0);
        for (size_t k = 0; k < value.size(); ++k) {
            Stack<T>::Push(L, value[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static std::string Name(lua_State* L) { return "{" + Stack<T>::Name(L) + "}"; }
};

/// Pushes any value that has a Stack (string literals included).
template <class T>
void Push(lua_State* L, const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, char*> || std::is_same_v<D, const char*>) {
        Stack<const char*>::Push(L, value);
    } else {
        Stack<D>::Push(L, value);
    }
}

}  // namespace engine::lua
