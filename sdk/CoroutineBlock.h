#pragma once

#include <coroutine>
#include <exception>
#include <list>
#include <memory>
#include <utility>

#include "core/util/Singleton.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game::Tavrin::Core::Util {

/// A wait object: `Tick()` is true once the wait is over.
class IWait {
public:
    virtual ~IWait() = default;
    virtual bool Tick() = 0;
};

/// Waits `seconds` of frame time (game time).
class WaitForSeconds : public IWait {
public:
    explicit WaitForSeconds(float seconds) : _seconds(seconds) {}
    bool Tick() override;

private:
    float _seconds;
};

/// A routine the legacy scheduler steps: a C++ coroutine that `co_yield`s a
/// wait object (or null for "next pass").
/// `Enumerator Blink() { co_yield std::make_shared<WaitForSeconds>(1.0f); ... }`
class Enumerator {
public:
    struct promise_type {
        std::shared_ptr<IWait> current;
        std::exception_ptr error;
        Enumerator get_return_object() { return Enumerator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(std::shared_ptr<IWait> wait) noexcept {
            current = std::move(wait);
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Enumerator(Enumerator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Enumerator& operator=(Enumerator&&) = delete;
    Enumerator(const Enumerator&) = delete;
    ~Enumerator();

    /// Runs to the next yield; false once the routine has ended (a failure ends it, logged).
    bool MoveNext();
    /// The wait last yielded; null before the first step or for a plain yield.
    IWait* Current() const;

private:
    explicit Enumerator(Handle h) : handle_(h) {}
    Handle handle_;
};

using IEnumerator = std::shared_ptr<Enumerator>;

/// Makes a shareable routine handle from a coroutine call.
inline IEnumerator MakeEnumerator(Enumerator&& e) {
    return std::make_shared<Enumerator>(std::move(e));
}

class CoroutineBlockComponent;

/// The legacy frame-driven scheduler: running routines in start order, one
/// pass per frame from its component on "[coroutineNode]".
class CoroutineBlock : public Singleton<CoroutineBlock> {
public:
    CoroutineBlock();

    /// Appends the routine; returns it.
    IEnumerator StartCoroutine(IEnumerator ie);
    /// Removes its first occurrence.
    void StopCoroutine(const IEnumerator& ie);
    /// One pass over the routines (the component calls it once per frame).
    void Update();
    std::size_t Count() const;

    engine::Ref<CoroutineBlockComponent> coroutineComponent;

private:
    struct Entry {
        IEnumerator ie;
        bool removed = false;
    };
    std::list<Entry> coroutineList;
    int passDepth_ = 0;
};

/// Drives CoroutineBlock each frame; kept across scene loads.
class CoroutineBlockComponent : public engine::MonoBehaviour {
protected:
    void Update() override;
};

}  // namespace game::Tavrin::Core::Util
