#pragma once

// Registration of one C++ class with a VM. A class's `*_lua.cpp` does:
//
//   lua.Class<Foo>("Foo")
//       .Base<Bar>()
//       .Constructor<>()
//       .Constructor<int, std::string>()
//       .Method("Move", &Foo::Move)                 // overloads: register the name again
//       .Method("Move", [](Foo& self, glm::vec3 to) { self.Move(to.x, to.y); })
//       .Field("speed", &Foo::speed)
//       .ReadOnlyField("id", &Foo::id)
//       .Property("Count", &Foo::Count, &Foo::SetCount)
//       .Property("IsDone", &Foo::IsDone)           // read-only
//       .Static("Ins", &Foo::Ins)
//       .StaticProperty("instance", &Foo::GetInstance, &Foo::SetInstance)
//       .Constant("MaxCount", 10);

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"

namespace engine::lua {

/// Returned by a bound function: a new object that Lua owns and deletes.
template <class T>
struct Owned {
    T* object = nullptr;
};

namespace detail {

template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (*)(A...)> {};

// Member functions become callables whose first parameter is the object.
template <class C, class R, class... A>
auto AsCallable(R (C::*method)(A...)) {
    return [method](C& self, A... args) -> R { return (self.*method)(std::forward<A>(args)...); };
}
template <class C, class R, class... A>
auto AsCallable(R (C::*method)(A...) const) {
    return [method](const C& self, A... args) -> R { return (self.*method)(std::forward<A>(args)...); };
}
template <class C, class R, class... A>
auto AsCallable(R (C::*method)(A...) noexcept) {
    return [method](C& self, A... args) -> R { return (self.*method)(std::forward<A>(args)...); };
}
template <class C, class R, class... A>
auto AsCallable(R (C::*method)(A...) const noexcept) {
    return [method](const C& self, A... args) -> R { return (self.*method)(std::forward<A>(args)...); };
}
template <class F>
F AsCallable(F fn) {
    return fn;
}

template <class P>
using Bare = std::remove_cv_t<std::remove_reference_t<P>>;

template <class P>
inline constexpr bool IsVarArgs = std::is_same_v<Bare<P>, VarArgs>;

template <class P>
decltype(auto) Arg(lua_State* L, int index) {
    if constexpr (IsVarArgs<P>) {
        VarArgs rest;
        for (int i = index, top = lua_gettop(L); i <= top; ++i) rest.values.push_back(GetValue(L, i));
        return rest;
    } else {
        return Stack<Bare<P>>::Get(L, index);
    }
}

template <class P>
int ArgScore(lua_State* L, int index) {
    if constexpr (IsVarArgs<P>) {
        return 0;
    } else {
        return Stack<Bare<P>>::Match(L, index);
    }
}

template <class P>
std::string ArgName(lua_State* L) {
    if constexpr (IsVarArgs<P>) {
        return "...";
    } else {
        return Stack<Bare<P>>::Name(L);
    }
}

template <class T>
int PushOwned(lua_State* L, Owned<T> owned) {
    if (!owned.object) {
        lua_pushnil(L);
        return 1;
    }
    ClassInfo& cls = ClassOf<T>(L);
    if constexpr (std::is_base_of_v<Object, T>) {
        PushHandle(L, cls, owned.object, owned.object);
    } else {
        PushPointer(L, cls, owned.object, true);
    }
    return 1;
}

template <class T>
struct IsOwned : std::false_type {};
template <class T>
struct IsOwned<Owned<T>> : std::true_type {};

template <class R, class F, class... P, std::size_t... I>
int Invoke(lua_State* L, const F& fn, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        fn(Arg<P>(L, static_cast<int>(I) + 1)...);
        return 0;
    } else if constexpr (IsOwned<Bare<R>>::value) {
        return PushOwned(L, fn(Arg<P>(L, static_cast<int>(I) + 1)...));
    } else if constexpr (std::is_lvalue_reference_v<R> && IsBoundClass<Bare<R>>) {
        R result = fn(Arg<P>(L, static_cast<int>(I) + 1)...);
        Stack<Bare<R>*>::Push(L, &result);
        return 1;
    } else {
        Push(L, fn(Arg<P>(L, static_cast<int>(I) + 1)...));
        return 1;
    }
}

template <class F, class R, class... P>
Overload MakeOverload(lua_State* L, F fn, std::tuple<P...>*) {
    constexpr std::size_t count = sizeof...(P);
    constexpr bool variadic = (false || ... || IsVarArgs<P>);
    constexpr bool lastIsVarArgs =
        IsVarArgs<std::tuple_element_t<(count > 0 ? count - 1 : 0), std::tuple<P..., void>>>;
    static_assert(!variadic || lastIsVarArgs, "VarArgs must be the last parameter");
    Overload overload;
    overload.arity = static_cast<int>(count) - (variadic ? 1 : 0);
    overload.variadic = variadic;
    overload.score = [](lua_State* S) {
        int total = 0;
        [[maybe_unused]] int index = 0;
        bool fits = (true && ... && [&] {
            int s = ArgScore<P>(S, ++index);
            total += s;
            return IsVarArgs<P> || s > 0;
        }());
        (void)S;
        return fits ? total : -1;
    };
    overload.invoke = [fn](lua_State* S) { return Invoke<R, F, P...>(S, fn, std::index_sequence_for<P...>{}); };
    std::string signature;
    ((signature += (signature.empty() ? "" : ", ") + ArgName<P>(L)), ...);
    (void)L;
    overload.signature = "(" + signature + ")";
    return overload;
}

template <class F>
Overload MakeOverload(lua_State* L, F fn) {
    using Traits = FnTraits<F>;
    return MakeOverload<F, typename Traits::Ret>(L, std::move(fn), static_cast<typename Traits::Args*>(nullptr));
}

template <class F>
using FirstArg = Bare<std::tuple_element_t<0, typename FnTraits<F>::Args>>;

/// The object a getter or setter works on (index 1), checked.
template <class C>
C& Self(lua_State* L) {
    C* self = GetObjectPointer<C>(L, 1);
    if (!self) throw ScriptError("expected a " + ClassOf<C>(L).name + " object");
    return *self;
}

template <class V>
V CheckedValue(lua_State* L, int index, const std::string& what) {
    if (Stack<V>::Match(L, index) == 0) {
        throw ScriptError(what + " expects " + Stack<V>::Name(L) + ", got " + ArgTypeName(L, index));
    }
    return Stack<V>::Get(L, index);
}

}  // namespace detail

/// Adds the members of one class; see the example at the top of this file.
template <class T>
class ClassBuilder {
public:
    ClassBuilder(LuaState& state, std::string_view name) : L_(state.L()), cls_(detail::ClassOf<T>(L_)) {
        cls_.name = std::string(name);
        detail::RegisterClass(L_, cls_);
    }

    /// Declares the registered base class B: instances see its members.
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs a base class of T");
        cls_.base = &detail::ClassOf<B>(L_);
        cls_.upcast = [](void* ptr) -> void* { return static_cast<B*>(static_cast<T*>(ptr)); };
        return *this;
    }

    /// `Name.New(args...)`: a new object owned and collected by Lua.
    template <class... A>
    ClassBuilder& Constructor() {
        return Static("New", [](A... args) { return Owned<T>{new T(std::forward<A>(args)...)}; });
    }

    /// An instance method (`obj:Name(...)`): a member function, or a callable
    /// whose first parameter is `T&`, `const T&` or `T*`. Registering a name
    /// again adds an overload, chosen by argument count and types.
    template <class F>
    ClassBuilder& Method(std::string_view name, F fn) {
        auto callable = detail::AsCallable(fn);
        static_assert(std::tuple_size_v<typename detail::FnTraits<decltype(callable)>::Args> > 0,
                      "a method takes the object as its first parameter");
        using Self = std::remove_pointer_t<detail::FirstArg<decltype(callable)>>;
        static_assert(std::is_base_of_v<std::remove_const_t<Self>, T>, "the first parameter must be the object");
        return Add(name, std::move(callable));
    }

    /// A static function (`Name.Func(...)`); overloads as for methods.
    template <class F>
    ClassBuilder& Static(std::string_view name, F fn) {
        return Add(name, detail::AsCallable(fn));
    }

    /// A function that works on the Lua stack itself. It must not throw, and
    /// may raise Lua errors only while it holds no C++ object that needs
    /// destroying.
    ClassBuilder& Raw(std::string_view name, lua_CFunction fn) {
        lua_pushcfunction(L_, fn);
        detail::SetClassValue(L_, cls_, name);
        return *this;
    }

    /// A public data member, read and written as `obj.name`.
    template <class M, class C>
    ClassBuilder& Field(std::string_view name, M C::*field) {
        AddField(name, field, true);
        return *this;
    }

    template <class M, class C>
    ClassBuilder& ReadOnlyField(std::string_view name, M C::*field) {
        AddField(name, field, false);
        return *this;
    }

    /// A property read as `obj.name` (getter: `R (T::*)() const` or a callable
    /// taking the object) and, with a setter, written as `obj.name = v`.
    template <class G>
    ClassBuilder& Property(std::string_view name, G getter) {
        Member& member = cls_.members[std::string(name)];
        member.getter = MakeGetter(detail::AsCallable(getter));
        member.setter = nullptr;
        return *this;
    }

    template <class G, class S>
    ClassBuilder& Property(std::string_view name, G getter, S setter) {
        Member& member = cls_.members[std::string(name)];
        member.getter = MakeGetter(detail::AsCallable(getter));
        member.setter = MakeSetter(detail::AsCallable(setter), cls_.name + "." + std::string(name));
        return *this;
    }

    /// A static property read as `Name.name` (and written, with a setter).
    template <class G>
    ClassBuilder& StaticProperty(std::string_view name, G getter) {
        Member& member = cls_.statics[std::string(name)];
        member.getter = MakeStaticGetter(detail::AsCallable(getter));
        member.setter = nullptr;
        return *this;
    }

    template <class G, class S>
    ClassBuilder& StaticProperty(std::string_view name, G getter, S setter) {
        Member& member = cls_.statics[std::string(name)];
        member.getter = MakeStaticGetter(detail::AsCallable(getter));
        auto set = detail::AsCallable(setter);
        using V = detail::Bare<std::tuple_element_t<0, typename detail::FnTraits<decltype(set)>::Args>>;
        std::string what = cls_.name + "." + std::string(name);
        member.setter = [set, what](lua_State* L) {
            set(detail::CheckedValue<V>(L, 3, what));
            return 0;
        };
        return *this;
    }

    /// A static variable, read and written as `Name.name`.
    template <class V>
    ClassBuilder& StaticField(std::string_view name, V* variable) {
        return StaticProperty(name, [variable]() -> const V& { return *variable; },
                              [variable](const V& value) { *variable = value; });
    }

    /// A value fixed at registration, read as `Name.name`.
    template <class V>
    ClassBuilder& Constant(std::string_view name, const V& value) {
        Push(L_, value);
        detail::SetClassValue(L_, cls_, name);
        return *this;
    }

private:
    template <class F>
    ClassBuilder& Add(std::string_view name, F callable) {
        detail::AddMethod(L_, cls_, name, detail::MakeOverload(L_, std::move(callable)));
        return *this;
    }

    template <class M, class C>
    void AddField(std::string_view name, M C::*field, bool writable) {
        static_assert(std::is_base_of_v<C, T>, "a field of T or of a base");
        Member& member = cls_.members[std::string(name)];
        member.getter = [field](lua_State* L) {
            Push(L, detail::Self<C>(L).*field);
            return 1;
        };
        member.setter = nullptr;
        if (writable) {
            std::string what = cls_.name + "." + std::string(name);
            member.setter = [field, what](lua_State* L) {
                C& self = detail::Self<C>(L);
                self.*field = detail::CheckedValue<detail::Bare<M>>(L, 3, what);
                return 0;
            };
        }
    }

    template <class G>
    static Accessor MakeGetter(G getter) {
        using C = std::remove_pointer_t<detail::FirstArg<G>>;
        using R = typename detail::FnTraits<G>::Ret;
        return [getter](lua_State* L) {
            C& self = detail::Self<std::remove_const_t<C>>(L);
            if constexpr (std::is_pointer_v<detail::FirstArg<G>>) {
                return PushGot<R>(L, getter(&self));
            } else {
                return PushGot<R>(L, getter(self));
            }
        };
    }

    template <class G>
    static Accessor MakeStaticGetter(G getter) {
        using R = typename detail::FnTraits<G>::Ret;
        return [getter](lua_State* L) { return PushGot<R>(L, getter()); };
    }

    template <class R, class V>
    static int PushGot(lua_State* L, V&& value) {
        if constexpr (std::is_lvalue_reference_v<R> && IsBoundClass<detail::Bare<R>>) {
            Stack<detail::Bare<R>*>::Push(L, &value);
        } else {
            Push(L, value);
        }
        return 1;
    }

    template <class S>
    static Accessor MakeSetter(S setter, std::string what) {
        using Args = typename detail::FnTraits<S>::Args;
        static_assert(std::tuple_size_v<Args> == 2, "a setter takes the object and the value");
        using C = std::remove_pointer_t<detail::Bare<std::tuple_element_t<0, Args>>>;
        using V = detail::Bare<std::tuple_element_t<1, Args>>;
        return [setter, what](lua_State* L) {
            C& self = detail::Self<std::remove_const_t<C>>(L);
            if constexpr (std::is_pointer_v<detail::Bare<std::tuple_element_t<0, Args>>>) {
                setter(&self, detail::CheckedValue<V>(L, 3, what));
            } else {
                setter(self, detail::CheckedValue<V>(L, 3, what));
            }
            return 0;
        };
    }

    lua_State* L_;
    ClassInfo& cls_;
};

template <class T>
ClassBuilder<T> LuaState::Class(std::string_view name) {
    return ClassBuilder<T>(*this, name);
}

}  // namespace engine::lua
