#pragma once

#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Named repeating timers, each on a pooled scene object "LTimer_" + id, for
/// the sound manager and the scripts. Main thread only.
class LTimer : public engine::MonoBehaviour {
public:
    /// Every timer object made so far; idle ones are parked inactive. Objects a
    /// scene change destroyed read empty and are dropped at the next Invoke.
    inline static std::vector<engine::Ref<engine::GameObject>> pool;

    engine::Action action;
    float delay = 0.0f;
    float interval = 0.0f;
    /// Below 0: forever; 0: once; above 0: that many calls.
    float loopTimes = 0.0f;

    /// Calls `action` after `delay` seconds, then every `interval` as `loopTimes`
    /// says, on the timer object of `loopID` (reused while it runs, else taken
    /// from the pool or made). The object goes back to the pool when done.
    static void Invoke(engine::Action action, float delay, float interval, float loopTimes, const std::string& loopID);
    /// Stops the running timer of `loopID` and parks its object; nothing for an empty or unknown id.
    static void InvokeCancel(const std::string& loopID);

private:
    engine::Routine Run();
    void CallAction();
    void Finish();
};

}  // namespace game
