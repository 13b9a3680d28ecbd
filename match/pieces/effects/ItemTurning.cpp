/*
 * Holds a turned piece under an overlay until its rainbow's message arrives, then hits the piece's
 * cell. Awake hides the piece and fetches the overlay, Start subscribes, and a matching message
 * leads to DestroyTurnedItems at once or after the delay. From there the piece either leaves,
 * which ends the marker through OnDisable, or survives the hit and is handed back by Release. The
 * flag listening_ pairs each subscription with one removal, and released_ hides a marker that is
 * waiting to be destroyed from Of.
 */
#include "match/pieces/effects/ItemTurning.h"

#include <string>

#include "core/events/BaseMsg.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/pieces/BombItem.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr const char* kTurnOver = "MutilColorTurnOver";

}  // namespace

void ItemTurning::Register() {
    engine::ComponentRegistry::Register<ItemTurning>("Match.ItemTurning");
}

ItemTurning* ItemTurning::Of(const engine::GameObject* object) {
    if (!object) return nullptr;
    for (ItemTurning* marker : object->GetComponents<ItemTurning>())
        if (!marker->released_) return marker;
    return nullptr;
}

void ItemTurning::Awake() {
    listener_ = MsgListener::Bind(this, &ItemTurning::MutilColorTurnOver);
    Item* item = gameObject()->GetComponent<Item>();
    bindItem = item;
    if (!item) return;
    item->HideSprite();
    engine::GameObject* overlay = ObjectPooler::Ins()->GetPooledObject(PoolObjName::RainbowTurningItem);
    if (!overlay) return;
    effectObj = overlay;
    if (item->square) overlay->transform()->SetPosition(item->square->transform()->position());
    if (engine::Transform* child = overlay->transform()->Find("item"))
        if (auto* sr = child->gameObject()->GetComponent<engine::SpriteRenderer>())
            sr->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::Items,
                                                              "rainbow_" + std::to_string(item->elementIntId), true);
}

void ItemTurning::Start() {
    MessageCenter::Add(kTurnOver, listener_);
    listening_ = true;
}

void ItemTurning::SetParam(int id, float time, bool withRug) {
    multiBombId = id;
    delayTime = time;
    spreadable = withRug;
}

void ItemTurning::MutilColorTurnOver(BaseMsg& msg) {
    if (!msg.args || msg.args->empty() || !(*msg.args)[0].IsNumber()) return;
    // Several rainbows may share this message, so the value selects the markers: one set to 3
    // ignores a message carrying 5.
    if (static_cast<int>((*msg.args)[0].AsInt()) != multiBombId) return;
    if (delayTime <= 0.0f) {
        DestroyTurnedItems();
        return;
    }
    engine::Ref<ItemTurning> self(this);
    PieceHost::Current().DelayCall(delayTime, [self] {
        // The piece may have been destroyed or disabled during the delay, and then there is
        // nothing left to fire.
        if (ItemTurning* marker = self.Get(); marker && marker->gameObject()->activeInHierarchy())
            marker->DestroyTurnedItems();
    });
}

void ItemTurning::DestroyTurnedItems() {
    // Goes back before the cell check, so the overlay is returned even when the piece no longer
    // has a cell.
    ReleaseOverlay();
    Item* item = bindItem.Get();
    Square* cell = item ? item->square : nullptr;
    if (!cell) return;
    if (IsColourId(item->elementIntId)) {
        PieceHost::Current().PlayParticleEffect(PoolObjName::RainbowTurningItemBroken, cell->transform()->position(),
                                                0.0f);
    } else if (auto* bomb = dynamic_cast<BombItem*>(item)) {
        // Set before DestroyItem below, so the bomb already carries the flag when the hit reaches
        // it.
        bomb->spreadable = spreadable;
        // A fly bomb takes off visibly.
        if (item->elementIntId == IdOf(ElementID::FlyBomb))
            for (engine::SpriteRenderer* r : item->SprRenderer())
                if (r) r->enabled = true;
    }
    // Rug spreads if the rainbow brought it, or if this cell has rug of its own that may spread.
    const bool withRug = spreadable || (cell->IsExistRug() && cell->CanSpreadRug());
    // The hit can destroy the piece, so it is looked up again through this Ref afterwards instead
    // of trusting the old pointer.
    engine::Ref<Item> piece(item);
    cell->DestroyItem(false, item->elementIntId, withRug);
    // An obstacle that shields the piece (a nail) takes the hit instead: the
    // piece stays on the board as it is, free again.
    item = piece.Get();
    // Still active and neither being destroyed nor triggered means that the hit did not take the
    // piece.
    if (item && item->gameObject()->activeInHierarchy() && !item->destroying && !item->triggered) Release(*item);
}

void ItemTurning::Release(Item& item) {
    // Undoes the hiding from Awake. The overlay needs no care here, since DestroyTurnedItems has
    // already returned it.
    item.SetTurning(false);
    item.ResetOrder();
    item.ShowSprite();
    released_ = true;
    if (listening_) MessageCenter::Remove(kTurnOver, listener_);
    listening_ = false;
    // Removes the marker component alone; the piece's object stays on the board.
    engine::Destroy(this);
}

void ItemTurning::ReleaseOverlay() {
    if (engine::GameObject* overlay = effectObj.Get()) ObjectPooler::Ins()->PutBack(overlay);
    // Cleared so that a later call, such as the one from OnDestroy after OnDisable, cannot put the
    // same overlay back twice.
    effectObj = nullptr;
}

void ItemTurning::OnDisable() {
    // The piece went back to its pool: the marker goes with it.
    released_ = true;
    ReleaseOverlay();
    if (listening_) MessageCenter::Remove(kTurnOver, listener_);
    listening_ = false;
    engine::Destroy(this);
}

void ItemTurning::OnDestroy() {
    if (listening_) MessageCenter::Remove(kTurnOver, listener_);
    listening_ = false;
    ReleaseOverlay();
    bindItem = nullptr;
}

}  // namespace game
