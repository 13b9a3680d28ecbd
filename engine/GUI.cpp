/*
 * Records immediate-mode GUI controls instead of drawing them, and answers them from a script.
 * Each control builds a GUICall, takes a matching scripted answer if it is a button or toggle, and
 * appends the call to one shared list. RunPass empties that list, publishes the frame's mouse
 * event and calls OnGUI on the registered behaviours, which add themselves on construction and
 * leave on destruction. Answers scripted before a pass wait in the shared state until a matching
 * control takes them or Reset drops them.
 */
#include "engine/GUI.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/LiveList.h"
#include "engine/Player.h"
#include "engine/World.h"

namespace engine {
namespace {

// Shared by the controls, the scripting calls and RunPass. Presses, toggles and drags are queues:
// the earliest matching entry is used first and then removed.
struct GuiState {
    std::vector<GUICall> calls;
    std::vector<std::string> presses;
    std::vector<std::pair<std::string, bool>> toggles;
    std::vector<std::pair<int, glm::vec2>> drags;
    // The window being drawn (-1: none) and where a drag moved it.
    int window = -1;
    // Carries a position from DragWindow, called inside the window function, back to the Window
    // call that is running it.
    std::optional<glm::vec2> dragged;
    // The event of the running pass.
    std::optional<GUIEvent> event;
};

GuiState& State() {
    static GuiState state;
    return state;
}

// Kept apart from GuiState so that GUI::Reset does not unregister behaviours that still exist.
LiveList<GUIBehaviour>& Live() {
    static LiveList<GUIBehaviour> list;
    return list;
}

// The pass and the reset are hooked once, by the first GUI behaviour.
void HookPass() {
    // The initialiser of a function-local static runs only once, so later constructors add no
    // further hooks.
    static const bool hooked = [] {
        Player::AddHook(Player::Phase::EndOfFrame, [] { GUI::RunPass(); });
        Player::AddResetHook([] { GUI::Reset(); });
        return true;
    }();
    (void)hooked;
}

// Multiplies channel by channel: an alpha of 0.5 in both colours gives 0.25. backgroundColor is
// not part of it.
glm::vec4 Tint() {
    return GUI::color * GUI::contentColor;
}

// The last option of a kind wins: width 100, height 20, width 50 gives 50 by 20. A size not asked
// for keeps Rect's default.
Rect LayoutRect(const GUILayout::Options& options) {
    Rect rect;
    for (const GUILayoutOption& o : options) {
        if (o.kind == GUILayoutOption::Kind::Width) rect.width = o.value;
        if (o.kind == GUILayoutOption::Kind::Height) rect.height = o.value;
    }
    return rect;
}

// Leaves value and window at their defaults; buttons and toggles fill in the value, and Record
// sets the window.
GUICall Call(GUICallKind kind, const Rect& rect, std::string text, GUIStyle style) {
    GUICall call;
    call.kind = kind;
    call.rect = rect;
    call.text = std::move(text);
    call.colour = Tint();
    call.style = std::move(style);
    return call;
}

}  // namespace

void GUI::Record(GUICall call) {
    GuiState& state = State();
    call.window = state.window;
    state.calls.push_back(std::move(call));
}

// Compares the whole text and uses up one entry per match, so two scripted presses of the same
// text answer two draws.
bool GUI::TakePress(const std::string& text) {
    auto& presses = State().presses;
    auto it = std::find(presses.begin(), presses.end(), text);
    if (it == presses.end()) return false;
    presses.erase(it);
    return true;
}

// Without a scripted entry the caller's own value comes back unchanged. Scripting true and then
// false for one text answers the next two draws in that order.
bool GUI::TakeToggle(const std::string& text, bool value) {
    auto& toggles = State().toggles;
    auto it = std::find_if(toggles.begin(), toggles.end(), [&](const auto& t) { return t.first == text; });
    if (it == toggles.end()) return value;
    const bool answer = it->second;
    toggles.erase(it);
    return answer;
}

Rect GUI::Window(int id, const Rect& rect, const WindowFunction& fn, const std::string& title) {
    GuiState& state = State();
    Record(Call(GUICallKind::Window, rect, title, GUIStyle("window")));
    // Record has just stamped the enclosing window's id, so the window's own id is put in its
    // place. This must directly follow Record, while the call is still the last one.
    state.calls.back().window = id;
    // Remembered so that controls drawn after a nested window are tagged with the enclosing window
    // again.
    const int outer = state.window;
    state.window = id;
    state.dragged.reset();
    if (fn) fn(id);
    // Only the position can change. A window at (10,10) sized 200 by 100 and dragged to (50,60)
    // returns (50,60), still 200 by 100.
    Rect result = rect;
    if (state.dragged) {
        result.x = state.dragged->x;
        result.y = state.dragged->y;
    }
    state.dragged.reset();
    state.window = outer;
    return result;
}

void GUI::DragWindow(const Rect& strip) {
    GuiState& state = State();
    Record(Call(GUICallKind::DragWindow, strip, {}, GUIStyle()));
    auto it =
        std::find_if(state.drags.begin(), state.drags.end(), [&](const auto& d) { return d.first == state.window; });
    // The strip is recorded above in any case, but outside a window, or with no drag waiting for
    // this id, nothing moves.
    if (state.window < 0 || it == state.drags.end()) return;
    state.dragged = it->second;
    state.drags.erase(it);
}

bool GUI::Button(const Rect& rect, const std::string& text) {
    return Button(rect, text, GUIStyle("button"));
}

bool GUI::Button(const Rect& rect, const std::string& text, const GUIStyle& style) {
    GUICall call = Call(GUICallKind::Button, rect, text, style);
    call.value = TakePress(text);
    // Copied out before the call is moved into the record.
    const bool pressed = call.value;
    Record(std::move(call));
    return pressed;
}

bool GUI::Toggle(const Rect& rect, bool value, const std::string& text) {
    GUICall call = Call(GUICallKind::Toggle, rect, text, GUIStyle("toggle"));
    call.value = TakeToggle(text, value);
    const bool answer = call.value;
    Record(std::move(call));
    return answer;
}

void GUI::Label(const Rect& rect, const std::string& text) {
    Label(rect, text, GUIStyle("label"));
}

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    Record(Call(GUICallKind::Label, rect, text, style));
}

void GUI::Box(const Rect& rect, const std::string& text) {
    Record(Call(GUICallKind::Box, rect, text, GUIStyle("box")));
}

// Refers to the live list: the next pass or ClearCalls empties it, so copy what must last longer.
const std::vector<GUICall>& GUI::Calls() {
    return State().calls;
}

void GUI::ClearCalls() {
    State().calls.clear();
}

void GUI::PressButton(std::string text) {
    State().presses.push_back(std::move(text));
}

void GUI::SetToggle(std::string text, bool value) {
    State().toggles.emplace_back(std::move(text), value);
}

void GUI::DragWindowTo(int id, glm::vec2 position) {
    State().drags.emplace_back(id, position);
}

// The frame's press or release of the first mouse button, else a repaint.
GUIEvent FrameEvent() {
    const glm::vec3 p = Input::mousePosition();
    GUIEvent e;
    // Input measures y from the bottom and the GUI from the top: on a screen 1080 high, an input y
    // of 1000 becomes 80.
    e.mousePosition = {p.x, static_cast<float>(Screen::height) - p.y};
    // If the button went down and up in the same frame, the press wins and no MouseUp is reported.
    if (Input::GetMouseButtonDown(0))
        e.type = GUIEvent::EventType::MouseDown;
    else if (Input::GetMouseButtonUp(0))
        e.type = GUIEvent::EventType::MouseUp;
    return e;
}

// Points into the shared state, so the pointer must not be kept beyond the running pass.
const GUIEvent* GUIEvent::current() {
    const std::optional<GUIEvent>& event = State().event;
    return event ? &*event : nullptr;
}

void GUI::RunPass() {
    GuiState& state = State();
    // Cleared at the start, not the end, so the calls can be read between passes.
    state.calls.clear();
    state.window = -1;
    state.event = FrameEvent();
    Live().ForEach([](GUIBehaviour& b) {
        if (!b.HasStarted() || !b.isActiveAndEnabled()) return;
        World::SafeCall(b, "OnGUI", [&] { b.OnGUI(); });
        // Window restores the id only when its function returns normally. If an exception ended
        // OnGUI inside a window, the next behaviour's controls would otherwise carry that window's
        // id.
        State().window = -1;
    });
    // Makes GUIEvent::current() return null again until the next pass.
    State().event.reset();
}

void GUI::Reset() {
    State() = GuiState{};
    // The colours are static members of GUI rather than part of GuiState, so they need their own
    // reset.
    color = contentColor = backgroundColor = glm::vec4(1.0f);
}

bool GUILayout::Button(const std::string& text, const Options& options) {
    GUICall call = Call(GUICallKind::Button, LayoutRect(options), text, GUIStyle("button"));
    // Draws on the same queue as GUI::Button, so a scripted press goes to whichever of the two
    // draws that text first.
    call.value = GUI::TakePress(text);
    const bool pressed = call.value;
    GUI::Record(std::move(call));
    return pressed;
}

bool GUILayout::Toggle(bool value, const std::string& text, const Options& options) {
    GUICall call = Call(GUICallKind::Toggle, LayoutRect(options), text, GUIStyle("toggle"));
    call.value = GUI::TakeToggle(text, value);
    const bool answer = call.value;
    GUI::Record(std::move(call));
    return answer;
}

void GUILayout::Label(const std::string& text, const Options& options) {
    GUI::Record(Call(GUICallKind::Label, LayoutRect(options), text, GUIStyle("label")));
}

void GUILayout::Box(const std::string& text, const Options& options) {
    GUI::Record(Call(GUICallKind::Box, LayoutRect(options), text, GUIStyle("box")));
}

void GUILayout::BeginHorizontal(const Options& options) {
    GUI::Record(Call(GUICallKind::BeginHorizontal, LayoutRect(options), {}, GUIStyle()));
}

void GUILayout::EndHorizontal() {
    GUI::Record(Call(GUICallKind::EndHorizontal, {}, {}, GUIStyle()));
}

void GUILayout::BeginVertical(const Options& options) {
    GUI::Record(Call(GUICallKind::BeginVertical, LayoutRect(options), {}, GUIStyle()));
}

void GUILayout::BeginVertical(const GUIStyle& style, const Options& options) {
    GUI::Record(Call(GUICallKind::BeginVertical, LayoutRect(options), {}, style));
}

void GUILayout::EndVertical() {
    GUI::Record(Call(GUICallKind::EndVertical, {}, {}, GUIStyle()));
}

glm::vec2 GUILayout::BeginScrollView(glm::vec2 scrollPosition, const GUIStyle& style, const Options& options) {
    GUI::Record(Call(GUICallKind::BeginScrollView, LayoutRect(options), {}, style));
    // No scrolling is simulated; the caller gets its own position back.
    return scrollPosition;
}

void GUILayout::EndScrollView() {
    GUI::Record(Call(GUICallKind::EndScrollView, {}, {}, GUIStyle()));
}

void GUILayout::FlexibleSpace() {
    GUI::Record(Call(GUICallKind::FlexibleSpace, {}, {}, GUIStyle()));
}

GUIBehaviour::GUIBehaviour() {
    HookPass();
    Live().Add(this);
}

// A copy is a separate object and must register itself, which a defaulted copy constructor would
// not do.
GUIBehaviour::GUIBehaviour(const GUIBehaviour& other) : MonoBehaviour(other) {
    HookPass();
    Live().Add(this);
}

GUIBehaviour::~GUIBehaviour() {
    // Keeps later passes from calling OnGUI on a destroyed behaviour.
    Live().Remove(this);
}

}  // namespace engine
