/*
 * Raycasts again at the pointer's position and hands the event to the chosen targets among the
 * hits.
 */
#include "ui/EventPermeate.h"

#include <vector>

#include "engine/EventSystem.h"
#include "engine/ExecuteEvents.h"

namespace game {

// A hit on target lets the walk go on, while a hit on target1 ends it, so a target listed after
// target1 gets nothing.
template <class Handler>
void EventPermeate::PassEvent(engine::PointerEventData& eventData, void (Handler::*method)(engine::PointerEventData&)) {
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(eventData.position);
    for (const engine::RaycastResult& hit : hits) {
        engine::GameObject* go = hit.gameObject.Get();
        // Skipping null hits also keeps an unset target from matching.
        if (!go) continue;
        if (go == target.Get()) engine::ExecuteEvents::Execute(go, eventData, method);
        if (target1 && go == target1.Get()) {
            engine::ExecuteEvents::Execute(go, eventData, method);
            return;
        }
    }
}

void EventPermeate::OnPointerDown(engine::PointerEventData& eventData) {
    PassEvent(eventData, &engine::IPointerDownHandler::OnPointerDown);
}

void EventPermeate::OnPointerUp(engine::PointerEventData& eventData) {
    PassEvent(eventData, &engine::IPointerUpHandler::OnPointerUp);
}

void EventPermeate::OnPointerClick(engine::PointerEventData& eventData) {
    // The two calls raycast separately, so the click sees the scene as the submit handlers left
    // it.
    PassEvent(eventData, &engine::ISubmitHandler::OnSubmit);
    PassEvent(eventData, &engine::IPointerClickHandler::OnPointerClick);
}

}  // namespace game
