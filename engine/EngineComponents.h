#pragma once

namespace engine {

/// Registers the engine's own component types under their names, so scene
/// and template files can use them, and the engine's resource loaders.
/// Idempotent.
void RegisterEngineComponents();

}  // namespace engine
