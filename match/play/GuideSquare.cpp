/*
 * Draws the tutorial's outline around one cell by asking GuideManager which of the cells around it
 * are lit. Each of the four corners is settled on its own from its two side neighbours and its
 * diagonal one: they choose the sprite of the fixed part and whether an inner-corner piece is
 * cloned. The references to parts come from the prefab, are redirected when the object is cloned
 * and are dropped when it is destroyed.
 */
#include "match/play/GuideSquare.h"

#include <string>

#include "core/resources/ResManager.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"
#include "match/play/GuideManager.h"

namespace game {

namespace {

constexpr float kInnerCornerOffset = 0.645f;

// Zero counts as negative, so the result is never 0 and cannot collapse a position or scale built
// from it.
float Sign(float v) {
    return v > 0.0f ? 1.0f : -1.0f;
}

}  // namespace

void GuideSquare::SetSquareSprite(Square* square) {
    if (!square) return;
    // lit[row + 1][col + 1]: the 3 × 3 neighbourhood.
    bool lit[3][3] = {};
    for (int r = -1; r <= 1; ++r)
        for (int c = -1; c <= 1; ++c)
            lit[r + 1][c + 1] = GuideManager::Ins().IsSquareHighlight(square->GetNeighborByOffset(c, r));
    struct CornerSides {
        int colSide, rowSide;  // the corner's direction
    };
    const CornerSides corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // For corner 1, (col +1, row −1), the sides are lit[1][2] and lit[0][1] and the diagonal is
    // lit[0][2]. With both sides dark the corner is rounded; with one or both lit it is square, so
    // the edge runs on into the neighbour.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [c, r] = corners[i];
        const bool colLit = lit[1][c + 1];
        const bool rowLit = lit[r + 1][1];
        const bool diagLit = lit[r + 1][c + 1];
        const bool rounded = !colLit && !rowLit;
        engine::SpriteRenderer* part = baseParts[i].Get();
        if (part)
            part->sprite =
                LuaFramework::ResManager::LoadSprite(AtlasName::StaticItems, rounded ? "g_round" : "g_rect", false);
        // An inner piece is needed only where both sides are lit and the diagonal is dark, the
        // notch of an L shape.
        if (!colLit || !rowLit || diagLit || !corner || !extrasRoot) continue;
        engine::GameObject* piece = engine::Instantiate(corner.Get(), extrasRoot.Get());
        piece->SetActive(true);
        // The direction comes from where the part really sits, with the grid direction as a
        // fallback. A part at (0.3, −0.3) puts the piece at (0.645, −0.645) with scale x −1 and y
        // −1.
        const glm::vec3 at = part ? part->transform()->localPosition() : glm::vec3(c, r, 0);
        const float sx = Sign(at.x), sy = Sign(at.y);
        piece->transform()->SetLocalPosition(kInnerCornerOffset * glm::vec3(sx, sy, 0.0f));
        piece->transform()->SetLocalScale(glm::vec3(-sx, sy, 0.0f));
    }
}

void GuideSquare::Deserialize(const engine::SerializedObject& fields) {
    const std::vector<engine::GameObject*> parts = fields.ReadObjects("baseParts");
    // List order decides which corner a part serves, so it must follow the order of baseParts.
    // Surplus entries are ignored, and a null entry leaves its corner without a sprite.
    for (std::size_t i = 0; i < parts.size() && i < baseParts.size(); ++i)
        baseParts[i] = parts[i] ? parts[i]->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (engine::GameObject* root = fields.ReadObject("extrasRoot")) extrasRoot = root->transform();
    if (fields.Has("corner")) corner = fields.ReadObject("corner");
}

void GuideSquare::OnCloned(const engine::CloneMap& map) {
    // A copied component still refers to the template's children; without the remap a clone would
    // repaint the template.
    for (auto& part : baseParts) part = map.Remap(part);
    extrasRoot = map.Remap(extrasRoot);
    corner = map.Remap(corner);
}

void GuideSquare::OnDestroy() {
    for (auto& part : baseParts) part.Reset();
    extrasRoot.Reset();
    corner.Reset();
}

}  // namespace game
