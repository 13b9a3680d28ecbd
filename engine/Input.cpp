/*
 * Buffers injected input and releases it frame by frame. Setters write to the "Next" fields;
 * BeginFrame, hooked to EarlyUpdate, makes them current and keeps the former keys and buttons as
 * "Prev". Queries read only the current and previous sets, so their answers hold steady for the
 * whole frame.
 */
#include "engine/Input.h"

#include <algorithm>
#include <set>

#include "engine/Player.h"

namespace engine {
namespace {

struct InputState {
    std::set<int> keysNext, keys, keysPrev;
    std::set<int> tapped;  // released again after one frame
    std::set<int> buttonsNext, buttons, buttonsPrev;
    glm::vec2 mouseNext{0.0f}, mouse{0.0f};
    std::vector<Touch> touchesNext, touches;
    bool hooked = false;
};

InputState& State() {
    static InputState state;
    if (!state.hooked) {
        // Set before the hooks are added, so a nested call to State would not add them twice.
        state.hooked = true;
        Player::AddHook(Player::Phase::EarlyUpdate, [] { Input::BeginFrame(); });
        Player::AddResetHook([] { Input::Reset(); });
    }
    return state;
}

bool Has(const std::set<int>& s, int v) {
    return s.count(v) != 0;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Has(State().keys, static_cast<int>(key));
}
// A key held during frames 5 to 7 is "down" in frame 5 and "up" in frame 8.
bool Input::GetKeyDown(KeyCode key) {
    const int k = static_cast<int>(key);
    return Has(State().keys, k) && !Has(State().keysPrev, k);
}
bool Input::GetKeyUp(KeyCode key) {
    const int k = static_cast<int>(key);
    return !Has(State().keys, k) && Has(State().keysPrev, k);
}
bool Input::GetMouseButton(int button) {
    return Has(State().buttons, button);
}
bool Input::GetMouseButtonDown(int button) {
    return Has(State().buttons, button) && !Has(State().buttonsPrev, button);
}
bool Input::GetMouseButtonUp(int button) {
    return !Has(State().buttons, button) && Has(State().buttonsPrev, button);
}
glm::vec3 Input::mousePosition() {
    return glm::vec3(State().mouse, 0.0f);
}
int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}

void Input::SetKey(KeyCode key, bool down) {
    if (down)
        State().keysNext.insert(static_cast<int>(key));
    else
        State().keysNext.erase(static_cast<int>(key));
}

// A tap also ends a press held through SetKey, because BeginFrame removes the key from keysNext
// either way.
void Input::TapKey(KeyCode key) {
    SetKey(key, true);
    State().tapped.insert(static_cast<int>(key));
}

// The set keeps just the latest state, so a press and release injected between two frames leaves
// no trace.
void Input::SetMouseButton(int button, bool down) {
    if (down)
        State().buttonsNext.insert(button);
    else
        State().buttonsNext.erase(button);
}

void Input::SetMousePosition(const glm::vec2& position) {
    State().mouseNext = position;
}

void Input::AddTouch(const Touch& touch) {
    State().touchesNext.push_back(touch);
}

void Input::BeginFrame() {
    InputState& s = State();
    // The old set must be saved before it is overwritten, or no key would ever count as newly
    // pressed.
    s.keysPrev = s.keys;
    s.keys = s.keysNext;
    // Runs after the copy: the tapped key stays in this frame's set and is missing from the next.
    for (int k : s.tapped) s.keysNext.erase(k);
    s.tapped.clear();
    s.buttonsPrev = s.buttons;
    s.buttons = s.buttonsNext;
    s.mouse = s.mouseNext;
    s.touches.swap(s.touchesNext);
    s.touchesNext.clear();
}

void Input::Reset() {
    InputState& s = State();
    // The hooks stay installed in the Player; clearing the flag would make the next State call add
    // them again.
    const bool hooked = s.hooked;
    s = InputState{};
    s.hooked = hooked;
}

}  // namespace engine
