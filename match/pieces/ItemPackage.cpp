/*
 * Runs a bomb that clears rings around its cell, alone when hit or paired with another bomb by a
 * swap. A single hit goes straight to the blast. A pair first slides the dragged piece onto the
 * other, then either plays a combine clip on the target bomb, whose events trigger the larger
 * blast, or hands over to a pooled effect that sweeps lines. Since clip and tween finish later,
 * flags on the pieces carry the state across: `triggered` stops a second firing,
 * `cantDestroyByBombNow` holds off hits until the clearing begins, and `spreadable` takes rug
 * through to it.
 */
#include "match/pieces/ItemPackage.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/pieces/ElementOrder.h"
#include "match/pieces/ItemStriped.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

// A bomb partner with an order below this runs the swap itself: at -3 it takes over, at -2 or
// higher the swap stays here.
constexpr int kRangeOrder = -2;
constexpr int kPairCheer = 2;
// Cells reached on each side of the centre: 2 gives 2 + 1 + 2 = 5 across, 4 gives 9.
constexpr int kSingleRadius = 2;
constexpr int kDoubleRadius = 4;
constexpr float kDoubleCombineLife = 4.5f;
constexpr const char* kRangeCombineLinePool = "zhixian_zhadan";

}  // namespace

void ItemPackage::Register() {
    engine::ComponentRegistry::Register<ItemPackage>("Match.ItemPackage");
}

void ItemPackage::Deserialize(const engine::SerializedObject& fields) {
    BombItem::Deserialize(fields);
    // A missing field leaves the present reference as it is.
    if (engine::GameObject* light = fields.ReadObject("lightEffect")) lightEffect = light;
}

void ItemPackage::OnCloned(const engine::CloneMap& map) {
    BombItem::OnCloned(map);
    lightEffect = map.Remap(lightEffect);
}

void ItemPackage::Awake() {
    // The ids are set ahead of the base Awake, so they are already in place while it runs.
    elementId = ElementID::RangeBomb;
    elementIntId = IdOf(ElementID::RangeBomb);
    BombItem::Awake();
    if (engine::Animator* a = anim) {
        // Handlers are bound by name, so these strings must equal the event names in the clip.
        a->AddEventHandler("ShowDoubleCombineEffect", this, &ItemPackage::ShowDoubleCombineEffect);
        a->AddEventHandler("OnCombineBombComplete", this, &ItemPackage::OnCombineBombComplete);
    }
}

void ItemPackage::InitData() {
    BombItem::InitData();
    // -1 means no rainbow made this bomb, so its blast uses its own instance id. Without this
    // reset a reused piece would keep the id and partner of its last use.
    turnedInstanceId = -1;
    curSwitchBombItem = nullptr;
}

void ItemPackage::HideSprite() {
    BombItem::HideSprite();
    if (engine::GameObject* light = lightEffect.Get(); light && light->activeSelf()) light->SetActive(false);
}

// The first hit fires, a later one finds `triggered` set and just puts the bomb away. PairWith
// sets the flag on both partners, so a hit that reaches them after the pair has gone off cannot
// start another blast.
void ItemPackage::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    if (cantDestroyByBombNow) return;
    if (triggered) {
        DestroyBehaviour();
        return;
    }
    triggered = true;
    if (destroying) return;
    destroying = true;
    Square* cell = square;
    if (!cell) {
        LogCtrl::LogError("range bomb " + gameObject()->name + " fired without a cell");
        DestroyBehaviour();
        return;
    }
    // Must be settled before the blast, which passes it on with its hits. A flag that is already
    // true stays true even if this cell has no rug.
    spreadable = spreadable || (cell->IsExistRug() && cell->CanSpreadRug());
    DestroyRangeBombArea(cell, false);
    LuaFramework::SoundManager::PlaySound(SoundKey::TriggerBomb);
    AddBoonusCoinWhileWin(worthValue);
}

void ItemPackage::DestroyRangeBombArea(Square* center, bool isDouble) {
    PieceHost& host = PieceHost::Current();
    host.SetPostProcessing(true);
    // The explosion's end switches post-processing off; without an effect it goes off at once.
    if (!host.PlayParticleEffect(isDouble ? "baozha_2" : "baozha_1", transform()->position(), 0.0f,
                                 [] { PieceHost::Current().SetPostProcessing(false); }))
        host.SetPostProcessing(false);
    host.PlayShakeAnim(isDouble);
    // With instance id 40 and rainbow id 7 the hits carry 7; with the rainbow id at -1 they carry
    // 40.
    const int id = turnedInstanceId != -1 ? turnedInstanceId : instanceID;
    const int radius = isDouble ? kDoubleRadius : kSingleRadius;
    host.DestroyItemsFromCenter(center, radius, radius, false, id, nullptr, spreadable);
}

void ItemPackage::SwitchCor(Square* arSquare) {
    auto* partner = dynamic_cast<Item*>(arSquare ? arSquare->Item() : nullptr);
    // This handover comes before ReduceStep, so no move is taken here for a swap that the partner
    // runs.
    if (partner && partner->isBomb && ElementOrderOf(*partner) < kRangeOrder) {
        partner->SwitchCor(square);
        return;
    }
    PieceHost::Current().ReduceStep(true);
    // An empty target cell also takes this path, because `partner` is then null.
    if (!partner || !partner->isBomb) {
        SwitchBoonusAndNormal(arSquare);
        return;
    }
    auto* special = dynamic_cast<BombItem*>(partner);
    const bool known = dynamic_cast<ItemPackage*>(partner) || dynamic_cast<ItemStriped*>(partner);
    if (!special || !known) {
        LogCtrl::LogError("range bomb pair with element " + std::to_string(partner->elementIntId) +
                          ", which is no range or line bomb; the swap is dropped");
        ResetDrag(partner);
        return;
    }
    PairWith(special);
}

void ItemPackage::PairWith(BombItem* partner) {
    // The dragged bomb may be either of the two, as SwitchCor can be called on the one that was
    // not dragged. The other stays put and its cell becomes the centre of the clearing.
    BombItem* dragged = dragThis ? static_cast<BombItem*>(this) : partner;
    BombItem* target = dragged == this ? partner : static_cast<BombItem*>(this);
    // Rug under either bomb is enough. The cells are read here, before the move, and the result is
    // kept on this bomb.
    if ((square && square->IsExistRug()) || (partner->square && partner->square->IsExistRug())) spreadable = true;
    const float time = PieceHost::Current().Tuning().switchTime;
    const int move = engine::Tween::DOMove(dragged->transform(), target->transform()->position(), time);
    engine::Ref<ItemPackage> self(this);
    engine::Ref<BombItem> partnerRef(partner), targetRef(target);
    // The pieces are looked up again when the tween ends; if one of them is gone by then, nothing
    // is fired.
    engine::Tween::OnComplete(
        move, engine::Action([self, partnerRef, targetRef] {
            ItemPackage* me = self.Get();
            BombItem* other = partnerRef.Get();
            BombItem* t = targetRef.Get();
            if (!me || !other || !t) return;
            PieceHost& host = PieceHost::Current();
            Square* cell = t->square;
            host.PlayCheerEffect(cell, kPairCheer);
            me->triggered = true;
            other->triggered = true;
            if (auto* range = dynamic_cast<ItemPackage*>(other)) {
                // If A is dragged onto B and this is A, then `t` is B, so A is the mover and is
                // hidden, while B plays the clip and explodes.
                ItemPackage* mover = t == me ? range : me;
                ItemPackage* aim = t == me ? me : range;
                LuaFramework::SoundManager::PlaySound(SoundKey::tnt_tnt_combo);
                mover->HideSprite();
                mover->destroying = true;
                host.SetPostProcessing(true);
                aim->curSwitchBombItem = mover;
                // Shields the target from other hits while the clip plays; OnCombineBombComplete
                // lifts it just before the blast.
                aim->cantDestroyByBombNow = true;
                aim->SetSortingLayer("FlyItem");
                aim->destroying = true;
                // The rug flag was gathered on `me`, but the blast is fired by `aim`, which may be
                // the other bomb.
                aim->spreadable = me->spreadable;
                if (aim->anim) {
                    aim->anim->SetEnabled(true);
                    aim->anim->Play("CombineBomb", 0, 0.0f);
                } else {
                    // With no animator there are no clip events, so both handlers are called
                    // directly, effect first and blast second. Otherwise the guard and
                    // post-processing would stay on.
                    aim->ShowDoubleCombineEffect();
                    aim->OnCombineBombComplete();
                }
                return;
            }
            auto* line = dynamic_cast<ItemStriped*>(other);
            me->curSwitchBombItem = other;
            // Both bombs are shielded until the sweep starts; `release` then frees them, so the
            // sweep itself can reach them.
            me->cantDestroyByBombNow = true;
            other->cantDestroyByBombNow = true;
            LuaFramework::SoundManager::PlaySound(SoundKey::rocket_tnt_combo);
            engine::GameObject* go = ObjectPooler::Ins()->GetPooledObject(kRangeCombineLinePool);
            RangeCombineLine* fx = go ? go->GetComponent<RangeCombineLine>() : nullptr;
            engine::Ref<BombItem> meRef(me), otherRef(other);
            auto release = [meRef, otherRef] {
                if (BombItem* a = meRef.Get()) a->cantDestroyByBombNow = false;
                if (BombItem* b = otherRef.Get()) b->cantDestroyByBombNow = false;
            };
            if (!fx) {
                LogCtrl::LogError("there is no " + std::string(kRangeCombineLinePool) + " in pool ");
                if (go) ObjectPooler::Ins()->PutBack(go);
                // Without the effect the sweeps start at once, so the pair still clears.
                RangeCombineLine direct;
                // A local object is enough because the sweep runs before it goes out of scope. Its
                // sprite and animator references are empty, so PlayCombineAnim just stores the
                // values.
                direct.PlayCombineAnim(me, cell, line && line->IsHorizontal(), release, me->spreadable);
                direct.OnStartDestroy();
            } else {
                // The line bomb's direction picks the icon and nothing else; rows and columns are
                // swept either way.
                fx->PlayCombineAnim(me, cell, line && line->IsHorizontal(), release, me->spreadable);
                go->transform()->SetPosition(me->transform()->position());
            }
            me->HideSprite();
            other->HideSprite();
        }));
}

void ItemPackage::ShowDoubleCombineEffect() {
    PieceHost::Current().PlayParticleEffect("zhadan2_pen", transform()->position(), kDoubleCombineLife);
}

// Lifts the guards before the blast, since a guarded bomb would ignore its hit. Post-processing
// goes off here even if the cell is lost, and DestroyRangeBombArea turns it on again for the
// explosion.
void ItemPackage::OnCombineBombComplete() {
    PieceHost& host = PieceHost::Current();
    host.SetPostProcessing(false);
    cantDestroyByBombNow = false;
    if (BombItem* partner = curSwitchBombItem.Get()) partner->cantDestroyByBombNow = false;
    if (!square) {
        LogCtrl::LogError("range bomb pair " + gameObject()->name + " completed without a cell");
        return;
    }
    DestroyRangeBombArea(square, true);
}

// ---- range + line ------------------------------------------------------------

void RangeCombineLine::Register() {
    engine::ComponentRegistry::Register<RangeCombineLine>("Match.RangeCombineLine");
}

void RangeCombineLine::Deserialize(const engine::SerializedObject& fields) {
    if (auto* line = fields.ReadComponent<engine::SpriteRenderer>("srLine")) srLine = line;
}

void RangeCombineLine::OnCloned(const engine::CloneMap& map) {
    // A pooled copy has to work on its own sprite and animator, so both references go through the
    // clone map.
    srLine = map.Remap(srLine);
    anim = map.Remap(anim);
}

void RangeCombineLine::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    if (engine::Animator* a = anim.Get()) {
        a->AddEventHandler("OnStartDestroy", this, &RangeCombineLine::OnStartDestroy);
        a->AddEventHandler("OnAnimComplete", this, &RangeCombineLine::OnAnimComplete);
    }
}

// Stores what the sweep needs and starts the clip; the clearing waits for the OnStartDestroy
// event.
void RangeCombineLine::PlayCombineAnim(ItemPackage* item, Square* square, bool isHori,
                                       std::function<void()> startDesCall, bool withRug) {
    center = square;
    startDestroyCallback = std::move(startDesCall);
    itemPackage = item;
    // Copied now, so the sweep can name its source without reading the bomb again.
    instanceId_ = item ? item->instanceID : -1;
    spreadable = withRug;
    if (engine::SpriteRenderer* sr = srLine.Get())
        sr->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::Items, isHori ? "bomb_hori" : "bomb_vert", true);
    // Starts from time 0, so a reused effect does not resume where its last run ended.
    if (engine::Animator* a = anim.Get()) a->Play("default", 0, 0.0f);
}

void RangeCombineLine::OnStartDestroy() {
    // Comes before the checks, so the pair is unguarded even when the sweep is given up.
    if (startDestroyCallback) startDestroyCallback();
    Square* cell = center.Get();
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!cell || !board) {
        LogCtrl::LogError("range and line pair without a cell or board; no sweep");
        return;
    }
    PieceHost& host = PieceHost::Current();
    // For a centre in row 4 this sweeps rows 3, 4 and 5. A row is skipped when it has no square in
    // the centre's column or fails the board check, so fewer may be swept at an edge.
    for (int offset : {-1, 0, 1}) {
        Square* sq = board->GetSquare(cell->col, cell->row + offset);
        if (sq && board->CheckIsTrueBoard(sq->row, false))
            host.PlayLineBombEffect(sq, true, instanceId_, true, spreadable);
    }
    // The same for columns, with the check made on the column index.
    for (int offset : {-1, 0, 1}) {
        Square* sq = board->GetSquare(cell->col + offset, cell->row);
        if (sq && board->CheckIsTrueBoard(sq->col, true))
            host.PlayLineBombEffect(sq, false, instanceId_, true, spreadable);
    }
    LuaFramework::SoundManager::PlaySound(SoundKey::TriggerRocket);
}

void RangeCombineLine::OnAnimComplete() {
    // The template is what copies are made from, so it is not handed to the pool.
    if (gameObject()->IsTemplate()) return;
    ObjectPooler::Ins()->PutBack(gameObject());
}

}  // namespace game
