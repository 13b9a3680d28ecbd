#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Behaviour;
class Coroutines;

/// Waits a routine can `co_await`.
struct WaitForSeconds {
    float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
/// Resumes in the next frame (the engine's "yield null").
struct NextFrame {};
/// Resumes after this frame's late updates.
struct WaitForEndOfFrame {};
/// Conditions of waits, parked by index until a routine awaits them. GCC 12
/// may copy a co_await operand bitwise into the routine's frame and destroy
/// both copies when a suspended routine is stopped, so the wait objects
/// themselves own nothing.
class ParkedConditions {
public:
    static std::uint32_t Park(std::function<bool()> condition);
    static std::function<bool()> Take(std::uint32_t slot);
};

/// Resumes once `condition` holds (checked after each frame's updates).
/// Name a lambda that owns captures before awaiting on it, for the reason above.
struct WaitUntil {
    template <class F>
    WaitUntil(F&& f) : slot(ParkedConditions::Park(std::function<bool()>(std::forward<F>(f)))) {}
    std::uint32_t slot;
};
/// Resumes once `condition` no longer holds.
struct WaitWhile {
    template <class F>
    WaitWhile(F&& f) : slot(ParkedConditions::Park(std::function<bool()>(std::forward<F>(f)))) {}
    std::uint32_t slot;
};

/// A started routine; empty when id is 0.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Coroutine, Coroutine) = default;
};

/// The return type of a resumable routine: `engine::Routine Blink() { ... co_await NextFrame{}; }`.
/// It runs when a behaviour starts it and is owned by that behaviour from then on.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitRoutine {
        std::uint64_t id = 0;
    };
    struct WaitCondition {
        std::function<bool()> condition;
        bool resumeWhen = true;  // resume when the condition equals this
    };
    using Wait = std::variant<std::monostate, NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame,
                              WaitCondition, WaitRoutine>;

    struct Suspend {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Wait wait;
        double waitStart = 0.0;  // clock value when the wait began (Time::timeAsDouble)
        int waitFrame = 0;
        std::exception_ptr error;
        Coroutines* scheduler = nullptr;  // the scheduler that holds this frame
        Ref<Behaviour> owner;             // nested routines start under it

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        Suspend await_transform(NextFrame w) { return SetWait(w); }
        Suspend await_transform(WaitForSeconds w) { return SetWait(w); }
        Suspend await_transform(WaitForSecondsRealtime w) { return SetWait(w); }
        Suspend await_transform(WaitForEndOfFrame w) { return SetWait(w); }
        Suspend await_transform(WaitUntil w) { return SetWait(WaitCondition{ParkedConditions::Take(w.slot), true}); }
        Suspend await_transform(WaitWhile w) { return SetWait(WaitCondition{ParkedConditions::Take(w.slot), false}); }
        /// Waits until another started routine ends.
        Suspend await_transform(Coroutine c) { return SetWait(WaitRoutine{c.id}); }
        /// Starts a nested routine under the same owner and waits for it.
        Suspend await_transform(Routine&& nested);

    private:
        Suspend SetWait(Wait w);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Runs routines for their owners. Owned by the world; the frame loop resumes
/// them after updates and again at the end of the frame.
class Coroutines {
public:
    enum class Phase { AfterUpdate, EndOfFrame };

    Coroutines() = default;
    ~Coroutines();
    Coroutines(const Coroutines&) = delete;
    Coroutines& operator=(const Coroutines&) = delete;

    /// Starts `routine` for `owner` and runs it up to its first wait.
    Coroutine Start(Behaviour* owner, Routine routine);
    void Stop(Coroutine coroutine);
    void StopAll(const Behaviour* owner);
    void Resume(Phase phase);
    bool IsRunning(Coroutine coroutine) const;
    std::size_t Count() const;
    void Clear();

private:
    struct Entry {
        std::uint64_t id = 0;
        Ref<Behaviour> owner;  // empty id for a routine without an owner
        Routine::Handle handle;
        bool running = false;
        bool dead = false;
    };
    bool Ready(Entry& entry, Phase phase);
    void Step(std::size_t index);
    void Kill(Entry& entry);
    void Sweep();
    Entry* FindEntry(std::uint64_t id);

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace engine
