#pragma once

// Lua functions as C++ callbacks. A wrapped function is an engine::Delegate
// keyed on (main lua_State*, the function's identity), so two wrappers of the
// same Lua function compare equal ("added twice is kept once"). The wrapper
// holds a registry reference released with its last copy; calling it after
// the VM closed logs a warning and does nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/lua/LuaHeaders.h"

#include "engine/Delegate.h"
#include "engine/Log.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua {

namespace detail {

/// Pushes the function and arguments and runs the protected call on the VM of
/// `token`; false (logged) when the VM is gone or the call failed. With
/// `result` set, the function's first result is left on the stack.
/// An argument the callee works on in place (a non-const reference to a bound
/// non-engine class, such as an event record): it is lent, not copied.
template <class A>
inline constexpr bool IsLent =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>> &&
    IsBoundClass<std::remove_cvref_t<A>> && !std::is_base_of_v<Object, std::remove_cvref_t<A>>;

/// Ends the loan of `arg` to `loan`: the userdata owns a copy of it from now
/// on (when it cannot be copied, it reads as gone).
template <class T>
void EndLoan(Box* loan, const T& arg) {
    if constexpr (std::is_copy_constructible_v<T>) {
        loan->ptr = new T(arg);
        loan->owned = true;
    } else {
        loan->ptr = nullptr;
    }
}

template <class... A>
bool CallLuaFunction(const std::weak_ptr<VmToken>& token, const LuaRef& function, bool result, A&&... args) {
    std::shared_ptr<VmToken> vm = token.lock();
    if (!vm || !vm->L || !vm->owner) {
        Debug::LogWarning("Lua callback called after the VM was closed; ignored");
        return false;
    }
    lua_State* L = vm->L;
    // [base+1 ..] one userdata per lent argument, kept below the call so the
    // loans can be ended after it whatever it did.
    const int base = lua_gettop(L);
    [[maybe_unused]] std::array<Box*, sizeof...(A) + 1> loans{};
    int lent = 0;
    [[maybe_unused]] const auto lend = [&](auto& arg) {
        using D = std::remove_cvref_t<decltype(arg)>;
        loans[static_cast<std::size_t>(lent++)] = PushBorrowed(L, ClassOf<D>(L), static_cast<void*>(&arg));
    };
    (
        [&] {
            if constexpr (IsLent<A>) lend(args);
        }(),
        ...);
    function.Push(L);
    [[maybe_unused]] int next = base;
    (
        [&] {
            if constexpr (IsLent<A>) {
                lua_pushvalue(L, ++next);
            } else {
                Push(L, args);
            }
        }(),
        ...);
    const bool ok = vm->owner->PCall(static_cast<int>(sizeof...(A)), result ? 1 : 0);
    // A script that kept the argument keeps a copy of it from here on.
    [[maybe_unused]] std::size_t ended = 0;
    (
        [&] {
            if constexpr (IsLent<A>) {
                if (Box* loan = loans[ended++]) EndLoan(loan, args);
            }
        }(),
        ...);
    for (int i = lent; i >= 1; --i) lua_remove(L, base + i);
    return ok;
}

/// Type-erased owner of a C++ value kept in a Lua userdata.
struct HolderBase {
    virtual ~HolderBase() = default;
};

template <class V>
struct Holder : HolderBase {
    explicit Holder(V v) : value(std::move(v)) {}
    V value;
};

/// Pushes a userdata that owns `holder` (deleted when collected).
void PushHolder(lua_State* L, std::unique_ptr<HolderBase> holder);
/// The holder of such a userdata, or null.
HolderBase* ToHolder(lua_State* L, int index);

}  // namespace detail

/// Wraps the Lua function at `index` of `L` as a delegate; empty when the value
/// is not a function.
template <class R, class... A>
Delegate<R(A...)> MakeDelegate(lua_State* L, int index) {
    LuaState* state = LuaState::From(L);
    if (!state || lua_type(L, index) != LUA_TFUNCTION) return {};
    LuaRef function = LuaRef::FromStack(L, index);
    std::weak_ptr<VmToken> token = state->Token();
    // Keyed on the VM's serial too: a function of a closed VM never equals one
    // of a new VM that happens to sit at the same addresses.
    const std::shared_ptr<VmToken> owner = state->Token();
    const std::array<std::uintptr_t, 2> identity{reinterpret_cast<std::uintptr_t>(lua_topointer(L, index)),
                                                 static_cast<std::uintptr_t>(owner ? owner->serial : 0)};
    DelegateKey key = DelegateKey::Of(state->L(), identity);
    return Delegate<R(A...)>(
        [function, token](A... args) -> R {
            bool wantsResult = !std::is_void_v<R>;
            bool ok = detail::CallLuaFunction(token, function, wantsResult, std::forward<A>(args)...);
            if constexpr (!std::is_void_v<R>) {
                R result{};
                std::shared_ptr<VmToken> vm = token.lock();
                if (ok && vm && vm->L) {
                    if (Stack<R>::Match(vm->L, -1) > 0) result = Stack<R>::Get(vm->L, -1);
                    lua_pop(vm->L, 1);
                } else if (vm && vm->L) {
                    lua_pop(vm->L, 1);
                }
                return result;
            }
        },
        key);
}

/// A Lua function where a delegate is expected; nil gives an empty delegate.
/// Pushing a delegate gives a Lua function that calls it.
template <class R, class... A>
struct Stack<Delegate<R(A...)>> {
    using D = Delegate<R(A...)>;

    static int Match(lua_State* L, int i) {
        int type = lua_type(L, i);
        if (type == LUA_TFUNCTION) return 3;
        return type == LUA_TNIL ? 1 : 0;
    }
    static D Get(lua_State* L, int i) { return MakeDelegate<R, A...>(L, i); }
    static void Push(lua_State* L, const D& value) {
        if (!value) {
            lua_pushnil(L);
            return;
        }
        detail::PushHolder(L, std::make_unique<detail::Holder<D>>(value));
        lua_pushcclosure(L, &CallFromLua, 1);
    }
    static std::string Name(lua_State*) { return "function"; }

private:
    static int CallFromLua(lua_State* L) {
        StackCheck check(L, "delegate");
        return check.Return(detail::RunGuarded(L, &CallImpl));
    }

    static int CallImpl(lua_State* L) {
        auto* holder = dynamic_cast<detail::Holder<D>*>(detail::ToHolder(L, lua_upvalueindex(1)));
        if (!holder) throw ScriptError("callback is gone");
        if (lua_gettop(L) < static_cast<int>(sizeof...(A))) throw ScriptError("callback: too few arguments");
        return CallWith(L, holder->value, std::index_sequence_for<A...>{});
    }

    template <std::size_t... I>
    static int CallWith(lua_State* L, const D& fn, std::index_sequence<I...>) {
        if ((... || (Stack<std::remove_cv_t<std::remove_reference_t<A>>>::Match(L, static_cast<int>(I) + 1) == 0))) {
            throw ScriptError("callback: wrong argument types");
        }
        if constexpr (std::is_void_v<R>) {
            fn(Stack<std::remove_cv_t<std::remove_reference_t<A>>>::Get(L, static_cast<int>(I) + 1)...);
            return 0;
        } else {
            engine::lua::Push(
                L, fn(Stack<std::remove_cv_t<std::remove_reference_t<A>>>::Get(L, static_cast<int>(I) + 1)...));
            return 1;
        }
    }
};

}  // namespace engine::lua
