/*
 * Runs named repeating calls as coroutines on scene objects that are recycled through a pool.
 * Invoke looks for an active object with the timer's name, then a parked one, then makes one; it
 * fills the component's fields and starts Run. The active flag is the whole bookkeeping: active
 * means in use, inactive means free.
 */
#include "core/timers/LTimer.h"

#include <algorithm>

#include "engine/World.h"

namespace game {
namespace {

std::string TimerName(const std::string& loopID) {
    return "LTimer_" + loopID;
}

// By exact name: an id may hold '/', which GameObject::Find reads as a path.
engine::GameObject* FindActive(const std::string& name) {
    for (const auto& object : engine::World::Get().Objects()) {
        if (!object || object->IsTemplate() || object->IsDestroying() || !object->activeInHierarchy()) continue;
        if (object->name == name) return object.get();
    }
    return nullptr;
}

engine::GameObject* TakeParked() {
    // Dropping dead references first lets the loop below use each entry without a null check.
    std::erase_if(LTimer::pool, [](const engine::Ref<engine::GameObject>& ref) { return !ref || ref->IsDestroying(); });
    for (const engine::Ref<engine::GameObject>& ref : LTimer::pool) {
        if (ref->activeSelf()) continue;
        // Activation claims the object: the next search of the pool passes over it, and FindActive
        // can see it.
        ref->SetActive(true);
        return ref.Get();
    }
    return nullptr;
}

}  // namespace

void LTimer::Invoke(engine::Action action, float delay, float interval, float loopTimes, const std::string& loopID) {
    const std::string name = TimerName(loopID);
    engine::GameObject* go = FindActive(name);
    if (!go) go = TakeParked();
    if (!go) {
        go = engine::GameObject::Create(name);
        pool.emplace_back(go);
    }
    // A pooled object still bears the name of its previous id; without the new name neither a
    // later Invoke nor InvokeCancel would find it.
    go->name = name;
    LTimer* timer = go->GetComponent<LTimer>();
    if (!timer) timer = go->AddComponent<LTimer>();

    // Run takes its timing from these fields, so they are filled before the coroutine starts.
    timer->action = std::move(action);
    timer->delay = delay;
    timer->interval = interval;
    timer->loopTimes = loopTimes;
    timer->StartCoroutine(timer->Run());
}

void LTimer::InvokeCancel(const std::string& loopID) {
    if (loopID.empty()) return;
    engine::GameObject* go = FindActive(TimerName(loopID));
    if (!go) return;
    // With the action cleared, CallAction does nothing, and whatever the action captured is let go
    // while the object sits in the pool.
    if (LTimer* timer = go->GetComponent<LTimer>()) timer->action = nullptr;
    go->SetActive(false);
}

engine::Routine LTimer::Run() {
    co_await engine::WaitForSeconds{delay};
    if (loopTimes < 0.0f) {
        for (;;) {
            CallAction();
            co_await engine::WaitForSeconds{interval};
        }
    }
    if (loopTimes == 0.0f) {
        CallAction();
    } else {
        // A fraction rounds the count up: 2.5 gives three calls. The interval is also waited after
        // the last call, so delay 1, interval 2 and three calls fire at 1, 3 and 5 seconds, and
        // the object is parked at 7.
        for (int i = 0; static_cast<float>(i) < loopTimes; ++i) {
            CallAction();
            co_await engine::WaitForSeconds{interval};
        }
    }
    Finish();
}

void LTimer::CallAction() {
    if (!action) return;
    // A copy: the action may re-invoke this timer and replace itself.
    engine::Action call = action;
    // A failing call is logged and the loop keeps its schedule.
    engine::World::SafeCall(*this, "LTimer action", [&call] { call(); });
}

void LTimer::Finish() {
    action = nullptr;
    gameObject()->SetActive(false);
}

}  // namespace game
