/*
 * Runs the line bomb's part in swaps and in destruction. A swap first offers the pair to a special
 * that takes precedence, then uses one step and either swaps with a plain partner or crosses with
 * another line bomb. Firing has two stages joined by triggered: the first DestroyCor hides the
 * sprite and starts the sweep, and a later one only finishes the piece through DestroyBehaviour.
 * The cross sets triggered on both bombs itself, so their next DestroyCor starts no sweep of its
 * own.
 */
#include "match/pieces/ItemStriped.h"

#include <typeinfo>

#include "core/log/LogCtrl.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/Square.h"
#include "match/level/GridConfig.h"
#include "match/pieces/ElementOrder.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr int kLineOrder = -1;
// The cheer of a line + line pair.
constexpr int kPairCheer = 2;

}  // namespace

void ItemStriped::Register() {
    engine::ComponentRegistry::Register<ItemStriped>("Match.ItemStriped");
}

void ItemStriped::Awake() {
    BombItem::Awake();
}

void ItemStriped::InitData() {
    BombItem::InitData();
}

void ItemStriped::SwitchCor(Square* arSquare) {
    auto* partner = dynamic_cast<Item*>(arSquare ? arSquare->Item() : nullptr);
    // Must come before ReduceStep: when the pair is handed over the method ends here, and this
    // bomb charges no step for it.
    if (HandPairToHigher(partner, kLineOrder, "line bomb")) return;
    PieceHost::Current().ReduceStep(true);
    if (!partner || !partner->isBomb) {
        SwitchBoonusAndNormal(arSquare);
        return;
    }
    auto* line = dynamic_cast<ItemStriped*>(partner);
    if (!line) {
        LogCtrl::LogError("line bomb pair with element " + std::to_string(partner->elementIntId) +
                          ", which is no line bomb; the swap is dropped");
        ResetDrag(partner);
        return;
    }
    CrossWith(line);
}

void ItemStriped::CrossWith(ItemStriped* partner) {
    ItemStriped* dragged = dragThis ? this : partner;
    ItemStriped* target = dragged == this ? partner : this;
    // A rug under either bomb is enough. The flag is kept on this piece because both sweeps read
    // it from here when the move ends.
    if ((square && square->IsExistRug()) || (partner->square && partner->square->IsExistRug())) spreadable = true;
    const float time = PieceHost::Current().Tuning().switchTime;
    const int move = engine::Tween::DOMove(dragged->transform(), target->transform()->position(), time);
    // The move ends later, when either piece may be gone, so the callback resolves the references
    // again and does nothing if one is missing.
    engine::Ref<ItemStriped> self(this), draggedRef(dragged), targetRef(target);
    engine::Tween::OnComplete(move, engine::Action([self, draggedRef, targetRef] {
                                  ItemStriped* me = self.Get();
                                  ItemStriped* d = draggedRef.Get();
                                  ItemStriped* t = targetRef.Get();
                                  if (!me || !d || !t) return;
                                  PieceHost& level = PieceHost::Current();
                                  Square* cell = t->square;
                                  level.PlayCheerEffect(cell, kPairCheer);
                                  for (ItemStriped* piece : {d, t}) {
                                      piece->triggered = true;
                                      piece->HideSprite();
                                  }
                                  level.PlayLineBombEffect(cell, true, me->instanceID, false, me->spreadable);
                                  level.PlayLineBombEffect(cell, false, me->instanceID, false, me->spreadable);
                                  LuaFramework::SoundManager::PlaySound(SoundKey::TriggerRocket);
                              }));
}

void ItemStriped::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    if (cantDestroyByBombNow) return;
    if (triggered) {
        DestroyBehaviour();
        return;
    }
    // Set even when destroying already holds, so the next call goes straight to DestroyBehaviour.
    triggered = true;
    if (destroying) return;
    destroying = true;
    HideSprite();
    Square* cell = square;
    if (!cell) {
        LogCtrl::LogError("line bomb " + gameObject()->name + " fired without a cell");
        DestroyBehaviour();
        return;
    }
    // Either the piece already carries the rug from elsewhere, or its own cell has one that can
    // spread.
    const bool withRug = spreadable || (cell->IsExistRug() && cell->CanSpreadRug());
    PieceHost::Current().PlayLineBombEffect(cell, IsHorizontal(), instanceID, false, withRug);
    LuaFramework::SoundManager::PlaySound(SoundKey::TriggerRocket);
    AddBoonusCoinWhileWin(worthValue);
}

}  // namespace game
