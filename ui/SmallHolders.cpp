/*
 * Looks up the sprite renderer at start, only when a viewport camera is set.
 */
#include "ui/SmallHolders.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"

namespace game {

void SpriteAdapter::Start() {
    if (Viewport) m_Sprite = GetComponent<engine::SpriteRenderer>();
}

}  // namespace game
