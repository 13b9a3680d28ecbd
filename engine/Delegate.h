#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace engine {

/// What makes two delegates "the same callback": a target and a method.
/// Member functions key on (object, member pointer), free functions on the
/// function pointer, Lua functions on (VM, function identity); a plain lambda
/// gets a fresh key, so only its copies compare equal.
struct DelegateKey {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    friend bool operator==(const DelegateKey&, const DelegateKey&) = default;

    static DelegateKey Unique() {
        static std::atomic<std::uintptr_t> next{1};
        DelegateKey key;
        std::uintptr_t id = next.fetch_add(1);
        std::memcpy(key.method.data(), &id, sizeof(id));
        return key;
    }

    template <class P>
    static DelegateKey Of(const void* target, P pointer) {
        static_assert(sizeof(P) <= sizeof(method), "method pointer too large for a delegate key");
        DelegateKey key;
        key.target = target;
        std::memcpy(key.method.data(), &pointer, sizeof(P));
        return key;
    }
};

template <class Signature>
class Delegate;

/// A callable with identity: equal delegates are the same target and method.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    /// Wraps any callable under an explicit key.
    Delegate(std::function<R(Args...)> fn, DelegateKey key) : fn_(std::move(fn)), key_(key) {}

    /// A free function: equal for the same function.
    Delegate(R (*fn)(Args...)) : fn_(fn), key_(DelegateKey::Of(nullptr, fn)) {
        if (!fn) fn_ = nullptr;
    }

    /// A lambda or other callable: equal only to its own copies.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_pointer_v<std::decay_t<F>>>>
    Delegate(F fn) : fn_(std::move(fn)), key_(DelegateKey::Unique()) {}

    /// A member function of a live object: equal for the same object and method.
    template <class T>
    static Delegate Bind(T* object, R (T::*method)(Args...)) {
        return Delegate([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
                        DelegateKey::Of(object, method));
    }

    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const DelegateKey& Key() const { return key_; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a.fn_ || !b.fn_) return !a.fn_ && !b.fn_;
        return a.key_ == b.key_;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return !a.fn_; }

private:
    std::function<R(Args...)> fn_;
    DelegateKey key_;
};

using Action = Delegate<void()>;

}  // namespace engine
