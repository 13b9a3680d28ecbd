#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Small helpers of the scroll lists.
class UIUtils {
public:
    /// Shows or hides `obj`; nothing for a null one.
    static void SetActive(engine::GameObject* obj, bool isActive);
};

}  // namespace game
