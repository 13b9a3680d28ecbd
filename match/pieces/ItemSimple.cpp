/*
 * Runs an ordinary coloured piece through tap, swap and removal. A swap exchanges the cells in the
 * board data first, looks for matches there, and then animates; the end of the animation either
 * destroys the groups or swaps back. A hit starts one coroutine that reports the piece to the
 * level target, shows its effects and finally releases it. An optional vinyl marker travels with
 * the piece and bursts once when it is removed.
 */
#include "match/pieces/ItemSimple.h"

#include <string>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/CombineManager.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/SimpleItemPSCtrl.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "match/pieces/obstacles/VinylTrigger.h"

namespace game {

namespace {

// Delay between a failed swap's return and the search for possible moves.
constexpr float kMoveCheckDelay = 0.5f;

}  // namespace

void ItemSimple::Register() {
    engine::ComponentRegistry::Register<ItemSimple>("Match.ItemSimple");
}

void ItemSimple::Awake() {
    isNormalItem = true;
    Item::Awake();
    engine::Transform* marker = transform()->Find("vinyl");
    // The marker child is optional; without it the pointer is null, which is why its uses are
    // guarded.
    srVinyl = marker ? marker->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void ItemSimple::InitData() {
    Item::InitData();
    // A reused piece must not start with the vinyl of its previous life.
    withVinyl = false;
    if (srVinyl) srVinyl->enabled = false;
}

bool ItemSimple::DoClick() {
    const int chooseId = PieceHost::Current().ChooseId();
    // While an element is chosen, a tap edits the piece instead of playing it, and returns false.
    if (chooseId > 0) {
        if (chooseId == IdOf(ElementID::VinylPlayer)) {
            ShowVinyl();
        } else {
            ChangeItemTypeByElementID(chooseId);
        }
        return false;
    }
    return BaseElement::DoClick();
}

void ItemSimple::ChangeColor() {
    Item::ChangeColor();
    // Read after the base call has changed the colour: colour 0 gives NormalStart itself, colour 3
    // gives NormalStart + 3.
    elementIntId = Color() + IdOf(ElementID::NormalStart);
    elementId = static_cast<ElementID>(elementIntId);
}

void ItemSimple::PlayDestroyAnim(int /*layer*/) {
    if (anim) anim->SetTrigger("destroy");
}

void ItemSimple::Update() {
    Item::Update();
    // An empty cell is accepted here; the piece withdraws when its cell holds a different one.
    if (!square || !square->Item() || square->Item() == this) return;
    LogCtrl::EngineError(gameObject()->name + " in " + square->gameObject()->name + " is " +
                         square->Item()->gameObject()->name);
    // The cell belongs to the other piece: leave it alone and go back to the pool.
    square = nullptr;
    canBePooled = false;
    ObjectPooler::Ins()->PutBack(gameObject());
    canBePooled = true;
}

void ItemSimple::SwitchCor(Square* arSquare) {
    if (!arSquare || !square) return;
    BoardItem* partnerBase = arSquare->Item();
    Item* partner = dynamic_cast<Item*>(partnerBase);
    // A bomb decides what its swap does, so it is called with this piece's cell and nothing is
    // exchanged here.
    if (partnerBase && partnerBase->isBomb) {
        if (partner) partner->SwitchCor(square);
        return;
    }
    // Both cells are kept now because ChangeSquareRef alters `square`, and a failed swap needs the
    // first one to go back.
    engine::Ref<Square> first(square);
    engine::Ref<Square> second(arSquare);
    // Has to precede the match search, which must see the pieces in their new cells.
    ChangeSquareRef(arSquare, false);
    std::vector<Combine> groups;
    // Either piece can complete a group in its new cell, so a swap yields none, one or two.
    for (Square* cell : {first.Get(), second.Get()}) {
        Combine c = CombineManager::Ins().GetMatchCombine(cell, true, true, nullptr);
        if (c.shapeType != ShapeType::None) groups.push_back(c);
    }
    // A swap without a match costs no move.
    if (!groups.empty()) PieceHost::Current().ReduceStep(true);
    engine::Ref<ItemSimple> self(this);
    engine::Ref<Item> other(partner);
    const bool hadPartner = partner != nullptr;
    DoSwitchAnim(partner, [self, other, first, second, groups, hadPartner] {
        ItemSimple* s = self.Get();
        if (!s) return;
        if (groups.empty()) {
            LuaFramework::SoundManager::PlaySound(SoundKey::MatchFail, 1.0f);
            // Undoes the exchange in the data before the return animation, mirroring the way out.
            s->ChangeSquareRef(first.Get(), false);
            s->DoSwitchAnim(other.Get(), [self, other, first, second] {
                ItemSimple* back = self.Get();
                if (back) back->ResetDrag(other.Get());
                // Both cells are checked again after the return: an empty one asks for a piece, a
                // filled one lets its piece fall if it can.
                for (Square* cell : {first.Get(), second.Get()}) {
                    if (!cell) continue;
                    if (!cell->Item()) {
                        cell->CheckItemIsNull(false);
                    } else {
                        cell->Item()->CheckFallingDown(0.0f);
                    }
                }
                PieceHost::Current().DelayCall(kMoveCheckDelay,
                                               [] { PieceHost::Current().CheckPossibleCombines(true); });
            });
            return;
        }
        // Moving into an empty cell leaves the first one empty, so it has to be checked for a
        // refill.
        if (!hadPartner && first.Get()) first.Get()->CheckItemIsNull(false);
        for (const Combine& g : groups) PieceHost::Current().DestroyCombine(g, true);
        s->ResetDrag(other.Get());
    });
}

void ItemSimple::DestroyCor(bool isBombArea, bool /*attacked*/) {
    // `destroying` keeps a second hit, for example from two overlapping groups, from starting a
    // second coroutine.
    if (partOfBomb || destroying) return;
    destroying = true;
    StartCoroutine(IDestroy(isBombArea));
}

// Both branches last `eliminateTime` in total. With 0.3 the quick one hides the sprite and waits
// 0.3, the other plays its clip, waits 0.2, shows the particles and waits 0.1 more.
engine::Routine ItemSimple::IDestroy(bool isBombArea) {
    const float eliminateTime = PieceHost::Current().Tuning().eliminateTime;
    // A curtain waiting for the element decides alone: one that refuses leaves the piece uncounted.
    bool quick = false;
    PieceHost& host = PieceHost::Current();
    if (host.IsCurtainTarget(elementIntId)) {
        ObsCurtain* curtain = host.GetObsCurtainById(elementIntId);
        quick = curtain && curtain->CheckUnlock(this);
    } else {
        quick = host.CheckTarget(this, true);
    }
    // A bomb hit takes the quick way whatever the target said, but the target has been told by
    // then.
    quick = quick || isBombArea;
    // Comes before DestroyBehaviour, as the burst needs the piece's cell and position.
    ShowVinylTriggerEffect();
    if (quick) {
        if (anim) anim->SetEnabled(false);
        ShowDestroyParticle(true);
        // The qualified name calls the base version directly and so bypasses any override of
        // HideSprite.
        BaseElement::HideSprite();
        co_await engine::WaitForSeconds{eliminateTime};
    } else {
        PlayDestroyAnim(0);
        co_await engine::WaitForSeconds{eliminateTime * 2.0f / 3.0f};
        ShowDestroyParticle(false);
        co_await engine::WaitForSeconds{eliminateTime / 3.0f};
    }
    DestroyBehaviour();
}

void ItemSimple::ShowVinyl() {
    // The flag, not the sprite, decides whether the burst happens, so a piece without a marker
    // child still triggers it.
    withVinyl = true;
    if (srVinyl) srVinyl->enabled = true;
}

void ItemSimple::ShowVinylTriggerEffect() {
    if (!withVinyl) return;
    // Cleared before the pool is asked, so a failed request is not repeated by a later call.
    withVinyl = false;
    if (srVinyl) srVinyl->enabled = false;
    engine::GameObject* fx = ObjectPooler::Ins()->GetPooledObject(PoolObjName::VinylTrigger);
    auto* burst = fx ? fx->GetComponent<VinylTrigger>() : nullptr;
    if (!burst) {
        LogCtrl::EngineError(std::string("ShowVinylTriggerEffect: pool ") + PoolObjName::VinylTrigger +
                             " gives no vinyl burst");
        // An object without the burst component still came from the pool and has to go back.
        if (fx) ObjectPooler::Ins()->PutBack(fx);
        return;
    }
    fx->transform()->SetPosition(transform()->position());
    burst->PlayEffect(square);
}

void ItemSimple::ShowDestroyParticle(bool isDouble) {
    const glm::vec3 at = transform()->position();
    if (engine::GameObject* go = ObjectPooler::Ins()->GetPooledObject(PoolObjName::StoneParticles)) {
        go->transform()->SetPosition(at);
        if (auto* ps = go->GetComponent<SimpleItemPSCtrl>()) {
            ps->ShowParticle(Color(), isDouble);
        } else {
            // Returned at once, since without the controller nothing here would play it. An empty
            // pool just means no coloured particles.
            ObjectPooler::Ins()->PutBack(go);
        }
    }
    // A piece that is turning skips the common burst but still shows its coloured particles.
    if (!turning) PieceHost::Current().PlayParticleEffect(PoolObjName::NormalDestroyEffect, at, 0.0f);
}

void ItemSimple::Deserialize(const engine::SerializedObject& fields) {
    Item::Deserialize(fields);
}

}  // namespace game
