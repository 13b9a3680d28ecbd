/*
 * Bursts the block of three by three cells around a centre at the moment its animation asks for
 * it. PlayEffect gathers the cells, shows a line for each and takes a hold on the level end. The
 * animation's events then call DestroyItems for the hits and OnAnimComplete for pooling. The hold
 * is dropped in OnDisable, so it also goes when the effect is stopped early.
 */
#include "match/pieces/obstacles/VinylTrigger.h"

#include <algorithm>

#include "core/pools/ObjectPooler.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/obstacles/Obstacles_private.h"

namespace game {

namespace {

constexpr std::size_t kLines = 9;

}  // namespace

void VinylTrigger::Register() {
    engine::ComponentRegistry::Register<VinylTrigger>("Match.VinylTrigger");
}

void VinylTrigger::Deserialize(const engine::SerializedObject& fields) {
    lines.clear();
    for (engine::GameObject* go : fields.ReadObjects("lines")) lines.emplace_back(go);
}

void VinylTrigger::OnCloned(const engine::CloneMap& map) {
    for (auto& ref : lines) ref = map.Remap(ref);
}

void VinylTrigger::Awake() {
    // PlayEffect indexes nine entries without a range check. A shorter template list is filled up
    // with empty references here, and a longer one is cut.
    lines.resize(kLines);
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) {
        anim->AddEventHandler("DestroyItems", this, &VinylTrigger::DestroyItems);
        anim->AddEventHandler("OnAnimComplete", this, &VinylTrigger::OnAnimComplete);
    }
}

void VinylTrigger::PlayEffect(Square* center) {
    areaSquares.clear();
    spreable = center && center->IsExistRug();
    FieldBoard* field = BoardHost::Current().CurrentBoard();
    if (!center || !field) {
        ObjectPooler::Ins()->PutBack(gameObject());
        return;
    }
    areaSquares.emplace_back(center);
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            // Lines are stored row by row: the upper left cell (-1, -1) maps to 0, the centre to 4
            // and the lower right (1, 1) to 8.
            engine::GameObject* line = lines[static_cast<std::size_t>((dr + 1) * 3 + dc + 1)].Get();
            // An empty entry also leaves its cell out of the burst, except for the centre, which
            // is already listed.
            if (!line) continue;
            Square* sq = field->GetSquare(center->col + dc, center->row + dr);
            if (!sq || sq->isSqNone) {
                line->SetActive(false);
                continue;
            }
            line->SetActive(true);
            // The centre is listed first already: one burst hits it once.
            if (sq != center) areaSquares.emplace_back(sq);
        }
    }
    // Taken only after the early exit above, so an effect that never started has no hold to give
    // back.
    HoldLevelEnd(holdsEnd_);
}

void VinylTrigger::DestroyItems() {
    // Works on a copy, because a hit may lead to OnDisable, which clears areaSquares during the
    // loop.
    const std::vector<engine::Ref<Square>> cells = areaSquares;
    for (const engine::Ref<Square>& ref : cells)
        if (Square* sq = ref.Get()) sq->DestroyItem(-1, spreable);
}

void VinylTrigger::OnAnimComplete() {
    ObjectPooler::Ins()->PutBack(gameObject());
}

void VinylTrigger::OnDisable() {
    areaSquares.clear();
    ReleaseLevelEnd(holdsEnd_, "vinyl");
}

}  // namespace game
