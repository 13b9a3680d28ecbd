#pragma once

namespace game {

/// Registers every component type scene and template files may name, the
/// Lua lists of the folders above the core, and the services the core calls
/// in the board and the SDK. Once per process, before the boot scene loads.
void RegisterPlayerTypes();

}  // namespace game
