#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Rect.h"

namespace engine {

struct GUIStyleState {
    glm::vec4 textColor{0.0f, 0.0f, 0.0f, 1.0f};
};

/// How an immediate-mode control looks: a named skin style with its font
/// size and text colour (0: the skin's size).
struct GUIStyle {
    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;
    int fontSize = 0;
    GUIStyleState normal;
};

/// A size asked of a layout control.
struct GUILayoutOption {
    enum class Kind { Width, Height };
    Kind kind = Kind::Width;
    float value = 0.0f;
};

enum class GUICallKind {
    Window,
    DragWindow,
    Button,
    Toggle,
    Label,
    Box,
    BeginHorizontal,
    EndHorizontal,
    BeginVertical,
    EndVertical,
    BeginScrollView,
    EndScrollView,
    FlexibleSpace,
};

/// One recorded control. A layout control's rect holds the sizes its options
/// asked for (position 0, 0); `window` is the id of the window drawing it (-1
/// outside windows); `value` is what a button or toggle answered.
struct GUICall {
    GUICallKind kind = GUICallKind::Label;
    Rect rect;
    std::string text;
    /// GUI::color times GUI::contentColor when the call was made.
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    GUIStyle style;
    bool value = false;
    int window = -1;
};

/// The event a GUI pass handles: the frame's press or release of the first
/// mouse button, else a repaint (the engine's numbers).
struct GUIEvent {
    enum class EventType { MouseDown = 0, MouseUp = 1, MouseDrag = 3, Repaint = 7 };

    EventType type = EventType::Repaint;
    /// In GUI space: pixels from the screen's top-left corner.
    glm::vec2 mousePosition{0.0f};
    int button = 0;

    /// The event of the running pass, or null outside one.
    static const GUIEvent* current();
};

/// The immediate-mode GUI (headless: every call is recorded instead of drawn).
/// A button answers true only when a test pressed it with PressButton; a
/// toggle answers its value unless a test set it with SetToggle. Main thread
/// only.
class GUI {
public:
    inline static glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    inline static glm::vec4 contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    inline static glm::vec4 backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};

    using WindowFunction = std::function<void(int id)>;
    /// Draws window `id` (its contents by `fn`); returns its place and size,
    /// moved when a test dragged it and the window called DragWindow.
    static Rect Window(int id, const Rect& rect, const WindowFunction& fn, const std::string& title);
    /// Inside a window: the strip by which it can be dragged.
    static void DragWindow(const Rect& strip);
    static bool Button(const Rect& rect, const std::string& text);
    static bool Button(const Rect& rect, const std::string& text, const GUIStyle& style);
    static bool Toggle(const Rect& rect, bool value, const std::string& text);
    static void Label(const Rect& rect, const std::string& text);
    static void Label(const Rect& rect, const std::string& text, const GUIStyle& style);
    static void Box(const Rect& rect, const std::string& text);

    // What a test reads and scripts.
    /// The calls of the last GUI pass (and any made since).
    static const std::vector<GUICall>& Calls();
    static void ClearCalls();
    /// The next button drawn with exactly `text` answers true (once).
    static void PressButton(std::string text);
    /// The next toggle drawn with exactly `text` answers `value` (once).
    static void SetToggle(std::string text, bool value);
    /// The next pass of window `id` that calls DragWindow returns it moved to `position`.
    static void DragWindowTo(int id, glm::vec2 position);

    /// One GUI pass: the recorded calls are cleared, then OnGUI of every
    /// started, active and enabled GUI behaviour runs, with the frame's event
    /// in GUIEvent::current(). The frame loop runs it as the frame closes.
    static void RunPass();
    /// Forgets scripted answers, calls and colours (Player::Reset).
    static void Reset();

private:
    friend class GUILayout;
    static void Record(GUICall call);
    static bool TakePress(const std::string& text);
    static bool TakeToggle(const std::string& text, bool value);
};

/// The automatic-layout controls (headless: recorded like GUI's).
class GUILayout {
public:
    using Options = std::vector<GUILayoutOption>;
    static GUILayoutOption Width(float width) { return {GUILayoutOption::Kind::Width, width}; }
    static GUILayoutOption Height(float height) { return {GUILayoutOption::Kind::Height, height}; }

    static bool Button(const std::string& text, const Options& options = {});
    static bool Toggle(bool value, const std::string& text, const Options& options = {});
    static void Label(const std::string& text, const Options& options = {});
    static void Box(const std::string& text, const Options& options = {});
    static void BeginHorizontal(const Options& options = {});
    static void EndHorizontal();
    static void BeginVertical(const Options& options = {});
    static void BeginVertical(const GUIStyle& style, const Options& options = {});
    static void EndVertical();
    static glm::vec2 BeginScrollView(glm::vec2 scrollPosition, const GUIStyle& style, const Options& options = {});
    static void EndScrollView();
    static void FlexibleSpace();
};

/// A behaviour with a GUI pass: OnGUI runs once a frame, after its Start.
class GUIBehaviour : public MonoBehaviour {
public:
    GUIBehaviour();
    GUIBehaviour(const GUIBehaviour& other);
    ~GUIBehaviour() override;

protected:
    virtual void OnGUI() {}

private:
    friend class GUI;
};

}  // namespace engine
