/*
 * Delays and repeats callbacks on the engine's frame clock. Each In overload ends in Schedule,
 * which takes a record from the pool or makes one, gives it a fresh id, appends it to the active
 * list and ties the caller's handle to it. Update walks that list from newest to oldest and passes
 * due or cancelled events to Execute, which calls them and then sets the next due time or recycles
 * the record. Handles find their event by comparing ids, so a reused record no longer answers to
 * an old handle.
 */
#include "core/timers/vp_Timer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/log/LogCtrl.h"
#include "engine/Player.h"
#include "engine/Time.h"

// Events are shared records: the active list and the pool own them, a handle
// only observes one (weak), so a handle outliving DestroyAll reads inactive
// instead of dangling. Cancelling marks an event with Id 0; the per-frame walk
// recycles it when it gets there. Id 0 is the only cancel mark: a due time of
// 0 is a real time before the first frame.

namespace game {

namespace {
// An interval of a whole number of frames whose seconds were rounded up a
// little is still due on that frame.
constexpr float kDueSlack = 1e-4f;
}  // namespace
namespace {

// 3650 days of 86400 seconds.
constexpr float kStopwatchSeconds = 315360000.0f;
constexpr const char* kNullFunction = "Aborted event because function is null.";

// Keeps a throwing callback from breaking off the walk. The failed call still counts: Execute goes
// on to lower the iterations and set the next due time.
template <class F>
void CallGuarded(const std::string& methodName, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogCtrl::EngineException("vp_Timer: callback '" + methodName + "' failed: " + e.what());
    } catch (...) {
        LogCtrl::EngineException("vp_Timer: callback '" + methodName + "' failed with an unknown error");
    }
}

}  // namespace

const std::string& vp_Timer::Event::RawMethodName() const {
    return Function ? Function.methodName : ArgFunction.methodName;
}

// ---- scheduling ----

void vp_Timer::In(float delay, Callback callback, Handle* timerHandle, bool cancellable) {
    // The interval -1 tells Schedule to repeat at the delay.
    Schedule(delay, std::move(callback), nullptr, Value{}, 1, -1.0f, timerHandle, cancellable);
}

void vp_Timer::In(float delay, Callback callback, bool cancellable) {
    Schedule(delay, std::move(callback), nullptr, Value{}, 1, -1.0f, nullptr, cancellable);
}

void vp_Timer::In(float delay, Callback callback, int iterations, Handle* timerHandle) {
    Schedule(delay, std::move(callback), nullptr, Value{}, iterations, -1.0f, timerHandle, true);
}

void vp_Timer::In(float delay, Callback callback, int iterations, float interval, Handle* timerHandle) {
    Schedule(delay, std::move(callback), nullptr, Value{}, iterations, interval, timerHandle, true);
}

void vp_Timer::In(float delay, ArgCallback callback, Value arguments, Handle* timerHandle) {
    Schedule(delay, nullptr, std::move(callback), std::move(arguments), 1, -1.0f, timerHandle, true);
}

void vp_Timer::In(float delay, ArgCallback callback, Value arguments, int iterations, Handle* timerHandle) {
    Schedule(delay, nullptr, std::move(callback), std::move(arguments), iterations, -1.0f, timerHandle, true);
}

void vp_Timer::In(float delay, ArgCallback callback, Value arguments, int iterations, float interval,
                  Handle* timerHandle) {
    Schedule(delay, nullptr, std::move(callback), std::move(arguments), iterations, interval, timerHandle, true);
}

void vp_Timer::Start(Handle* timerHandle) {
    Schedule(kStopwatchSeconds, Callback([] {}), nullptr, Value{}, 1, -1.0f, timerHandle, true);
}

void vp_Timer::Schedule(float delay, Callback function, ArgCallback argFunction, Value arguments, int iterations,
                        float interval, Handle* timerHandle, bool cancellable) {
    if (!function && !argFunction) {
        LogCtrl::EngineError(std::string("Error: (vp_Timer) ") + kNullFunction);
        return;
    }
    EnsureMainObject();

    delay = std::max(0.0f, delay);
    // A negative count becomes 0 and so repeats forever.
    iterations = std::max(0, iterations);
    // Exactly -1 takes the delay already clamped above; other negatives become 0. With a delay of
    // 2, an interval of -1 gives 2 and one of -3 gives 0, which means a call on each visit of the
    // walk.
    interval = interval == -1.0f ? delay : std::max(0.0f, interval);

    std::shared_ptr<Event> event;
    if (!m_Pool.empty()) {
        // Recycle clears the callbacks and arguments but leaves the count, interval, lifetime and
        // pause flag as they were, so each of those has to be set again below.
        event = std::move(m_Pool.front());
        m_Pool.pop_front();
    } else {
        event = std::make_shared<Event>();
    }
    event->cancellable = cancellable;
    event->Id = ++m_EventCount;
    if (function) {
        event->Function = std::move(function);
    } else {
        event->ArgFunction = std::move(argFunction);
        event->Arguments = std::move(arguments);
    }
    const double now = engine::Time::timeAsDouble();
    event->StartTime = now;
    event->DueTime = now + delay;
    event->Iterations = iterations;
    event->Interval = interval;
    event->LifeTime = 0.0f;
    event->Paused = false;
    // Appending keeps the list in id order. An event scheduled by a callback lands behind the
    // walk's position and waits for the next walk, so a callback that reschedules itself with no
    // delay cannot loop within one frame.
    m_Active.push_back(event);

    if (timerHandle) {
        // Reusing a handle cancels the event it still holds. SetId must come after the event is
        // filled in and listed, because it searches the active list and copies the count and due
        // time.
        if (timerHandle->Active()) timerHandle->Cancel();
        timerHandle->SetId(event->Id);
    }
}

void vp_Timer::EnsureMainObject() {
    if (m_MainObject) return;
    if (!m_ResetHooked) {
        // An engine reset (tests, a fresh boot) empties the world; the events go with it.
        engine::Player::AddResetHook(&vp_Timer::ResetState);
        // ResetState leaves this flag set, so later scheduling does not add the hook again.
        m_ResetHooked = true;
    }
    engine::GameObject* go = engine::GameObject::Create("Timers");
    // Set before the component is added, because its Awake compares its object with this one and
    // destroys the component on a mismatch.
    m_MainObject = go;
    go->AddComponent<vp_Timer>();
    engine::DontDestroyOnLoad(go);
}

void vp_Timer::ResetState() {
    DestroyAll();
    m_MainObject.Reset();
    m_EventCount = 0;
    m_EventBatch = 0;
    m_EventIterator = -1;
}

// ---- cancelling ----

void vp_Timer::Cancel(Handle* handle) {
    if (!handle || !handle->Active()) return;
    // Clears the id in both the handle and the event. The event stays in the active list, and in
    // ActiveCount, until the walk reaches it.
    handle->SetId(0);
}

void vp_Timer::CancelAll() {
    for (const std::shared_ptr<Event>& event : m_Active)
        if (event->cancellable) event->Id = 0;
}

void vp_Timer::CancelAll(std::string_view methodName) {
    // Callbacks registered without a name share "<lambda>", so passing that name cancels all of
    // them together.
    for (const std::shared_ptr<Event>& event : m_Active)
        if (event->Id != 0 && event->RawMethodName() == methodName) event->Id = 0;
}

void vp_Timer::DestroyAll() {
    m_Active.clear();
    m_Pool.clear();
    // A callback may call this in the middle of a walk; the negative index then ends the loop.
    m_EventIterator = -1;
}

// ---- the component and the per-frame walk ----

bool vp_Timer::IsMain() const {
    // Only the first component on the "Timers" object walks the events.
    return gameObject() == m_MainObject.Get() && GetComponent<vp_Timer>() == this;
}

void vp_Timer::Awake() {
    if (!IsMain()) engine::Destroy(this);
}

void vp_Timer::Update() {
    // A rejected component lives until the end of the frame; it must not walk meanwhile.
    if (!IsMain()) return;
    m_EventBatch = 0;
    // A finished walk (-1) starts again from the newest event.
    if (m_EventIterator < 0) m_EventIterator = static_cast<int>(m_Active.size()) - 1;
    // The cap spreads long lists over frames: 1200 steady events take three, with 500, 500 and 200
    // visits. Going backwards lets the current event be erased without skipping one, since only
    // entries already visited shift.
    while (!m_Active.empty() && m_EventBatch < MaxEventsPerFrame) {
        if (m_EventIterator < 0) break;
        const int last = static_cast<int>(m_Active.size()) - 1;
        if (m_EventIterator > last) m_EventIterator = last;

        // A copy: a callback may empty the list.
        std::shared_ptr<Event> event = m_Active[static_cast<std::size_t>(m_EventIterator)];
        // The due test comes before the pause test, so Handle::Execute also fires a paused event.
        if (engine::Time::timeAsDouble() + kDueSlack >= event->DueTime || event->Id == 0) {
            Execute(event);
        } else if (event->Paused) {
            // Moves the due time along with the clock, so the remaining wait stays the same.
            event->DueTime += engine::Time::deltaTime();
        } else {
            event->LifeTime += engine::Time::deltaTime();
        }
        // After DestroyAll in a callback this goes from -1 to -2, which still counts as a finished
        // walk.
        --m_EventIterator;
        ++m_EventBatch;
    }
}

void vp_Timer::Execute(const std::shared_ptr<Event>& event) {
    if (event->Id == 0) {
        Recycle(event);
        return;
    }
    // Kept because the callback can cancel its own event, which sets the id to 0.
    const int id = event->Id;
    if (event->Function) {
        CallGuarded(event->Function.methodName, [&] { event->Function(); });
    } else if (event->ArgFunction) {
        CallGuarded(event->ArgFunction.methodName, [&] { event->ArgFunction(event->Arguments); });
    } else {
        LogCtrl::EngineError(std::string("Error: (vp_Timer.Event) ") + kNullFunction);
        Recycle(event);
        return;
    }
    // Cancelled by its own callback: recycle now instead of scheduling the next call.
    if (event->Id != id) {
        Recycle(event);
        return;
    }
    // A count of 0 skips this block and repeats forever; a count of 3 drops to 2, 1 and 0 and
    // recycles after the third call.
    if (event->Iterations > 0) {
        --event->Iterations;
        if (event->Iterations == 0) {
            Recycle(event);
            return;
        }
    }
    // Counts from the actual call, not from the missed due time: with an interval of 1, a call due
    // at 5.00 but made at 5.02 is next due at 6.02.
    event->DueTime = engine::Time::timeAsDouble() + event->Interval;
}

// The argument must not refer to an element of the active list, since erasing shifts the elements
// before the pool copies it; Update passes its own copy.
void vp_Timer::Recycle(const std::shared_ptr<Event>& event) {
    event->Id = 0;
    event->DueTime = 0.0;
    event->StartTime = 0.0;
    // Dropping the callbacks and arguments here keeps a pooled record from holding on to what they
    // captured.
    event->Function = nullptr;
    event->ArgFunction = nullptr;
    event->Arguments = Value{};
    auto it = std::find(m_Active.begin(), m_Active.end(), event);
    // DestroyAll already dropped the event during its callback, so it must not enter the pool.
    if (it == m_Active.end()) return;
    m_Active.erase(it);
    m_Pool.push_back(event);
}

// ---- Handle ----

vp_Timer::Event* vp_Timer::Handle::Live() const {
    std::shared_ptr<Event> event = m_Event.lock();
    // Owned by the active list while its id matches, so the pointer outlives this call.
    return event && m_Id != 0 && event->Id == m_Id ? event.get() : nullptr;
}

template <class F>
auto vp_Timer::Handle::Read(F read) const {
    const Event* event = Live();
    // The null event appears only inside decltype, which is not evaluated.
    return event ? read(*event) : decltype(read(*event)){};
}

bool vp_Timer::Handle::Active() const {
    return Live() != nullptr;
}

void vp_Timer::Handle::Cancel() {
    vp_Timer::Cancel(this);
}

bool vp_Timer::Handle::Paused() const {
    return Read([](const Event& e) { return e.Paused; });
}

void vp_Timer::Handle::SetPaused(bool value) {
    if (Event* event = Live()) event->Paused = value;
}

void vp_Timer::Handle::SetId(int value) {
    // Looked up before the id changes, because Live compares against the old one.
    Event* current = Live();
    m_Id = value;
    if (value == 0) {
        // Only the event this handle still owns; a recycled one belongs to someone else now.
        if (current) current->Id = 0;
        return;
    }
    // Searching from the newest finds an event just scheduled at the first step.
    for (auto it = m_Active.rbegin(); it != m_Active.rend(); ++it) {
        if ((*it)->Id != value) continue;
        m_Event = *it;
        // A snapshot at assignment: for an event already running, these are the calls left and the
        // next due time.
        m_StartIterations = (*it)->Iterations;
        m_FirstDueTime = (*it)->DueTime;
        return;
    }
    LogCtrl::EngineError("Error: (vp_Timer.Handle) Failed to assign event with Id '" + std::to_string(value) + "'.");
}

void vp_Timer::Handle::Execute() {
    // Only moves the due time; the callback runs when the walk next reaches the event, not inside
    // this call.
    if (Event* event = Live()) event->DueTime = engine::Time::timeAsDouble();
}

float vp_Timer::Handle::TimeOfInitiation() const {
    return Read([](const Event& e) { return static_cast<float>(e.StartTime); });
}

float vp_Timer::Handle::TimeOfFirstIteration() const {
    return Read([this](const Event&) { return static_cast<float>(m_FirstDueTime); });
}

float vp_Timer::Handle::TimeOfNextIteration() const {
    return Read([](const Event& e) { return static_cast<float>(e.DueTime); });
}

float vp_Timer::Handle::TimeUntilNextIteration() const {
    // Subtracts in double before narrowing: near 100000 seconds, neighbouring floats are about
    // 0.008 apart.
    return Read([](const Event& e) { return static_cast<float>(e.DueTime - engine::Time::timeAsDouble()); });
}

float vp_Timer::Handle::DurationLeft() const {
    return Read([this](const Event& e) {
        // With 0.5 s to the next call, three calls left and an interval of 2, this gives 0.5 + 2 *
        // 2 = 4.5.
        return TimeUntilNextIteration() + static_cast<float>(e.Iterations - 1) * e.Interval;
    });
}

float vp_Timer::Handle::TimeOfLastIteration() const {
    return Read([this](const Event&) { return engine::Time::time() + DurationLeft(); });
}

float vp_Timer::Handle::Delay() const {
    return Read([this](const Event& e) {
        return static_cast<float>(std::round((m_FirstDueTime - e.StartTime) * 1000.0) / 1000.0);
    });
}

float vp_Timer::Handle::Interval() const {
    return Read([](const Event& e) { return e.Interval; });
}

float vp_Timer::Handle::DurationTotal() const {
    return Read([this](const Event& e) {
        return m_StartIterations > 1 ? Delay() + static_cast<float>(m_StartIterations) * e.Interval : Delay();
    });
}

// Adds up over all iterations, since a call does not reset it.
float vp_Timer::Handle::Duration() const {
    return Read([](const Event& e) { return e.LifeTime; });
}

int vp_Timer::Handle::IterationsTotal() const {
    return Read([this](const Event&) { return m_StartIterations; });
}

int vp_Timer::Handle::IterationsLeft() const {
    return Read([](const Event& e) { return e.Iterations; });
}

std::string vp_Timer::Handle::MethodName() const {
    return Read([](const Event& e) {
        const std::string& name = e.RawMethodName();
        // Tests the first character only, so a registered name starting with '<' also reads as
        // "delegate".
        return !name.empty() && name.front() == '<' ? std::string("delegate") : name;
    });
}

std::string vp_Timer::Handle::MethodInfo() const {
    return Read([](const Event& e) { return e.RawMethodName(); });
}

}  // namespace game
