#pragma once

#include "engine/Delegate.h"
#include "engine/Toggle.h"

namespace game {

/// Binds a Lua function to a toggle's value change.
class ToggleExtend {
public:
    /// Removes every listener of the toggle's value change and adds `fn`
    /// (called with the new value); nothing for no toggle.
    static void OnValueChanged(engine::Toggle* toggle, engine::Delegate<void(bool)> fn);
};

}  // namespace game
