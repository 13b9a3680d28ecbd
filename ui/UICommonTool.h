#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

/// Null-safe active switches and component lookup for Lua.
class UICommonTool {
public:
    /// Switches the object only when its own flag differs; nothing for none.
    static void SetNodeActive(engine::GameObject* go, bool active);
    /// False for none; else active in the hierarchy (`inHierarchy`) or its own flag.
    static bool IsActive(const engine::GameObject* go, bool inHierarchy);
    /// The component registered under `typeName` on the same object, or null.
    static engine::Component* GetComponent(const engine::Component* component, const std::string& typeName);
};

}  // namespace game
