#pragma once

#include <vector>

#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Two replaceable delayed-call slots on an object kept across scenes.
/// Main thread only.
class MonoStub : public engine::MonoBehaviour {
public:
    /// The instance, made on first use on a new object. Never null.
    static MonoStub* Ins();

    engine::Action callback1;
    float delayTime1 = 0.0f;
    engine::Action callback2;
    float delayTime2 = 0.0f;

    /// Stores the slot and starts "WaitCall1": after `time` it calls `callback1` as stored then.
    void DelayCall1(float time, engine::Action action);
    /// Stops every running "WaitCall1".
    void StopCall1();
    void DelayCall2(float time, engine::Action action);
    void StopCall2();
    /// A routine (not started) that waits `time` × the time scale, then calls `action`.
    static engine::Routine WaitForTime(float time, engine::Action action);

protected:
    void Awake() override;

private:
    engine::Routine WaitCall(engine::Action MonoStub::*callback, float delayTime);
    void StartWait(std::vector<engine::Coroutine>& running, engine::Action MonoStub::*callback, float delayTime);
    void StopWaits(std::vector<engine::Coroutine>& running);

    std::vector<engine::Coroutine> waitCall1;
    std::vector<engine::Coroutine> waitCall2;
    inline static engine::Ref<MonoStub> instance;
};

}  // namespace game
