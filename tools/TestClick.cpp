/*
 * Polls for a press each frame and logs the name of the first object that the event system's
 * raycast returns.
 */
#include "tools/TestClick.h"

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace game {

void TestClick::Awake() {
    camera_ = GetComponent<engine::Camera>();
}

void TestClick::Update() {
    using engine::Input;
    // Began is reported when the finger lands, so holding it down does not log again.
    const bool touchBegan = Input::touchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Began;
    if (!Input::GetMouseButtonDown(0) && !touchBegan) return;
    const glm::vec2 at = Input::touchCount() > 0 ? Input::GetTouch(0).position : glm::vec2(0.0f);
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(at);
    // The first hit is read below, so it must exist and carry an object.
    if (hits.empty() || !hits.front().gameObject) return;
    engine::Debug::Log("click obj " + hits.front().gameObject->name);
}

}  // namespace game
