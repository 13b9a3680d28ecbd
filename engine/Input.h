#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class KeyCode { None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32 };

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// Keys, mouse buttons and touches as of the current frame. Tests (and the
/// player) inject them; a frame picks up what was injected before it began,
/// so "down" and "up" last exactly one frame.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();
    static int touchCount();
    /// The touch at `index`; a default touch when out of range.
    static Touch GetTouch(int index);
    inline static bool multiTouchEnabled = true;

    // Injection (applies from the next frame on).
    static void SetKey(KeyCode key, bool down);
    /// Down for one frame, then up.
    static void TapKey(KeyCode key);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(const glm::vec2& position);
    /// Touches for the next frame only.
    static void AddTouch(const Touch& touch);

    /// Frame loop: makes the injected state current.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
