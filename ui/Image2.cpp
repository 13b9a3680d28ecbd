/*
 * Reflects vertices in place about the rectangle's centre, treating the two axes independently.
 */
#include "ui/Image2.h"

namespace game {

void MirrorMesh(engine::UIMesh& mesh, const engine::Rect& rect, bool horizontal, bool vertical) {
    if (!horizontal && !vertical) return;
    const float cx = rect.x + rect.width * 0.5f;
    const float cy = rect.y + rect.height * 0.5f;
    for (engine::UIVertex& v : mesh) {
        // With a centre of 60, a vertex at 20 moves to 100.
        if (horizontal) v.position.x = 2.0f * cx - v.position.x;
        if (vertical) v.position.y = 2.0f * cy - v.position.y;
    }
}

}  // namespace game
