/*
 * Polls mouse button 0 in a PostUpdate hook and passes its presses and releases to the active GUI
 * handlers. The event is reachable through one file-level pointer that is set only while Dispatch
 * runs.
 */
#include "engine/GUIEvent.h"

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/World.h"

namespace engine {
namespace {

const GUIEvent* currentEvent = nullptr;

// Turns the frame's presses and releases of the first mouse button into events.
void DispatchMouse() {
    const glm::vec3 p = Input::mousePosition();
    // Input measures y from the bottom edge: at height 1080, y = 1000 becomes 80.
    const glm::vec2 gui{p.x, static_cast<float>(Screen::height) - p.y};
    if (Input::GetMouseButtonDown(0)) GUIEvent::Dispatch({GUIEvent::EventType::MouseDown, gui, 0});
    if (Input::GetMouseButtonUp(0)) GUIEvent::Dispatch({GUIEvent::EventType::MouseUp, gui, 0});
}

}  // namespace

GUIHandler::GUIHandler() {
    static const bool hooked = [] {
        Player::AddHook(Player::Phase::PostUpdate, [] { DispatchMouse(); });
        return true;
    }();
    (void)hooked;
}

const GUIEvent* GUIEvent::current() {
    return currentEvent;
}

void GUIEvent::Dispatch(const GUIEvent& e) {
    const GUIEvent* outer = currentEvent;
    currentEvent = &e;
    World::Get().ForEachActive("OnGUI", Behaviour::kNotAFrameHook, [](Behaviour& b) {
        if (auto* handler = dynamic_cast<GUIHandler*>(&b)) handler->OnGUI();
    });
    // Restoring the outer event instead of null lets OnGUI dispatch another event and still read
    // its own afterwards.
    currentEvent = outer;
}

}  // namespace engine
