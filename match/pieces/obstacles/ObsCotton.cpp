/*
 * Wears cotton down by hits and keeps the level's cotton goal in step with the board. Placing a
 * cotton rewrites the goal and announces it through RefreshTarget. Hits go through DestroyBlock,
 * which asks whether the piece in the cell shields the cotton, and then DestroyLayer, which
 * reports to the goal and lowers the count.
 */
#include "match/pieces/obstacles/ObsCotton.h"

#include "core/events/MessageCenter.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/ObsFrozen.h"

namespace game {

void ObsCotton::Register() {
    engine::ComponentRegistry::Register<ObsCotton>("Match.ObsCotton");
}

ObsCotton::ObsCotton() {
    elementId = ElementID::Cotton;
}

void ObsCotton::Awake() {
    elementId = ElementID::Cotton;
    srLayers = LayerSprites(layerRoot.Get());
    Obstacle::Awake();
}

void ObsCotton::OnDestroy() {
    layerRoot.Reset();
    srIcon.Reset();
    Obstacle::OnDestroy();
}

void ObsCotton::InitData() {
    Obstacle::InitData();
    SetLayerCount(obsInfo.layerNum);
}

bool ObsCotton::DoClick() {
    const bool allowed = Obstacle::DoClick();
    if (allowed) PieceHost::Current().PlayParticleEffect(PoolObjName::CottonClick, transform()->position(), 0.0f);
    return allowed;
}

bool ObsCotton::CanBeFlyTarget(int id) {
    return LayerFlyTarget(*this, layerCount, id);
}

void ObsCotton::AddObstacleToSquare() {
    Obstacle::AddObstacleToSquare();
    constexpr int kCotton = static_cast<int>(ElementID::Cotton);
    LevelData* level = BoardHost::Current().CurrentLevel();
    FieldBoard* board = square ? square->field : nullptr;
    int* target = level ? level->target.Find(kCotton) : nullptr;
    // A level without a cotton goal is left alone. Otherwise the goal is overwritten with the
    // board's count, not added to, so placing several cottons does not inflate it.
    if (!target || !board) return;
    *target = board->GetCount(kCotton);
    MessageCenter::Dispatch("RefreshTarget", kCotton);
}

void ObsCotton::DestroyBlock(int /*instanceId*/) {
    const BoardItem* item = square ? square->Item() : nullptr;
    // A piece shields the cotton unless it is being destroyed, is a triggered bomb or is a normal
    // piece. With no piece, or no square, the hit goes through.
    if (item && !item->destroying && !(item->isBomb && item->triggered) && !item->isNormalItem) return;
    DestroyLayer();
}

void ObsCotton::DestroyLayer() {
    // Without this guard, a hit on cotton with no layers left would be reported to the goal again.
    if (layerCount <= 0) return;
    LuaFramework::SoundManager::PlaySound(SoundKey::flower_clear, 1.0f);
    PieceHost& host = PieceHost::Current();
    // Reported per layer, not per cotton: wearing down two layers makes two reports.
    host.CheckObsTarget(static_cast<int>(ElementID::Cotton));
    host.PlayParticleEffect(PoolObjName::FlowerBroken, transform()->position(), 0.0f);
    SetLayerCount(layerCount - 1);
}

void ObsCotton::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
    srIcon = fields.ReadComponent<engine::SpriteRenderer>("srIcon");
}

// Points the copied references at the clone's own objects; otherwise they would still refer to the
// template's.
void ObsCotton::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
    srIcon = map.Remap(srIcon);
}

}  // namespace game
