/*
 * Opens a cushion stage by stage and covers the block around it with cotton once it bursts. Hits
 * arrive in DestroyCor, which raises flowerStage; SetFlowerStage either updates the main animator
 * or starts IBurst. The burst calls ChangeFloor, which collects the usable cells by block number
 * and hands them to the pooled flower cloud. The cloud keeps those cells until its animation event
 * lays the cotton, so the cotton appears later than the burst itself. Two animators share the
 * piece, and the main one is paused while the stage one plays.
 */
#include "match/pieces/collectibles/ItemCushion.h"

#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/ObstacleInfo.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr float kStageAnimTime = 0.5f;

std::string Stage(int stage) {
    return "stage" + std::to_string(stage);
}

}  // namespace

void ItemCushion::Register() {
    engine::ComponentRegistry::Register<ItemCushion>("Match.ItemCushion");
}

void ItemCushion::Awake() {
    elementId = ElementID::Cushion;
    DropItem::Awake();
}

void ItemCushion::OnDestroy() {
    stageAnim.Reset();
    DropItem::OnDestroy();
}

// The stage is stored before the branch, so DestroyCor, which reads flowerStage right after this
// call, already sees the new value.
void ItemCushion::SetFlowerStage(int value) {
    flowerStage = value;
    if (value < kBurstStage) {
        if (anim) anim->SetFloat("state", static_cast<float>(value));
    } else {
        StartCoroutine(IBurst());
    }
}

void ItemCushion::InitData(int elemId) {
    DropItem::InitData(elemId);
    // The start stage is three minus the hits needed: Cushion_3 starts at 0, Cushion_2 at 1 and
    // any other id at 2. The animator states count from one, so a start at 0 plays "stage1".
    flowerStage = elemId == IdOf(ElementID::Cushion_3) ? 0 : elemId == IdOf(ElementID::Cushion_2) ? 1 : 2;
    if (engine::Animator* a = stageAnim.Get()) a->Play(Stage(flowerStage + 1));
}

void ItemCushion::SideImpact(int /*elemId*/) {
    DropItem::SideImpact(-1);
    DestroyItem(true, false);
}

// Stops the main animator so that it does not compete with the stage animation, and turns it on
// again after the delay. The callback holds a Ref instead of a bare pointer, because the piece may
// be gone by then.
void ItemCushion::PauseMainAnim() {
    if (!anim) return;
    anim->SetEnabled(false);
    engine::Ref<ItemCushion> self(this);
    PieceHost::Current().DelayCall(kStageAnimTime, [self] {
        if (ItemCushion* c = self.Get(); c && c->anim) c->anim->SetEnabled(true);
    });
}

void ItemCushion::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    // A cushion at the burst stage takes no further hits, so the burst starts once.
    if (flowerStage >= kBurstStage) return;
    SetFlowerStage(flowerStage + 1);
    engine::Animator* stages = stageAnim.Get();
    // Flower stage n is entered from animator state "stage" + n, the look before the hit, and the
    // trigger then plays the change. From stage 0, the first hit plays "stage1" with "attack1" and
    // the second "stage2" with "attack2"; the third plays "stage3" without a trigger, as IBurst
    // takes over.
    if (stages) stages->Play(Stage(flowerStage));
    if (flowerStage < kBurstStage && stages) {
        PauseMainAnim();
        stages->SetTrigger(flowerStage == 1 ? "attack1" : "attack2");
    }
}

bool ItemCushion::DoClick() {
    const bool allowed = DropItem::DoClick();
    // The press animation depends on the base accepting the click; a refused click leaves both
    // animators alone.
    if (allowed && stageAnim.Get()) {
        PauseMainAnim();
        stageAnim.Get()->SetTrigger("press");
    }
    return allowed;
}

void ItemCushion::PlayStopAnim() {
    DropItem::PlayStopAnim();
    LuaFramework::SoundManager::PlaySound("obs_80", 1.0f);
}

engine::Routine ItemCushion::IBurst() {
    destroying = true;
    PieceHost& host = PieceHost::Current();
    // All three variants count under the one id Cushion, whatever id the piece was created with.
    host.CheckObsTarget(IdOf(ElementID::Cushion));
    HideSprite();
    LuaFramework::SoundManager::PlaySound(SoundKey::flowerpot_break, 1.0f);
    host.PlayParticleEffect(PoolObjName::CushionBroken, transform()->position(), 0.0f);
    // Must come before DestroyBehaviour, while square still names the cell the cloud is centred
    // on.
    ChangeFloor(square);
    co_await engine::WaitForSeconds{host.Tuning().eliminateTime - 0.02f};
    DestroyBehaviour();
}

// Gathers the cells of the block that can be cleared and passes them to the cloud. Without a
// centre nothing happens; without a board only the centre itself can qualify, as number 5.
void ItemCushion::ChangeFloor(Square* center) {
    if (!center) return;
    LuaFramework::SoundManager::PlaySound(SoundKey::flower_open, 1.0f);
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    std::map<int, Square*> cells;
    int k = 0;
    for (int row = center->row - 1; row <= center->row + 1; ++row)
        for (int col = center->col - 1; col <= center->col + 1; ++col) {
            // Counts skipped cells too, so a number stands for a fixed place in the block. Around
            // row 4, column 4, the cell at row 3, column 3 is 1 and the one at row 5, column 5 is
            // 9, even if others are missing.
            ++k;
            Square* sq = board ? board->GetSquare(col, row, false)
                               : (col == center->col && row == center->row ? center : nullptr);
            if (sq && !sq->isSqNone && sq->CanClear()) cells[k] = sq;
        }
    engine::GameObject* fx =
        PieceHost::Current().PlayParticleEffect(PoolObjName::FlowerExpolsion, center->transform()->position(), 0.0f);
    if (auto* cloud = fx ? fx->GetComponent<FlowerExplosion>() : nullptr) cloud->PlayAnimtion(cells);
}

void ItemCushion::Deserialize(const engine::SerializedObject& fields) {
    DropItem::Deserialize(fields);
    stageAnim = fields.ReadComponent<engine::Animator>("stageAnim");
}

void ItemCushion::OnCloned(const engine::CloneMap& map) {
    DropItem::OnCloned(map);
    stageAnim = map.Remap(stageAnim);
}

// ---- flower cloud ----------------------------------------------------------

void FlowerExplosion::Register() {
    engine::ComponentRegistry::Register<FlowerExplosion>("Match.FlowerExplosion");
}

void FlowerExplosion::Awake() {
    if (auto* a = gameObject()->GetComponent<engine::Animator>()) {
        a->AddEventHandler("OnFlowerShow", this, &FlowerExplosion::OnFlowerShow);
        a->AddEventHandler("OnAnimComplete", this, &FlowerExplosion::OnAnimComplete);
    }
}

// Hides all flowers and drops the old cells first, because a pooled cloud may still carry the
// state of its last use. Key k then shows flower k - 1.
void FlowerExplosion::PlayAnimtion(const std::map<int, Square*>& addSqaures) {
    for (const auto& f : flowers)
        if (engine::GameObject* go = f.Get()) go->SetActive(false);
    addSquares.clear();
    for (const auto& [k, sq] : addSqaures) {
        if (k >= 1 && k <= 9)
            if (engine::GameObject* go = flowers[static_cast<std::size_t>(k - 1)].Get()) go->SetActive(true);
        addSquares[k] = engine::Ref<Square>(sq);
    }
}

// Runs some time after the cells were chosen, so each reference is checked again. Cells that
// already hold cotton are left out to avoid a second layer.
void FlowerExplosion::OnFlowerShow() {
    constexpr int kCotton = IdOf(ElementID::Cotton);
    for (const auto& [k, ref] : addSquares) {
        Square* sq = ref.Get();
        if (!sq) continue;
        bool hasCotton = false;
        for (const BoardObstacle* o : sq->obstacles) hasCotton = hasCotton || o->elementIntId == kCotton;
        if (!hasCotton) sq->GenObstacle(ObstacleInfo(kCotton));
    }
}

// Forgets the cells and deactivates the object, so a late event finds nothing to cover.
void FlowerExplosion::OnAnimComplete() {
    addSquares.clear();
    gameObject()->SetActive(false);
}

void FlowerExplosion::Deserialize(const engine::SerializedObject& fields) {
    engine::MonoBehaviour::Deserialize(fields);
    const std::vector<engine::GameObject*> list = fields.ReadObjects("flowers");
    for (std::size_t i = 0; i < list.size() && i < flowers.size(); ++i)
        flowers[i] = engine::Ref<engine::GameObject>(list[i]);
}

void FlowerExplosion::OnCloned(const engine::CloneMap& map) {
    engine::MonoBehaviour::OnCloned(map);
    for (auto& f : flowers) f = map.Remap(f);
}

}  // namespace game
