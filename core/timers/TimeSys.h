#pragma once

#include <mutex>
#include <vector>

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Units of a time task's delay.
enum class TimeType { Millisecond = 0, Second = 1, Minute = 2, Hour = 3, Day = 4 };

/// A task on real time since start-up (milliseconds).
struct TimerTask {
    engine::Action callback;
    double bsetTime = 0.0;  // due time, on the exact clock (engine::Time::realtimeSinceStartupAsDouble)
    int currNum = 0;        // calls left; -1: forever
    float delayTime = 0.0f;
    int tID = 0;
};

/// A task on the component's frame count.
struct FrameTask {
    engine::Action callback;
    int bsetTime = 0;  // due frame
    int currNum = 0;
    int delayTime = 0;
    int tID = 0;
};

/// Repeating tasks by real time or by frames, under integer ids. It never
/// makes itself: place the component in a scene. Main thread only.
class TimeSys : public engine::MonoBehaviour {
public:
    /// The component registered or found in the scene; null when there is none.
    static TimeSys* Instance();

    std::vector<TimerTask> timerTasks;
    std::vector<FrameTask> frameTasks;
    std::vector<int> tIDs;  // ids in use
    int tID = 0;            // last id handed out
    int frame = 0;          // frames counted since creation

    /// A task due `delayTime` (in `timeType` units) from now, called `num` times
    /// (-1: forever), every `delayTime`. Returns its id.
    int AddTimerTask(float delayTime, engine::Action action, TimeType timeType, int num);
    /// Removes the task with that id; false when there is none.
    bool DelTimerTask(int id);
    /// Replaces the task with that id by a new one built as AddTimerTask would;
    /// it keeps the id. False when there is none.
    bool RepTimerTask(int id, float delayTime, engine::Action action, TimeType timeType, int num);
    /// A task due `delayTime` frames from now, called `num` times. Returns its id.
    int AddFrameTimerTask(int delayTime, engine::Action action, int num);
    bool DelFrameTimerTask(int id);
    bool RepFrameTimerTask(int id, int delayTime, engine::Action action, int num);

protected:
    void Start() override;
    void Update() override;

private:
    int GetTID();
    void ReleaseTID(int id);

    inline static engine::Ref<TimeSys> instance;
    inline static std::mutex lock;
};

}  // namespace game
