/*
 * Turns a held press into repeated pressAction calls and reports the release. Awake hooks OnPress
 * and OnRelease to the element's trigger; they switch the hold on and off, and Update makes the
 * timed calls while it lasts. Setting available to false stops the repeats and also swallows the
 * next release, which sets it back to true.
 */
#include "ui/PressGapEvent.h"

#include "engine/EventTrigger.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace game {

void PressGapEvent::Awake() {
    engine::EventTrigger* trigger = GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = gameObject()->AddComponent<engine::EventTrigger>();
    using Listener = engine::Event<engine::PointerEventData*>::Listener;
    engine::EventTrigger::Entry down{engine::EventTriggerType::PointerDown, {}};
    down.callback.AddListener(Listener::Bind(this, &PressGapEvent::OnPress));
    engine::EventTrigger::Entry up{engine::EventTriggerType::PointerUp, {}};
    up.callback.AddListener(Listener::Bind(this, &PressGapEvent::OnRelease));
    trigger->triggers.push_back(std::move(down));
    trigger->triggers.push_back(std::move(up));
    available = true;
}

void PressGapEvent::OnPress(engine::PointerEventData*) {
    m_pressed = true;
    // With a gap of 0.5, a press at 10.0 s first fires at about 10.5 s; without startDelay the
    // far-past time makes the gap count as elapsed.
    m_lastTime = startDelay ? engine::Time::realtimeSinceStartup() : -999.0f;
}

void PressGapEvent::OnRelease(engine::PointerEventData*) {
    m_pressed = false;
    if (!available) {
        available = true;
        return;
    }
    const engine::Action release = releaseAction;
    if (release) release();
}

void PressGapEvent::Update() {
    if (!available || !m_pressed) return;
    const float now = engine::Time::realtimeSinceStartup();
    // The gap runs from the last call made, so a slow frame gives one call and no catch-up.
    if (now - m_lastTime < gap) return;
    m_lastTime = now;
    const engine::Action press = pressAction;
    if (press) press();
}

void PressGapEvent::OnDisable() {
    m_pressed = false;
}

}  // namespace game
