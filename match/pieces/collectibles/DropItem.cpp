/*
 * Gives collectible pieces their tap, swap and collect behaviour. A swap is either handed to the
 * partner or played as two slides, the second started from the first one's callback, with the
 * square references changed before each slide. Collecting goes through StartCollect into a routine
 * whose count, sound and effect steps are virtual, so subclasses vary the steps and keep their
 * order.
 */
#include "match/pieces/collectibles/DropItem.h"

#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"

namespace game {

void DropItem::Register() {
    engine::ComponentRegistry::Register<DropItem>("Match.DropItem");
}

bool DropItem::DoClick() {
    const bool allowed = BaseElement::DoClick();
    if (allowed && anim) anim->SetTrigger("press");
    return allowed;
}

bool DropItem::CanBeFlyTarget(int id) {
    if (Item::CanBeFlyTarget(id)) return true;
    // Lets a layered piece take more fly targets than the base allows: with 3 layers it still
    // accepts one when 2 are on their way, but not when there are 3.
    return gameObject()->activeInHierarchy() && !locked && !destroying && !turning && FlyTargetCount() < layerCount;
}

void DropItem::SwitchCor(Square* arSquare) {
    if (!arSquare || !square) return;
    // The partner is null when the other square is empty or holds something that is not an Item;
    // the slide below then runs with a null partner.
    Item* partner = dynamic_cast<Item*>(arSquare->Item());
    if (partner && (partner->isBomb || partner->isNormalItem)) {
        partner->SwitchCor(square);
        return;
    }
    // Both slides finish later, so the squares and pieces are held by references that can be
    // tested in the callbacks.
    engine::Ref<Square> first(square);
    engine::Ref<Square> second(arSquare);
    ChangeSquareRef(arSquare, false);
    engine::Ref<DropItem> self(this);
    engine::Ref<Item> other(partner);
    DoSwitchAnim(partner, [self, other, first, second] {
        DropItem* s = self.Get();
        if (!s) return;
        LuaFramework::SoundManager::PlaySound(SoundKey::MatchFail, 1.0f);
        // Restores the original square before the slide back starts. If this piece has gone by
        // now, the return above has already ended the chain.
        s->ChangeSquareRef(first.Get(), false);
        s->DoSwitchAnim(other.Get(), [self, other, first, second] {
            if (DropItem* back = self.Get()) back->ResetDrag(other.Get());
            // The cells are examined afresh because their contents may have changed during the
            // slides: an empty one is checked for a missing item, an occupied one for falling.
            // This runs even when this piece no longer exists.
            for (Square* cell : {first.Get(), second.Get()}) {
                if (!cell) continue;
                if (!cell->Item()) {
                    cell->CheckItemIsNull(false);
                } else {
                    cell->Item()->CheckFallingDown(0.0f);
                }
            }
            PieceHost::Current().CheckPossibleCombines(true);
        });
    });
}

const char* DropItem::BreakEffect() const {
    return PoolObjName::NormalDestroyEffect;
}

void DropItem::StartCollect() {
    // A second hit during the wait in ICollect stops here, so the piece is not counted again.
    if (destroying) return;
    destroying = true;
    StartCoroutine(ICollect());
}

engine::Routine DropItem::ICollect() {
    destroying = true;
    CountCollected();
    const std::string sound = CollectSound();
    if (!sound.empty()) LuaFramework::SoundManager::PlaySound(sound, 1.0f);
    PieceHost& host = PieceHost::Current();
    const glm::vec3 at = transform()->position();
    // Exactly one of the two effect calls runs, on either side of HideSprite, depending on the
    // subclass.
    if (EffectBeforeHide()) host.PlayParticleEffect(BreakEffect(), at, 0.0f);
    HideSprite();
    if (!EffectBeforeHide()) host.PlayParticleEffect(BreakEffect(), at, 0.0f);
    // The hidden piece stays alive for this time, and destroying remains true meanwhile.
    co_await engine::WaitForSeconds{PieceHost::Current().Tuning().eliminateTime};
    DestroyBehaviour();
}

void DropItem::Deserialize(const engine::SerializedObject& fields) {
    Item::Deserialize(fields);
    fields.Read("defalutLayerCount", defalutLayerCount);
    fields.Read("layerCount", layerCount);
}

}  // namespace game
