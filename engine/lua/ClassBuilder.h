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
//       .Static("Twice", Fn<&Foo::Twice>)           // fixed at compile time: the fastest call
//       .StaticProperty("instance", &Foo::GetInstance, &Foo::SetInstance)
//       .Constant("MaxCount", 10);

#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"
#include "engine/lua/StackCheck.h"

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

// A function or member function fixed at compile time, as an empty callable.
template <auto Function>
struct FnConst {
    template <class... A>
    decltype(auto) operator()(A&&... args) const {
        return std::invoke(Function, std::forward<A>(args)...);
    }
};
// Its parameters are those of the callable AsCallable makes of the function.
template <auto Function>
struct FnTraits<FnConst<Function>> : FnTraits<decltype(AsCallable(Function))> {};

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

template <class T>
concept HasFits = requires(lua_State* L) {
    Stack<T>::Fits(L, 1);
};

template <class P>
bool ArgFits(lua_State* L, int index) {
    if constexpr (IsVarArgs<P>) {
        return true;
    } else if constexpr (HasFits<Bare<P>>) {
        return Stack<Bare<P>>::Fits(L, index);
    } else {
        return Stack<Bare<P>>::Match(L, index) > 0;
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

template <class P>
using SelfClass = std::remove_const_t<std::remove_pointer_t<Bare<P>>>;

// The object parameter of a method from its resolved pointer.
template <class P>
decltype(auto) SelfArg(void* self) {
    if constexpr (std::is_pointer_v<Bare<P>>) {
        return static_cast<SelfClass<P>*>(self);
    } else {
        return *static_cast<SelfClass<P>*>(self);
    }
}

/// Runs `fn` (which returns its result count) and turns a C++ exception into
/// a Lua error.
template <class Fn>
[[gnu::always_inline]] inline int Guarded(lua_State* L, const Fn& fn) {
    int results = -1;
    {
        try {
            results = fn();
        } catch (const std::exception& e) {
            PushWhere(L, e.what());
        }
    }
    if (results < 0) return lua_error(L);
    return results;
}

template <class R, class V>
int PushGot(lua_State* L, V&& value) {
    if constexpr (std::is_lvalue_reference_v<R> && IsBoundClass<Bare<R>>) {
        Stack<Bare<R>*>::Push(L, &value);
    } else {
        Push(L, value);
    }
    return 1;
}

template <class R, class Fn>
[[gnu::always_inline]] inline int PushResult(lua_State* L, const Fn& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else if constexpr (IsOwned<Bare<R>>::value) {
        return PushOwned(L, call());
    } else if constexpr (std::is_lvalue_reference_v<R> && IsBoundClass<Bare<R>>) {
        R result = call();
        Stack<Bare<R>*>::Push(L, &result);
        return 1;
    } else {
        Push(L, call());
        return 1;
    }
}

// Engine object pointers, which a method's own entry pushes through the
// object cache it holds.
template <class R>
inline constexpr bool IsObjectPointer = [] {
    if constexpr (std::is_pointer_v<R>) {
        using T = std::remove_cv_t<std::remove_pointer_t<R>>;
        return IsBoundClass<T> && std::is_base_of_v<Object, T>;
    } else {
        return false;
    }
}();

// A method's or static's result; `o` is the overload of the running closure
// (null where the entry does not know it).
template <class R, class Fn>
[[gnu::always_inline]] inline int PushCallResult(lua_State* L, const Fn& call, const Overload* o) {
    if constexpr (IsObjectPointer<R>) {
        if (o) {
            PushObjectResult(L, call(), o->vm);
            return 1;
        }
    }
    return PushResult<R>(L, call);
}

// The object at index 1 when it was pushed as exactly `target` (an engine
// object only while it lives), the common case, without a call; else null.
inline void* FastSelf(lua_State* L, const ClassInfo& target) {
    void* data = lua_touserdata(L, 1);
    if (!data || lua_objlen(L, 1) != sizeof(Box)) return nullptr;
    const void* tag = nullptr;
    std::memcpy(&tag, data, sizeof(tag));
    if (tag != &kBoxTag) return nullptr;
    const Box* box = static_cast<const Box*>(data);
    if (box->cls != &target) return nullptr;
    if (target.isObject && !Object::Resolve(box->id)) return nullptr;
    return box->ptr;
}

// The typed call paths of one overload. A method's object (parameter 0) is
// resolved against the class found at registration; the other parameters
// convert through Stack.
template <bool IsMethod, class F, class R, class... P>
struct Binder {
    using Params = std::tuple<P...>;
    static constexpr std::size_t kCount = sizeof...(P);
    static constexpr bool kVariadic = (false || ... || IsVarArgs<P>);
    static constexpr int kArity = static_cast<int>(kCount) - (kVariadic ? 1 : 0);
    static constexpr std::size_t kFirst = IsMethod ? 1 : 0;

    // An empty callable (a captureless lambda, `Fn<&f>`) is made on the spot,
    // so its direct entry needs no upvalue.
    static constexpr bool kStateless = std::is_empty_v<F> && std::is_default_constructible_v<F> && !IsMethod;

    static const F& Callable(const Overload& o) { return *static_cast<const F*>(o.callable.get()); }

    static const OverloadSet& SetOf(lua_State* L) {
        return *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    [[gnu::cold, gnu::noinline]] static int DirectError(lua_State* L) { return RaiseCallError(L, SetOf(L)); }

    // The object's pointer (null for a nil pointer parameter); `score` is
    // its fit, -1 when it does not fit.
    static void* SelfOf(lua_State* L, const Overload& o, int& score) {
        using P0 = std::tuple_element_t<0, Params>;
        if (void* self = FastSelf(L, *o.self)) {
            score = 3;
            return self;
        }
        if (void* self = ResolveAt(L, 1, *o.self)) {
            score = 3;
            return self;
        }
        score = -1;
        if constexpr (std::is_pointer_v<Bare<P0>>) {
            if (lua_isnil(L, 1)) score = 1;
        }
        return nullptr;
    }

    template <std::size_t I>
    static bool ScoreOne(lua_State* L, int& total) {
        if constexpr (I < kFirst) {
            return true;
        } else {
            using Pi = std::tuple_element_t<I, Params>;
            int s = ArgScore<Pi>(L, static_cast<int>(I) + 1);
            total += s;
            return IsVarArgs<Pi> || s > 0;
        }
    }

    // The fit of the parameters after the object; -1 when one does not fit.
    template <std::size_t... I>
    static int ScoreArgs(lua_State* L, std::index_sequence<I...>) {
        int total = 0;
        bool fits = (true && ... && ScoreOne<I>(L, total));
        (void)L;
        return fits ? total : -1;
    }

    // True when every parameter after the object fits.
    template <std::size_t... I>
    static bool FitArgs(lua_State* L, std::index_sequence<I...>) {
        (void)L;
        return (true && ... && (I < kFirst || ArgFits<std::tuple_element_t<I, Params>>(L, static_cast<int>(I) + 1)));
    }

    template <std::size_t I>
    static decltype(auto) Get(lua_State* L, [[maybe_unused]] void* self) {
        using Pi = std::tuple_element_t<I, Params>;
        if constexpr (IsMethod && I == 0) {
            return SelfArg<Pi>(self);
        } else {
            return Arg<Pi>(L, static_cast<int>(I) + 1);
        }
    }

    template <std::size_t... I>
    [[gnu::always_inline]] static int Call(lua_State* L, const F& fn, void* self, const Overload* o,
                                           std::index_sequence<I...>) {
        (void)self;
        return PushCallResult<R>(
            L, [&]() -> decltype(auto) { return fn(Get<I>(L, self)...); }, o);
    }

    static int Score(lua_State* L, const Overload& o) {
        int total = 0;
        if constexpr (IsMethod) {
            SelfOf(L, o, total);
            if (total < 0) return -1;
        }
        int rest = ScoreArgs(L, std::index_sequence_for<P...>{});
        return rest < 0 ? -1 : total + rest;
    }

    static int Invoke(lua_State* L, const Overload& o) {
        void* self = nullptr;
        if constexpr (IsMethod) {
            int score = 0;
            self = SelfOf(L, o, score);
        }
        return Call(L, Callable(o), self, &o, std::index_sequence_for<P...>{});
    }

    // The entry point of a name with only this overload: checks and calls in one pass.
    static int Direct(lua_State* L) {
        // The overload from the closure; a stateless callable needs it only to report an error.
        const Overload* o = kStateless ? nullptr : &SetOf(L).overloads.front();
        StackCheck check(L, kStackChecks ? SetOf(L).name.c_str() : "");
        int n = lua_gettop(L);
        if (kVariadic ? n < kArity : n != kArity) return DirectError(L);
        void* self = nullptr;
        if constexpr (IsMethod) {
            int score = 0;
            self = SelfOf(L, *o, score);
            if (score < 0) return DirectError(L);
        }
        if (!FitArgs(L, std::index_sequence_for<P...>{})) return DirectError(L);
        return check.Return(Guarded(L, [&] {
            if constexpr (kStateless) {
                return Call(L, F{}, nullptr, nullptr, std::index_sequence_for<P...>{});
            } else {
                return Call(L, Callable(*o), self, o, std::index_sequence_for<P...>{});
            }
        }));
    }
};

template <bool IsMethod, class F, class R, class... P>
Overload MakeOverload(lua_State* L, F fn, std::tuple<P...>*) {
    using B = Binder<IsMethod, F, R, P...>;
    constexpr std::size_t count = sizeof...(P);
    constexpr bool lastIsVarArgs = IsVarArgs<std::tuple_element_t<(count > 0 ? count - 1 : 0), std::tuple<P..., void>>>;
    static_assert(!B::kVariadic || lastIsVarArgs, "VarArgs must be the last parameter");
    Overload overload;
    overload.arity = B::kArity;
    overload.variadic = B::kVariadic;
    overload.score = &B::Score;
    overload.invoke = &B::Invoke;
    overload.direct = &B::Direct;
    if constexpr (IsMethod) overload.self = &ClassOf<SelfClass<std::tuple_element_t<0, std::tuple<P...>>>>(L);
    overload.callable = std::make_shared<const F>(std::move(fn));
    overload.vm = VmOf(L);
    std::string signature;
    ((signature += (signature.empty() ? "" : ", ") + ArgName<P>(L)), ...);
    (void)L;
    overload.signature = "(" + signature + ")";
    return overload;
}

template <bool IsMethod, class F>
Overload MakeOverload(lua_State* L, F fn) {
    using Traits = FnTraits<F>;
    return MakeOverload<IsMethod, F, typename Traits::Ret>(L, std::move(fn),
                                                           static_cast<typename Traits::Args*>(nullptr));
}

template <class F>
using FirstArg = Bare<std::tuple_element_t<0, typename FnTraits<F>::Args>>;

template <class V>
V CheckedValue(lua_State* L, int index, const std::string& what) {
    if (Stack<V>::Match(L, index) == 0) {
        throw ScriptError(what + " expects " + Stack<V>::Name(L) + ", got " + ArgTypeName(L, index));
    }
    return Stack<V>::Get(L, index);
}

inline const Accessor& AccessorOf(lua_State* L) {
    return *static_cast<const Accessor*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <class T>
const T& CallableOf(const Accessor& a) {
    return *static_cast<const T*>(a.callable.get());
}

template <class T>
std::unique_ptr<Accessor> MakeAccessor(std::string what, const ClassInfo* self, T callable) {
    auto a = std::make_unique<Accessor>();
    a->what = std::move(what);
    a->self = self;
    a->callable = std::make_shared<const T>(std::move(callable));
    return a;
}

// The object at 1 as a `target` pointer; raises a Lua error when it is dead
// or not a `target` (CheckSelf, which the common case does not call).
inline void* CheckedSelf(lua_State* L, const ClassInfo& target) {
    if (void* self = FastSelf(L, target)) return self;
    return CheckSelf(L, target);
}

// Accessor closures. A getter gets the object at 1 and pushes one value; a
// setter gets (object or class table, key, value).
template <class C, class M>
int FieldGetter(lua_State* L) {
    const Accessor& a = AccessorOf(L);
    StackCheck check(L, a.what.c_str());
    auto* self = static_cast<C*>(CheckedSelf(L, *a.self));
    M C::*field = CallableOf<M C::*>(a);
    return check.Return(Guarded(L, [&] {
        Push(L, self->*field);
        return 1;
    }));
}

template <class C, class M>
int FieldSetter(lua_State* L) {
    const Accessor& a = AccessorOf(L);
    StackCheck check(L, a.what.c_str());
    auto* self = static_cast<C*>(CheckedSelf(L, *a.self));
    M C::*field = CallableOf<M C::*>(a);
    return check.Return(Guarded(L, [&] {
        self->*field = CheckedValue<Bare<M>>(L, 3, a.what);
        return 0;
    }));
}

template <class G>
int PropertyGetter(lua_State* L) {
    using First = FirstArg<G>;
    using C = std::remove_const_t<std::remove_pointer_t<First>>;
    using R = typename FnTraits<G>::Ret;
    const Accessor& a = AccessorOf(L);
    StackCheck check(L, a.what.c_str());
    auto* self = static_cast<C*>(CheckedSelf(L, *a.self));
    const G& getter = CallableOf<G>(a);
    return check.Return(Guarded(L, [&] {
        if constexpr (std::is_pointer_v<First>) {
            return PushGot<R>(L, getter(self));
        } else {
            return PushGot<R>(L, getter(*self));
        }
    }));
}

template <class S>
int PropertySetter(lua_State* L) {
    using Args = typename FnTraits<S>::Args;
    using First = Bare<std::tuple_element_t<0, Args>>;
    using C = std::remove_const_t<std::remove_pointer_t<First>>;
    using V = Bare<std::tuple_element_t<1, Args>>;
    const Accessor& a = AccessorOf(L);
    StackCheck check(L, a.what.c_str());
    auto* self = static_cast<C*>(CheckedSelf(L, *a.self));
    const S& setter = CallableOf<S>(a);
    return check.Return(Guarded(L, [&] {
        if constexpr (std::is_pointer_v<First>) {
            setter(self, CheckedValue<V>(L, 3, a.what));
        } else {
            setter(*self, CheckedValue<V>(L, 3, a.what));
        }
        return 0;
    }));
}

template <class G>
int StaticGetter(lua_State* L) {
    using R = typename FnTraits<G>::Ret;
    const Accessor& a = AccessorOf(L);
    StackCheck check(L, a.what.c_str());
    const G& getter = CallableOf<G>(a);
    return check.Return(Guarded(L, [&] { return PushGot<R>(L, getter()); }));
}

template <class S>
int StaticSetter(lua_State* L) {
    using V = Bare<std::tuple_element_t<0, typename FnTraits<S>::Args>>;
    const Accessor& a = AccessorOf(L);
    StackCheck check(L, a.what.c_str());
    const S& setter = CallableOf<S>(a);
    return check.Return(Guarded(L, [&] {
        setter(CheckedValue<V>(L, 3, a.what));
        return 0;
    }));
}

}  // namespace detail

/// A function fixed at compile time, for `Static` and `Method`:
/// `.Static("Twice", Fn<&Foo::Twice>)`. Unlike a function pointer value, its
/// direct entry finds the function without a lookup.
template <auto Function>
inline constexpr detail::FnConst<Function> Fn{};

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
        cls_.upcast = [](void* ptr) -> void* { return static_cast<B*>(static_cast<T*>(ptr)); };
        detail::SetBase(L_, cls_, detail::ClassOf<B>(L_));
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
        detail::AddMethod(L_, cls_, name, detail::MakeOverload<true>(L_, std::move(callable)));
        return *this;
    }

    /// A static function (`Name.Func(...)`); overloads as for methods.
    template <class F>
    ClassBuilder& Static(std::string_view name, F fn) {
        detail::AddMethod(L_, cls_, name, detail::MakeOverload<false>(L_, detail::AsCallable(fn)));
        return *this;
    }

    /// A function that works on the Lua stack itself. It must not throw, and
    /// may raise Lua errors only while it holds no C++ object that needs
    /// destroying. It must leave exactly its arguments and its results on the
    /// stack (checked in debug builds).
    ClassBuilder& Raw(std::string_view name, lua_CFunction fn) {
        detail::AddRaw(L_, cls_, name, fn);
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
        auto get = detail::AsCallable(getter);
        SetAccessors(name, false, &detail::PropertyGetter<decltype(get)>, MakeData(name, SelfOf<decltype(get)>(), get),
                     nullptr, nullptr);
        return *this;
    }

    template <class G, class S>
    ClassBuilder& Property(std::string_view name, G getter, S setter) {
        auto get = detail::AsCallable(getter);
        auto set = detail::AsCallable(setter);
        static_assert(std::tuple_size_v<typename detail::FnTraits<decltype(set)>::Args> == 2,
                      "a setter takes the object and the value");
        SetAccessors(name, false, &detail::PropertyGetter<decltype(get)>, MakeData(name, SelfOf<decltype(get)>(), get),
                     &detail::PropertySetter<decltype(set)>, MakeData(name, SelfOf<decltype(set)>(), set));
        return *this;
    }

    /// A static property read as `Name.name` (and written, with a setter).
    template <class G>
    ClassBuilder& StaticProperty(std::string_view name, G getter) {
        auto get = detail::AsCallable(getter);
        SetAccessors(name, true, &detail::StaticGetter<decltype(get)>, MakeData(name, nullptr, get), nullptr, nullptr);
        return *this;
    }

    template <class G, class S>
    ClassBuilder& StaticProperty(std::string_view name, G getter, S setter) {
        auto get = detail::AsCallable(getter);
        auto set = detail::AsCallable(setter);
        SetAccessors(name, true, &detail::StaticGetter<decltype(get)>, MakeData(name, nullptr, get),
                     &detail::StaticSetter<decltype(set)>, MakeData(name, nullptr, set));
        return *this;
    }

    /// A static variable, read and written as `Name.name`.
    template <class V>
    ClassBuilder& StaticField(std::string_view name, V* variable) {
        return StaticProperty(
            name, [variable]() -> const V& { return *variable; }, [variable](const V& value) { *variable = value; });
    }

    /// A value fixed at registration, read as `Name.name`.
    template <class V>
    ClassBuilder& Constant(std::string_view name, const V& value) {
        Push(L_, value);
        detail::SetClassValue(L_, cls_, name);
        return *this;
    }

private:
    template <class M, class C>
    void AddField(std::string_view name, M C::*field, bool writable) {
        static_assert(std::is_base_of_v<C, T>, "a field of T or of a base");
        const ClassInfo* self = &detail::ClassOf<C>(L_);
        SetAccessors(name, false, &detail::FieldGetter<C, M>, MakeData(name, self, field),
                     writable ? &detail::FieldSetter<C, M> : nullptr, writable ? MakeData(name, self, field) : nullptr);
    }

    // The class of an accessor's object parameter.
    template <class F>
    const ClassInfo* SelfOf() {
        using C = std::remove_const_t<std::remove_pointer_t<detail::FirstArg<F>>>;
        return &detail::ClassOf<C>(L_);
    }

    template <class F>
    std::unique_ptr<Accessor> MakeData(std::string_view name, const ClassInfo* self, F callable) {
        return detail::MakeAccessor(cls_.name + "." + std::string(name), self, std::move(callable));
    }

    void SetAccessors(std::string_view name, bool statics, lua_CFunction getter, std::unique_ptr<Accessor> getterData,
                      lua_CFunction setter, std::unique_ptr<Accessor> setterData) {
        detail::SetAccessors(L_, cls_, name, statics, getter, std::move(getterData), setter, std::move(setterData));
    }

    lua_State* L_;
    ClassInfo& cls_;
};

template <class T>
ClassBuilder<T> LuaState::Class(std::string_view name) {
    return ClassBuilder<T>(*this, name);
}

}  // namespace engine::lua
