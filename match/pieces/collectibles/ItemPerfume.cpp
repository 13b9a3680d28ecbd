/*
 * Collects perfume through the shared DropItem sequence and adds a sway on a second animator.
 * DestroyCor starts the collecting and the overrides below supply its count, sound and effect. The
 * sway is started by swaps with another perfume, failed swaps and landings.
 */
#include "match/pieces/collectibles/ItemPerfume.h"

#include <string>

#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/Random.h"
#include "engine/SerializedObject.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ItemPerfume::Register() {
    engine::ComponentRegistry::Register<ItemPerfume>("Match.ItemPerfume");
}

void ItemPerfume::Awake() {
    elementId = ElementID::Perfume;
    DropItem::Awake();
}

void ItemPerfume::SideImpact(int /*elemId*/) {
    DestroyItem(true, false);
}

void ItemPerfume::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    StartCollect();
}

// Sways the partner, not this piece, and does so before the base swap, while arSquare still holds
// the partner. An empty cell or another kind of piece just gets the base swap.
void ItemPerfume::SwitchCor(Square* arSquare) {
    if (auto* other = arSquare ? dynamic_cast<ItemPerfume*>(arSquare->Item()) : nullptr) other->PlaySwayAnim();
    DropItem::SwitchCor(arSquare);
}

// Starts at time zero, so a repeated call restarts the sway; without the animator nothing happens.
void ItemPerfume::PlaySwayAnim() {
    if (engine::Animator* a = specialAnim.Get()) a->Play("sway", 0, 0.0f);
}

void ItemPerfume::PlaySwitchFailAnim(float moveX, float moveY) {
    DropItem::PlaySwitchFailAnim(moveX, moveY);
    PlaySwayAnim();
}

void ItemPerfume::PlayStopAnim() {
    DropItem::PlayStopAnim();
    PlaySwayAnim();
}

void ItemPerfume::CountCollected() {
    PieceHost::Current().CheckObsTarget(elementIntId);
}

// Picks one of several numbered variants at random; a draw of 2 gives "obs_68_2".
std::string ItemPerfume::CollectSound() const {
    return "obs_68_" + std::to_string(engine::Random::Range(1, 4));
}

const char* ItemPerfume::BreakEffect() const {
    return PoolObjName::PerfumeEffect;
}

void ItemPerfume::Deserialize(const engine::SerializedObject& fields) {
    DropItem::Deserialize(fields);
    specialAnim = fields.ReadComponent<engine::Animator>("specialAnim");
}

void ItemPerfume::OnCloned(const engine::CloneMap& map) {
    DropItem::OnCloned(map);
    specialAnim = map.Remap(specialAnim);
}

}  // namespace game
