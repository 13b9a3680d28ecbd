#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An immediate-mode GUI event (the engine's numbers for the kinds the game reads).
struct GUIEvent {
    enum class EventType { MouseDown = 0, MouseUp = 1, MouseDrag = 3 };

    EventType type = EventType::MouseDown;
    /// In GUI space: pixels from the screen's top-left corner.
    glm::vec2 mousePosition{0.0f};
    int button = 0;

    /// The event being handed out, or null outside an OnGUI call.
    static const GUIEvent* current();
    /// Hands `e` to every started, active and enabled GUIHandler (tests; the
    /// frame loop does it for mouse presses and releases of button 0).
    static void Dispatch(const GUIEvent& e);
};

/// Implemented by a behaviour that wants immediate-mode GUI events; it reads
/// GUIEvent::current() in OnGUI. Events are handed out after the animation
/// step, one OnGUI call per event.
class GUIHandler {
public:
    virtual void OnGUI() = 0;

protected:
    /// The first handler made starts the frame loop's hand-out of mouse events.
    GUIHandler();
    GUIHandler(const GUIHandler&) : GUIHandler() {}
    GUIHandler& operator=(const GUIHandler&) = default;
    ~GUIHandler() = default;
};

}  // namespace engine
