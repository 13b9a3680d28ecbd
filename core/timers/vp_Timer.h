#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/lua/Value.h"

namespace game {

template <class Signature>
class TimerCallback;

/// A timer callback that carries the name of the method it calls, so that
/// timers can be cancelled (`vp_Timer::CancelAll(name)`) and inspected by it.
template <class... Args>
class TimerCallback<void(Args...)> {
public:
    using Function = engine::Delegate<void(Args...)>;

    /// The name an unnamed callable gets; `Handle::MethodName` shows it as "delegate".
    static constexpr const char* kAnonymous = "<lambda>";

    TimerCallback() = default;
    TimerCallback(std::nullptr_t) {}

    /// A lambda, free function or delegate, under the method name `name`.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, TimerCallback> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    TimerCallback(F fn, std::string name = kAnonymous) : function(std::move(fn)), methodName(std::move(name)) {}

    /// A member function of a live object under its method name.
    template <class T>
    static TimerCallback Bind(T* object, void (T::*method)(Args...), std::string name) {
        return TimerCallback(Function::Bind(object, method), std::move(name));
    }

    explicit operator bool() const { return static_cast<bool>(function); }
    void operator()(Args... args) const { function(std::forward<Args>(args)...); }

    Function function;
    std::string methodName;
};

/// The frame-driven delayed-call service. Scheduling returns nothing; a caller
/// that wants to cancel or inspect a call passes its own reusable `Handle`.
/// Every event is cancellable or not; `CancelAll()` removes only the
/// cancellable ones. All state is static; the one live component sits on the
/// object "Timers", made on first scheduling and kept across scenes. Main
/// thread only.
class vp_Timer : public engine::MonoBehaviour {
public:
    using Value = engine::lua::Value;
    using Callback = TimerCallback<void()>;
    using ArgCallback = TimerCallback<void(const Value&)>;

    /// One scheduled call; pooled and reused under a new id.
    struct Event {
        int Id = 0;  // 0: cancelled or free
        Callback Function;
        ArgCallback ArgFunction;
        Value Arguments;
        int Iterations = 1;  // 0: repeat forever
        float Interval = -1.0f;
        // On the exact clock (engine::Time::timeAsDouble), so a delay lasts
        // the same frames wherever on the clock it starts.
        double DueTime = 0.0;
        double StartTime = 0.0;
        float LifeTime = 0.0f;  // time spent waiting unpaused
        bool Paused = false;
        bool cancellable = true;

        /// The registered name of the event's callback (empty without one).
        const std::string& RawMethodName() const;
    };

    /// A caller-owned, reusable reference to one scheduled event. It is active
    /// while its event still carries the id it was given; an event that was
    /// recycled (and perhaps reissued under a new id) leaves it inactive.
    class Handle {
    public:
        /// Cancels the event when the handle is active; else nothing.
        void Cancel();
        bool Active() const;
        bool Paused() const;
        /// Pauses or resumes the event (only while active): a paused wait stands still.
        void SetPaused(bool value);
        int Id() const { return m_Id; }
        /// Refers the handle to the active event with that id (0 cancels its event).
        void SetId(int value);
        /// Makes the event fall due now.
        void Execute();

        // Each of the following is 0 (or empty) while the handle is inactive.
        float TimeOfInitiation() const;
        float TimeOfFirstIteration() const;
        float TimeOfNextIteration() const;
        float TimeUntilNextIteration() const;
        float DurationLeft() const;
        float TimeOfLastIteration() const;
        /// Seconds from scheduling to the first call, rounded to thousandths.
        float Delay() const;
        float Interval() const;
        float DurationTotal() const;
        /// Seconds the event has waited unpaused.
        float Duration() const;
        int IterationsTotal() const;
        int IterationsLeft() const;
        /// The callback's method name; "delegate" for an anonymous function.
        std::string MethodName() const;
        /// The callback's method name as it was registered.
        std::string MethodInfo() const;

    private:
        friend class vp_Timer;
        /// The event while the handle is active, else null; valid for the current call.
        Event* Live() const;
        /// `read(event)` while active, else the zero of its type.
        template <class F>
        auto Read(F read) const;

        std::weak_ptr<Event> m_Event;
        int m_Id = 0;
        int m_StartIterations = 0;
        double m_FirstDueTime = 0.0;
    };

    static constexpr int MaxEventsPerFrame = 500;

    /// One call of `callback` after `delay` seconds.
    static void In(float delay, Callback callback, Handle* timerHandle = nullptr, bool cancellable = true);
    static void In(float delay, Callback callback, bool cancellable);
    /// `iterations` calls (0: forever), the first after `delay`, then every `delay`; cancellable.
    static void In(float delay, Callback callback, int iterations, Handle* timerHandle = nullptr);
    /// `iterations` calls (0: forever), the first after `delay`, then every `interval`; cancellable.
    static void In(float delay, Callback callback, int iterations, float interval, Handle* timerHandle = nullptr);
    /// The same forms for a callback taking `arguments`; cancellable.
    static void In(float delay, ArgCallback callback, Value arguments, Handle* timerHandle = nullptr);
    static void In(float delay, ArgCallback callback, Value arguments, int iterations, Handle* timerHandle = nullptr);
    static void In(float delay, ArgCallback callback, Value arguments, int iterations, float interval,
                   Handle* timerHandle = nullptr);
    // A handle where the arguments belong would silently become the value `true`.
    static void In(float delay, ArgCallback callback, Handle* timerHandle) = delete;

    /// A do-nothing cancellable event due in ten years: the handle works as a stopwatch.
    static void Start(Handle* timerHandle);
    /// Cancels the handle's event when the handle is active; else nothing.
    static void Cancel(Handle* handle);
    /// Cancels every active cancellable event; the others keep running.
    static void CancelAll();
    /// Cancels every active event whose callback has that method name, whatever its flag.
    static void CancelAll(std::string_view methodName);
    /// Empties the active list and the pool; every handle becomes inactive.
    static void DestroyAll();

    /// Events waiting to fire (cancelled ones until the walk recycles them).
    static std::size_t ActiveCount() { return m_Active.size(); }
    /// Recycled events ready for reuse.
    static std::size_t PoolCount() { return m_Pool.size(); }

protected:
    // The lifecycle Start stays visible beside the static stopwatch Start.
    using engine::MonoBehaviour::Start;
    void Awake() override;
    void Update() override;

private:
    bool IsMain() const;
    static void Schedule(float delay, Callback function, ArgCallback argFunction, Value arguments, int iterations,
                         float interval, Handle* timerHandle, bool cancellable);
    static void EnsureMainObject();
    static void Execute(const std::shared_ptr<Event>& event);
    static void Recycle(const std::shared_ptr<Event>& event);
    static void ResetState();

    inline static engine::Ref<engine::GameObject> m_MainObject;
    inline static std::vector<std::shared_ptr<Event>> m_Active;
    inline static std::deque<std::shared_ptr<Event>> m_Pool;
    inline static int m_EventCount = 0;
    inline static int m_EventBatch = 0;
    inline static int m_EventIterator = -1;
    inline static bool m_ResetHooked = false;
};

}  // namespace game
