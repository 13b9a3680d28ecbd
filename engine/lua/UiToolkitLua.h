#pragma once

namespace engine::lua {

class LuaState;

/// Registers the UI toolkit's classes the scripts see (graphics, canvas
/// groups, buttons, toggles, input fields, scroll views, pointer event data).
/// The UI framework's registration list calls it.
void RegisterUiToolkitLua(LuaState& lua);

}  // namespace engine::lua
