/*
 * Schedules repeating callbacks on two clocks, real milliseconds and a per-component frame count.
 * The Add calls store a task with its due time under a fresh id, and Update runs what is due,
 * timer tasks before frame tasks. Both lists draw ids from the same counter and the same list of
 * used ids, so an id belongs to one task in either list.
 */
#include "core/timers/TimeSys.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

// Tasks due in a frame are picked by id before any of them runs, and each is
// rescheduled (or removed) before its callback: a callback may add, remove or
// replace tasks, including its own.

namespace game {
namespace {

// Kept in double because a float counts milliseconds exactly only up to 16777216, about 4.7 hours.
double NowMs() {
    return engine::Time::realtimeSinceStartupAsDouble() * 1000.0;
}

float ToMilliseconds(float delay, TimeType type) {
    switch (type) {
        case TimeType::Millisecond:
            return delay;
        case TimeType::Second:
            return delay * 1000.0f;
        case TimeType::Minute:
            return delay * 60000.0f;
        case TimeType::Hour:
            return delay * 3600000.0f;
        case TimeType::Day:
            return delay * 86400000.0f;
    }
    // Reached only by a value outside the enum, which is then taken as milliseconds.
    return delay;
}

template <class Task>
auto FindTask(std::vector<Task>& tasks, int id) {
    return std::find_if(tasks.begin(), tasks.end(), [id](const Task& t) { return t.tID == id; });
}

template <class Task>
bool EraseTask(std::vector<Task>& tasks, int id) {
    auto it = FindTask(tasks, id);
    if (it == tasks.end()) return false;
    tasks.erase(it);
    return true;
}

// Runs the due tasks of `tasks` (a callback and bsetTime < now); a task whose
// count runs out is removed and `finished` gets its id.
template <class Task, class Time, class Finished>
void RunDue(engine::Behaviour& owner, std::vector<Task>& tasks, Time now, Finished finished) {
    std::vector<int> due;
    for (const Task& t : tasks)
        if (t.callback && t.bsetTime < now) due.push_back(t.tID);
    for (int id : due) {
        auto it = FindTask(tasks, id);
        // Looked up again because an earlier callback in this pass may have removed the task or
        // replaced it with one due later.
        if (it == tasks.end() || !it->callback || !(it->bsetTime < now)) continue;
        // The copy outlives the task, which may be erased just below or moved when the callback
        // adds others.
        engine::Action call = it->callback;
        // Counting from now means missed periods are not made up: a 1000 ms task due at 5000 but
        // run at 5300 is next due at 6300.
        it->bsetTime = now + it->delayTime;
        // A count of 3 goes to 2, 1 and 0, and the task is removed just before its third call, so
        // deleting its own id from that call returns false.
        if (it->currNum != -1 && --it->currNum == 0) {
            tasks.erase(it);
            finished(id);
        }
        // A failing task is logged; the others still run this frame.
        engine::World::SafeCall(owner, "TimeSys task", [&call] { call(); });
    }
}

}  // namespace

TimeSys* TimeSys::Instance() {
    // An empty reference triggers a new scene search, so a call made before Start has run can
    // still find the component.
    if (!instance) instance = engine::FindObjectOfType<TimeSys>();
    return instance.Get();
}

void TimeSys::Start() {
    if (!instance) instance = this;
}

void TimeSys::Update() {
    // Counted before the tasks run, so callbacks that add frame tasks measure from the current
    // frame.
    ++frame;
    auto finished = [this](int id) { ReleaseTID(id); };
    RunDue(*this, timerTasks, NowMs(), finished);
    RunDue(*this, frameTasks, frame, finished);
}

int TimeSys::GetTID() {
    std::lock_guard guard(lock);
    do {
        // The first id is 1; 0 comes up only after the counter wraps. Ids still in use are
        // skipped, which relies on the Add calls recording each new id in tIDs.
        tID = tID >= std::numeric_limits<int>::max() - 1 ? 0 : tID + 1;
    } while (std::find(tIDs.begin(), tIDs.end(), tID) != tIDs.end());
    return tID;
}

void TimeSys::ReleaseTID(int id) {
    auto it = std::find(tIDs.begin(), tIDs.end(), id);
    if (it != tIDs.end()) tIDs.erase(it);
}

int TimeSys::AddTimerTask(float delayTime, engine::Action action, TimeType timeType, int num) {
    const float delay = ToMilliseconds(delayTime, timeType);
    const int id = GetTID();
    timerTasks.push_back(TimerTask{std::move(action), NowMs() + delay, num, delay, id});
    tIDs.push_back(id);
    return id;
}

bool TimeSys::DelTimerTask(int id) {
    if (!EraseTask(timerTasks, id)) return false;
    ReleaseTID(id);
    return true;
}

bool TimeSys::RepTimerTask(int id, float delayTime, engine::Action action, TimeType timeType, int num) {
    auto it = FindTask(timerTasks, id);
    if (it == timerTasks.end()) return false;
    const float delay = ToMilliseconds(delayTime, timeType);
    *it = TimerTask{std::move(action), NowMs() + delay, num, delay, id};
    return true;
}

int TimeSys::AddFrameTimerTask(int delayTime, engine::Action action, int num) {
    const int id = GetTID();
    // The due test is strict: a task added at frame 10 with delay 3 is due at 13 and runs at 14.
    frameTasks.push_back(FrameTask{std::move(action), frame + delayTime, num, delayTime, id});
    tIDs.push_back(id);
    return id;
}

bool TimeSys::DelFrameTimerTask(int id) {
    if (!EraseTask(frameTasks, id)) return false;
    ReleaseTID(id);
    return true;
}

bool TimeSys::RepFrameTimerTask(int id, int delayTime, engine::Action action, int num) {
    // The id stays in tIDs throughout, so a replacement needs no release or new entry.
    auto it = FindTask(frameTasks, id);
    if (it == frameTasks.end()) return false;
    *it = FrameTask{std::move(action), frame + delayTime, num, delayTime, id};
    return true;
}

}  // namespace game
