/*
 * Routes click and press through Trigger, which calls the Lua function and starts one lock-out
 * shared by both, so a press that ran its function also blocks a click within the interval.
 */
#include "ui/LButton.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ui/LButtonEffect.h"
#include "ui/LuaMethodCall.h"

namespace game {

engine::RectTransform* LButton::rectTransform() const {
    return engine::RectTransform::Of(gameObject());
}

LButtonEffect* LButton::Effect() {
    if (!buttonEffect) buttonEffect = GetComponent<LButtonEffect>();
    return buttonEffect.Get();
}

void LButton::Trigger(const engine::lua::LuaRef& fn) {
    if (!isActiveAndEnabled() || canTouchTimer > 0.0f) return;
    // The Lua call may destroy this button; the reference tells so before a member is touched
    // again.
    const engine::Ref<LButton> alive(this);
    if (fn) {
        LuaMethodCall(fn, self, {param});
        if (!alive) return;
        canTouchTimer = canTriggerInterval;
    }
    if (LButtonEffect* effect = Effect(); effect && canTouchTimer > 0.0f) effect->SetEnabled(false);
}

void LButton::OnPointerClick(engine::PointerEventData&) {
    Trigger(onClick);
}
void LButton::OnPointerDown(engine::PointerEventData&) {
    Trigger(onDown);
}

void LButton::OnEnable() {
    // Switching the button off and on ends a running lock-out early.
    canTouchTimer = 0.0f;
    if (LButtonEffect* effect = Effect()) effect->SetEnabled(true);
}

void LButton::Update() {
    if (canTouchTimer <= 0.0f) return;
    canTouchTimer -= engine::Time::deltaTime();
    // With an interval of 1 and frames of 0.25 s, the fourth update gets past this line.
    if (canTouchTimer > 0.0f) return;
    if (LButtonEffect* effect = Effect(); effect && enabled()) effect->SetEnabled(true);
}

}  // namespace game
