/*
 * Runs coroutines in steps, each from one wait to the next. A co_await records its wait in the
 * promise through SetWait, Resume later asks Ready whether that wait is over, and Step continues
 * the routine and cleans up after it ends or fails. The scheduler owns the frames once Start has
 * released them. Ended entries stay in the vector, marked dead, until Sweep removes them with no
 * routine on the stack, because Step and Resume work with indices into it.
 */
#include "engine/Coroutine.h"

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// A wait of a whole number of frames whose seconds were rounded up a little
// still ends on that frame.
constexpr float kWaitSlack = 1e-4f;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// Destroys only a frame that was never handed over: Release empties the handle, so a started
// routine is not destroyed twice.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine::Suspend Routine::promise_type::SetWait(Wait w) {
    wait = std::move(w);
    waitFrame = Time::frameCount();
    // The start must come from the clock that Ready later compares with, so the realtime wait has
    // its own.
    waitStart = std::holds_alternative<WaitForSecondsRealtime>(wait) ? Time::realtimeSinceStartupAsDouble()
                                                                     : Time::timeAsDouble();
    return {};
}

// The child runs up to its first wait inside this call, while the parent still counts as running.
// If it ends at once, or is not started, its id is 0, which no entry has, so the parent goes on at
// the next AfterUpdate pass that checks it.
Routine::Suspend Routine::promise_type::await_transform(Routine&& nested) {
    // An owner destroyed during this step starts nothing; the routine is
    // stopped at the next resume.
    Coroutine child;
    Behaviour* live = owner.Get();
    if (scheduler && (live || !owner.Id())) child = scheduler->Start(live, std::move(nested));
    return SetWait(WaitRoutine{child.id});
}

namespace {
// Main thread only, like the routines themselves.
std::vector<std::function<bool()>>& Parked() {
    static std::vector<std::function<bool()>> parked;
    return parked;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
}  // namespace

// Reuses the slot freed last: after Park gives 0 and 1, Take(0) makes the next Park return 0
// again. Each slot must be taken only once, or it would enter the free list twice and two waits
// would share it.
std::uint32_t ParkedConditions::Park(std::function<bool()> condition) {
    auto& parked = Parked();
    auto& free = FreeSlots();
    if (!free.empty()) {
        const std::uint32_t slot = free.back();
        free.pop_back();
        parked[slot] = std::move(condition);
        return slot;
    }
    parked.push_back(std::move(condition));
    return static_cast<std::uint32_t>(parked.size() - 1);
}

std::function<bool()> ParkedConditions::Take(std::uint32_t slot) {
    auto& parked = Parked();
    if (slot >= parked.size()) return {};
    std::function<bool()> out = std::move(parked[slot]);
    parked[slot] = nullptr;
    FreeSlots().push_back(slot);
    return out;
}

Coroutines::~Coroutines() {
    Clear();
}

void Coroutines::Clear() {
    for (Entry& e : entries_) Kill(e);
    entries_.clear();
}

Coroutine Coroutines::Start(Behaviour* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    Entry entry;
    entry.id = nextId_++;
    entry.owner = owner;
    entry.handle = handle;
    handle.promise().scheduler = this;
    handle.promise().owner = owner;
    // The entry is stored before the first step so that the routine can already be found by id
    // while it runs.
    entries_.push_back(entry);
    Step(entries_.size() - 1);
    std::uint64_t id = entry.id;
    // A routine that ended during its first step yields an empty Coroutine.
    return IsRunning(Coroutine{id}) ? Coroutine{id} : Coroutine{};
}

Coroutines::Entry* Coroutines::FindEntry(std::uint64_t id) {
    for (Entry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

bool Coroutines::IsRunning(Coroutine coroutine) const {
    for (const Entry& e : entries_)
        if (e.id == coroutine.id) return !e.dead;
    return false;
}

std::size_t Coroutines::Count() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.dead) ++n;
    return n;
}

void Coroutines::Kill(Entry& entry) {
    entry.dead = true;
    // A routine that stops itself is destroyed once it has suspended.
    if (entry.running || !entry.handle) return;
    // The handle is cleared before destroy, since destructors of the routine's locals may call
    // back into the scheduler and must not find the frame again.
    Routine::Handle h = std::exchange(entry.handle, {});
    h.destroy();
}

void Coroutines::Stop(Coroutine coroutine) {
    if (Entry* e = FindEntry(coroutine.id)) Kill(*e);
}

void Coroutines::StopAll(const Behaviour* owner) {
    // Routines without an owner are not reached from here; they end by themselves or through Stop
    // or Clear.
    if (!owner) return;
    ObjectId id = owner->Id();
    for (Entry& e : entries_)
        if (!e.dead && e.owner.Id() == id) Kill(e);
}

bool Coroutines::Ready(Entry& entry, Phase phase) {
    auto& p = entry.handle.promise();
    const bool laterFrame = Time::frameCount() > p.waitFrame;
    if (std::holds_alternative<WaitForEndOfFrame>(p.wait)) return phase == Phase::EndOfFrame;
    if (phase != Phase::AfterUpdate) return false;
    return std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, std::monostate> || std::is_same_v<W, NextFrame>) {
                return laterFrame;
            } else if constexpr (std::is_same_v<W, WaitForSeconds>) {
                // A wait of 0.5 seconds ends once 0.4999 have passed, but not in the frame it
                // began, even for 0 seconds.
                return laterFrame && Time::timeAsDouble() - p.waitStart >= w.seconds - kWaitSlack;
            } else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>) {
                return laterFrame && Time::realtimeSinceStartupAsDouble() - p.waitStart >= w.seconds;
            } else if constexpr (std::is_same_v<W, Routine::WaitCondition>) {
                // The frame test comes first, so the condition is not called in the frame the wait
                // began. An empty condition counts as met.
                return laterFrame && (!w.condition || w.condition() == w.resumeWhen);
            } else if constexpr (std::is_same_v<W, Routine::WaitRoutine>) {
                return !IsRunning(Coroutine{w.id});
            } else {
                return true;
            }
        },
        p.wait);
}

void Coroutines::Step(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    std::uint64_t id = entries_[index].id;
    entries_[index].running = true;
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    // The vector may have grown while the routine ran: look the entry up again.
    Entry* e = FindEntry(id);
    e->running = false;
    auto& p = h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Debug::LogException(std::string("routine failed: ") + ex.what());
        } catch (...) {
            Debug::LogException("routine failed with an unknown error");
        }
        p.error = nullptr;
        e->dead = true;
    }
    if (h.done()) e->dead = true;
    // Also true when the routine was stopped during its own step: Kill only marked it, and the
    // frame is destroyed below, now that it is suspended.
    if (!e->dead) return;
    e->handle = {};
    h.destroy();
    // A routine waiting on this one goes on in the same frame.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& waiter = entries_[i];
        if (waiter.dead || waiter.running || !waiter.handle) continue;
        auto* w = std::get_if<Routine::WaitRoutine>(&waiter.handle.promise().wait);
        if (w && w->id == id) {
            Step(i);
            // Only the first waiter goes on here; others see the ended routine in Ready at an
            // AfterUpdate pass.
            break;
        }
    }
}

void Coroutines::Resume(Phase phase) {
    // Routines started during this pass have had their first step in Start and are not checked
    // until the next pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.running || !e.handle) continue;
        Behaviour* owner = e.owner.Get();
        // An owner that is destroyed or inactive in the hierarchy ends the routine for good rather
        // than pausing it. Disabling only the behaviour does not, as enabled is not looked at.
        if (e.owner.Id() && (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy())) {
            Kill(e);
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(e, phase);
        } catch (const std::exception& ex) {
            Debug::LogException(std::string("routine wait condition failed: ") + ex.what());
            // Indexed anew because the condition may have started a routine and moved the entries,
            // leaving e dangling.
            Kill(entries_[i]);
            continue;
        }
        if (ready) Step(i);
    }
    // Inside a nested call an outer Step or Resume still relies on its index, so removal waits for
    // the outermost pass.
    if (resumeDepth_ == 0) Sweep();
}

void Coroutines::Sweep() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running && !e.handle; });
}

}  // namespace engine
