/*
 * Blocks repeated clicks for a while, measured in real time so that a paused or slowed game clock
 * does not stretch the wait. The time of the last accepted click is the one piece of state; both
 * the click and a later enabling work out the end of the wait from it.
 */
#include "ui/ButtonCD.h"

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Time.h"

namespace game {

void ButtonCD::Awake() {
    mButton = GetComponent<engine::Button>();
    if (engine::Button* button = mButton.Get())
        button->onClick.AddListener(engine::Action::Bind(this, &ButtonCD::OnClick));
}

void ButtonCD::SetButtonOn(bool on) {
    engine::Button* button = mButton.Get();
    if (!button) return;
    button->SetEnabled(on);
    if (!isChangeColor) return;
    const glm::vec4 tint = on ? glm::vec4(1.0f) : glm::vec4(0.78f, 0.78f, 0.78f, 1.0f);
    for (engine::Graphic* graphic : gameObject()->GetComponentsInChildren<engine::Graphic>()) graphic->color = tint;
}

void ButtonCD::OnClick() {
    const float now = engine::Time::realtimeSinceStartup();
    // The start value of -1e9 lets the first click through.
    if (now - mClickTime < CD) return;
    mClickTime = now;
    SetButtonOn(false);
    StartCoroutine(TurnOnAt(now + CD));
}

// Works out what is left of the wait instead of counting on an earlier coroutine: after a click at
// 5.0 with CD 0.1, enabling at 5.04 keeps the button off until 5.1.
void ButtonCD::OnEnable() {
    const float until = mClickTime + CD;
    if (engine::Time::realtimeSinceStartup() < until) {
        SetButtonOn(false);
        StartCoroutine(TurnOnAt(until));
    } else {
        SetButtonOn(true);
    }
}

engine::Routine ButtonCD::TurnOnAt(float realTime) {
    const auto due = [realTime] { return engine::Time::realtimeSinceStartup() >= realTime; };
    co_await engine::WaitUntil{due};
    SetButtonOn(true);
}

}  // namespace game
