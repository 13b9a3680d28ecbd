#pragma once

namespace game {

/// Registers the avatar's component types so scenes and templates can name them.
void RegisterAvatarComponents();

/// Puts the avatar's answer to the render-quality code in place (fur layer
/// counts go to every fur-shell controller); the player's start-up calls it.
void InstallAvatarRenderHook();

/// Adds the fur pass to the renderer data's features (once a run).
void AddFurRenderFeature();

}  // namespace game
