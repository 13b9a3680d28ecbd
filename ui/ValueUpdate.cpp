/*
 * Eases one number over time and then removes its own object. Value stores the inputs and sets the
 * tween, which arms Update; Update counts down the delay, reports eased values, and at the end
 * sends the exact target, the finish callback and the destruction, in that order.
 */
#include "ui/ValueUpdate.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace game {

void ValueUpdate::Value(float startDelay, float startValue, float target, float time, int method,
                        engine::Delegate<void(float)> updateEvent, engine::Action finishEvent) {
    delay = startDelay;
    t = 0.0f;
    d = time;
    b = startValue;
    c = target - startValue;
    toValue = target;
    UpdateEvent = std::move(updateEvent);
    FinishEvent = std::move(finishEvent);
    tween = &BTween::Of(method);
}

void ValueUpdate::Destroy() {
    engine::Destroy(gameObject());
}

void ValueUpdate::Update() {
    if (!tween) return;
    if (delay > 0.0f) {
        delay -= engine::Time::deltaTime();
        return;
    }
    // A callback may destroy this component, so the reference is tested again before members are
    // touched.
    const engine::Ref<ValueUpdate> self(this);
    // A duration of 0 has no eased values (the equations divide by it): it
    // reports the target at once.
    if (d > 0.0f && UpdateEvent) {
        UpdateEvent(static_cast<float>(tween->Ease(t, b, c, d)));
        if (!self) return;
    }
    if (d > 0.0f && t < d) {
        t += engine::Time::deltaTime();
        return;
    }
    tween = nullptr;
    // Local copies keep the callbacks alive even if OnDestroy clears the members while one is
    // running.
    const engine::Delegate<void(float)> update = UpdateEvent;
    const engine::Action finish = FinishEvent;
    if (update) update(toValue);
    if (self && finish) finish();
    if (self) Destroy();
}

void ValueUpdate::OnDestroy() {
    UpdateEvent = {};
    FinishEvent = {};
}

}  // namespace game
