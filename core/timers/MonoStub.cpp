/*
 * Offers two delayed-call slots on one lazily made object that survives scene changes. Each
 * DelayCall stores its action in a member and starts a coroutine that reads that member when the
 * wait ends. Running waits are kept per slot, so stopping one slot leaves the other alone.
 */
#include "core/timers/MonoStub.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace game {

MonoStub* MonoStub::Ins() {
    if (MonoStub* known = instance.Get()) return known;
    MonoStub* created = engine::GameObject::Create()->AddComponent<MonoStub>();
    instance = created;
    return created;
}

void MonoStub::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void MonoStub::DelayCall1(float time, engine::Action action) {
    delayTime1 = time;
    callback1 = std::move(action);
    StartWait(waitCall1, &MonoStub::callback1, delayTime1);
}

void MonoStub::StopCall1() {
    // Only the waits end; callback1 stays stored.
    StopWaits(waitCall1);
}

void MonoStub::DelayCall2(float time, engine::Action action) {
    delayTime2 = time;
    callback2 = std::move(action);
    StartWait(waitCall2, &MonoStub::callback2, delayTime2);
}

void MonoStub::StopCall2() {
    StopWaits(waitCall2);
}

void MonoStub::StartWait(std::vector<engine::Coroutine>& running, engine::Action MonoStub::*callback, float delayTime) {
    engine::Coroutines& routines = engine::World::Get().Routines();
    // Handles of finished waits are dropped here, which keeps the list from growing with every
    // call.
    std::erase_if(running, [&routines](engine::Coroutine c) { return !routines.IsRunning(c); });
    if (engine::Coroutine started = StartCoroutine(WaitCall(callback, delayTime))) running.push_back(started);
}

void MonoStub::StopWaits(std::vector<engine::Coroutine>& running) {
    for (engine::Coroutine c : running) StopCoroutine(c);
    running.clear();
}

// Pointing at the member rather than copying the action lets a later DelayCall change what an
// earlier wait calls.
engine::Routine MonoStub::WaitCall(engine::Action MonoStub::*callback, float delayTime) {
    co_await engine::WaitForSeconds{delayTime};
    // The slot as stored now, not as it was when the wait began.
    engine::Action call = this->*callback;
    if (call) call();
}

engine::Routine MonoStub::WaitForTime(float time, engine::Action action) {
    // The factor cancels the time scale: at scale 2, a time of 3 waits 6 game seconds, which pass
    // in 3 real ones. The scale is read once, as the wait begins.
    co_await engine::WaitForSeconds{time * engine::Time::timeScale()};
    if (action) action();
}

}  // namespace game
