/*
 * Runs a special piece that strikes the cells around it, then flies to a cell chosen by its
 * IFindTarget and hits that too. DestroyCor or a swap leads to TriggerFlyBomb, which starts the
 * strike and IStartFly side by side; the search later calls back into AttackTarget, which hits,
 * pools the flyer and closes the flight. Flying and triggered gate nearly every step: they stop
 * drags, order resets and repeated hits while the piece is in the air. Swapped with another fly
 * bomb it sends off a fan of flyers, and with a striped or package piece it carries that kind to
 * the target. The flyer may be pooled before delayed work runs, so that work holds references and
 * checks them first.
 */
#include "match/pieces/ItemMarmalade.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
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
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/pieces/ElementOrder.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/ItemPackage.h"
#include "match/pieces/ItemStriped.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

// Handed to HandPairToHigher as this kind's rank when two specials are swapped.
constexpr int kFlyOrder = -3;
constexpr int kPairCheer = 1;
// Degrees per fan index: flyer 1 turns to -60, flyer 2 to -120.
constexpr float kFanAngle = -60.0f;
constexpr float kTurnTimePerIndex = 0.05f;

}  // namespace

void ItemMarmalade::Register() {
    engine::ComponentRegistry::Register<ItemMarmalade>("Match.ItemMarmalade");
    engine::ComponentRegistry::Register<FlyLaunchEvent>("Match.FlyLaunchEvent");
}

void ItemMarmalade::Deserialize(const engine::SerializedObject& fields) {
    BombItem::Deserialize(fields);
    // A field is replaced only if the data names a component, so a missing entry leaves the
    // present value.
    if (auto* ps = fields.ReadComponent<engine::ParticleSystem>("psTailflame")) psTailflame = ps;
    if (auto* a = fields.ReadComponent<engine::Animator>("flyAnimator")) flyAnimator = a;
    if (auto* sr = fields.ReadComponent<engine::SpriteRenderer>("srLaunchIcon")) srLaunchIcon = sr;
}

void ItemMarmalade::OnCloned(const engine::CloneMap& map) {
    BombItem::OnCloned(map);
    // After cloning, these references still lead to the source object's parts; the map turns them
    // to the copy's own.
    psTailflame = map.Remap(psTailflame);
    flyAnimator = map.Remap(flyAnimator);
    srLaunchIcon = map.Remap(srLaunchIcon);
}

void ItemMarmalade::Awake() {
    findTargetCom = gameObject()->GetComponent<IFindTarget>();
    if (!findTargetCom) findTargetCom = gameObject()->AddComponent<IFindTarget>();
    // The link back lets the search call AttackTarget on arrival; OnDestroy cuts it again.
    findTargetCom->flyItem = this;
    // Set before the base Awake, which builds the object's name from the element id.
    elementId = ElementID::FlyBomb;
    elementIntId = IdOf(ElementID::FlyBomb);
    BombItem::Awake();
}

void ItemMarmalade::InitData() {
    BombItem::InitData();
    if (findTargetCom) findTargetCom->ClearData();
    Flying = false;
    // The fan turn and the flight leave the object rotated, so a reused flyer is set upright.
    transform()->SetEulerAngles(glm::vec3(0.0f));
    if (engine::ParticleSystem* ps = psTailflame.Get()) ps->Play();
    SetLaunchIcon("bomb_fly_shu");
    if (engine::Animator* a = flyAnimator.Get()) a->Play("idle", 0, 0.0f);
    // Switched on with each reset. A fan flyer turns it off afterwards, so InitData has to run
    // before DerivationItemFly.
    showLaunchEffect = true;
}

void ItemMarmalade::SetLaunchIcon(const char* sprite) {
    if (engine::SpriteRenderer* sr = srLaunchIcon.Get())
        sr->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::Items, sprite, true);
}

void ItemMarmalade::ResetOrder() {
    // A flying piece keeps the "FlyItem" layer and order that IStartFly gave it.
    if (!Flying) BombItem::ResetOrder();
}

void ItemMarmalade::OnDestroy() {
    if (findTargetCom) findTargetCom->flyItem = nullptr;
    BombItem::OnDestroy();
}

// Returning to the pool deactivates the object and so passes through here. However a flight ends,
// the pieces it had reserved become free for other flyers.
void ItemMarmalade::OnDisable() {
    BombItem::OnDisable();
    Flying = false;
    RemoveFlyInstanceId();
}

void ItemMarmalade::Update() {
    if (!Flying) BombItem::Update();
}

void ItemMarmalade::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    // In the air the bomb no longer belongs to the board, so strikes on its former cell do not
    // touch it.
    if (Flying) return;
    // Already set off but not flying: nothing is left to launch, so the piece just goes back to
    // the pool.
    if (triggered) {
        DestroyBehaviour();
        Flying = false;
        return;
    }
    triggered = true;
    if (destroying) return;
    destroying = true;
    Square* cell = square;
    if (!cell) {
        LogCtrl::LogError("fly bomb " + gameObject()->name + " set off without a cell");
        DestroyBehaviour();
        return;
    }
    // Only ever turned on here: rug inherited from an earlier step stays even if this cell has
    // none.
    spreadable = spreadable || cell->IsExistRug();
    // A turning bomb skips the cross strike; only its own cell is cleared, through
    // IDelayCheckFall.
    TriggerFlyBomb(cell, !Turning());
    AddBoonusCoinWhileWin(worthValue);
}

void ItemMarmalade::TriggerFlyBomb(Square* center, bool attackAround) {
    Flying = true;
    LogCtrl::Log("check win " + gameObject()->name + " TriggerFlyBomb ");
    if (attackAround)
        DelayAttack(center);
    else
        StartCoroutine(IDelayCheckFall(center));
    // Does not wait for the strike, so the flyer launches and looks for a target while the cells
    // around it are still being cleared.
    StartCoroutine(IStartFly(true));
}

void ItemMarmalade::DelayAttack(Square* center) {
    // Runs on the level's delayed calls: it outlives the flyer's object.
    PieceHost& host = PieceHost::Current();
    const PieceTuning& tuning = host.Tuning();
    const float areaDelay = tuning.flyBombAreaDelayTime;
    engine::Ref<Square> centreRef(center);
    engine::Ref<ItemMarmalade> self(this);
    host.DelayCall(tuning.flyBombAttactDelay, [centreRef, self, areaDelay] {
        Square* centre = centreRef.Get();
        ItemMarmalade* me = self.Get();
        if (!centre) return;
        // The strike takes place even if the flyer is gone, but then lays no rug.
        const bool rug = me && me->spreadable;
        PieceHost& level = PieceHost::Current();
        // The neighbours are stored as references because the second delayed call below needs the
        // same cells again.
        std::vector<engine::Ref<Square>> cross;
        for (Square* n : centre->GetAllNeghborsCross()) cross.emplace_back(n);
        for (const auto& ref : cross) {
            Square* n = ref.Get();
            if (!n) continue;
            level.AddCleanNum(n->Item(), false, nullptr);
            n->DestroyItem(-1, rug);
            // A count, not a flag, so overlapping strikes add up: two of them raise a cell from 0
            // to 2, and it is back at 0 only when both have ended. Each increase here has its
            // decrease in the call after areaDelay.
            n->SetPlayingEffects(n->PlayingEffects() + 1);
        }
        centre->SetPlayingEffects(centre->PlayingEffects() + 1);
        // The centre only loses its block; the special that fired there is taken off in the later
        // step.
        centre->DestroyBlock(false, -1, -1, rug);
        level.DelayCall(areaDelay, [centreRef, self, cross] {
            for (const auto& ref : cross) {
                if (Square* n = ref.Get()) {
                    n->SetPlayingEffects(n->PlayingEffects() - 1);
                    // Asked after the count is lowered, so the cell is checked without this
                    // strike's effect on it.
                    n->CheckItemIsNull(false);
                }
            }
            Square* c = centreRef.Get();
            if (!c) return;
            c->SetPlayingEffects(c->PlayingEffects() - 1);
            PieceHost::Current().AddCleanNum(nullptr, true, c->Item());
            // Only a fired special leaves the centre; a piece that fell in meanwhile stays.
            auto* held = dynamic_cast<Item*>(c->Item());
            if (held && held->triggered) c->SetItem(nullptr);
            c->CheckItemIsNull(false);
            ItemMarmalade* flyer = self.Get();
            // Covers a flyer standing on another cell than the centre, as when it was dragged onto
            // a second fly bomb. A flyer on the centre was already taken off by the step above.
            if (flyer && flyer->square && flyer->square->Item() == flyer) {
                Square* own = flyer->square;
                own->SetItem(nullptr);
                own->CheckItemIsNull(false);
                flyer->square = nullptr;
            }
        });
    });
}

engine::Routine ItemMarmalade::IDelayCheckFall(Square* center) {
    engine::Ref<Square> centreRef(center);
    co_await engine::WaitForSeconds{PieceHost::Current().Tuning().eliminateTime};
    if (Square* c = centreRef.Get()) c->DestroyBlock(false, -1, -1, spreadable);
    // Gives up the cell while the flyer is in the air, so that the board can refill it. The piece
    // itself lives on without a cell.
    if (Square* own = square) {
        own->SetItem(nullptr);
        own->CheckItemIsNull(false);
        square = nullptr;
    }
}

engine::Routine ItemMarmalade::IStartFly(bool playLaunchAnim) {
    // Set before the layer and order change, since ResetOrder would otherwise be free to undo
    // them.
    Flying = true;
    LogCtrl::Log("check win " + gameObject()->name + " IStartFly ");
    SetSortingLayer("FlyItem");
    // A flyer with its own launch is drawn above the fan flyers, which start without one.
    SetSortingOrder(playLaunchAnim ? 10 : 9);
    SetDefaultState();
    // Gives the animator a frame to apply "default" before it is switched off.
    co_await engine::NextFrame{};
    if (anim) anim->SetEnabled(false);
    if (playLaunchAnim) {
        LuaFramework::SoundManager::PlaySound(SoundKey::rocket_fly);
        if (engine::Animator* a = flyAnimator.Get()) a->Play("launch", 0, 0.0f);
        co_await engine::WaitForSeconds{PieceHost::Current().Tuning().startFlyTime};
    }
    if (engine::ParticleSystem* ps = psTailflame.Get()) ps->Stop();
    if (!findTargetCom) co_return;
    const Item* carried = combineBoonusItem.Get();
    // The kind carried decides the choice; without a cargo the plain colour start id stands for a
    // single hit. The search may need several frames, so the loop below waits until a cell is set.
    findTargetCom->SelectTargetByRule(instanceID, carried ? carried->elementIntId : IdOf(ElementID::NormalStart));
    while (!findTargetCom->targetData.selectSquare.Get()) co_await engine::NextFrame{};
    findTargetCom->DoFlyToTarget(findTargetCom->targetData.selectSquare.Get());
}

void ItemMarmalade::SwitchCor(Square* arSquare) {
    auto* partner = dynamic_cast<Item*>(arSquare ? arSquare->Item() : nullptr);
    // If the partner ranks higher, it runs the pair itself. Leaving before ReduceStep keeps this
    // side from taking a step for the same swap.
    if (HandPairToHigher(partner, kFlyOrder, "fly bomb")) return;
    PieceHost::Current().ReduceStep(true);
    // A normal piece or an empty cell: the bomb changes place and goes off there, without a pair
    // effect.
    if (!partner || !partner->isBomb) {
        SwitchBoonusAndNormal(arSquare);
        return;
    }
    const bool known = dynamic_cast<ItemMarmalade*>(partner) || dynamic_cast<ItemStriped*>(partner) ||
                       dynamic_cast<ItemPackage*>(partner);
    if (!known) {
        LogCtrl::LogError("fly bomb pair with element " + std::to_string(partner->elementIntId) +
                          ", which it cannot carry; the swap is dropped");
        ResetDrag(partner);
        return;
    }
    // The dragged piece moves and the other waits, whichever of the two is the fly bomb. The
    // waiting piece's cell becomes the centre of the strike.
    Item* mover = dragThis ? static_cast<Item*>(this) : partner;
    Item* meeting = mover == this ? partner : static_cast<Item*>(this);
    // Read before the tween, while both pieces still stand on their own cells; rug under either
    // one is enough.
    spreadable = (mover->square && mover->square->IsExistRug()) || (meeting->square && meeting->square->IsExistRug());
    const int move = engine::Tween::DOMove(mover->transform(), meeting->transform()->position(),
                                           PieceHost::Current().Tuning().switchTime);
    engine::Ref<ItemMarmalade> self(this);
    engine::Ref<Item> partnerRef(partner), meetingRef(meeting);
    engine::Tween::OnComplete(move, engine::Action([self, partnerRef, meetingRef] {
                                  ItemMarmalade* me = self.Get();
                                  Item* other = partnerRef.Get();
                                  Item* meet = meetingRef.Get();
                                  if (!me || !other || !meet) return;
                                  Square* center = meet->square;
                                  PieceHost::Current().PlayCheerEffect(center, kPairCheer);
                                  if (auto* fly = dynamic_cast<ItemMarmalade*>(other)) {
                                      // Two fly bombs make three flyers: this one launches at
                                      // once, while the partner and one more from the pool follow
                                      // as a fan.
                                      me->StartCoroutine(me->CreateDerivationFly(fly));
                                      me->triggered = fly->triggered = true;
                                      // Set before the strike is started, so that its hits on the
                                      // two cells pass over both bombs.
                                      me->Flying = fly->Flying = true;
                                      LogCtrl::Log("check win " + me->gameObject()->name + " switchCor");
                                  } else {
                                      me->triggered = true;
                                      // Remembered as cargo: its kind steers the target choice and
                                      // is set off on arrival.
                                      me->combineBoonusItem = other;
                                      Square* oldCell = me->square;
                                      Square* partnerCell = other->square;
                                      if (oldCell && oldCell->Item() == me) oldCell->SetItem(nullptr);
                                      // The flyer takes over the partner's cell. Dragged from cell
                                      // 4 onto a partner on 5, the centre is 5 and cell 4 refills
                                      // now. If the partner was dragged from 5 onto the bomb on 4,
                                      // the centre is 4 and the flyer leaves cell 5 at the end of
                                      // the strike.
                                      me->square = partnerCell;
                                      if (partnerCell) partnerCell->SetItem(me);
                                      // Keeps the pool from handing out the carried piece during
                                      // the flight, since AttackTarget still reads its kind. It is
                                      // released there.
                                      other->canBePooled = false;
                                      other->square = nullptr;
                                      ObjectPooler::Ins()->PutBack(other->gameObject());
                                      me->SetLaunchIcon(other->elementIntId == IdOf(ElementID::RangeBomb)
                                                            ? "flyRangeBomb_shu"
                                                            : "flyLineBome_shu");
                                      // The cell the fly bomb left refills (the centre refills after its strike).
                                      if (oldCell && oldCell != partnerCell && oldCell != center)
                                          oldCell->CheckItemIsNull(false);
                                  }
                                  me->TriggerFlyBomb(center, true);
                              }));
}

engine::Routine ItemMarmalade::CreateDerivationFly(ItemMarmalade* switchItem) {
    engine::Ref<ItemMarmalade> partnerRef(switchItem);
    // The partner stays out of sight while the first flyer launches, and is shown again when the
    // fan starts.
    switchItem->HideSprite();
    co_await engine::WaitForSeconds{PieceHost::Current().Tuning().startFlyTime};
    // Looked up anew after the wait, as the partner may have gone in the meantime.
    ItemMarmalade* partner = partnerRef.Get();
    if (!partner) co_return;
    partner->ShowSprite();
    engine::GameObject* go = ObjectPooler::Ins()->GetPooledObject(PoolObjName::Marmalades);
    ItemMarmalade* extra = go ? go->GetComponent<ItemMarmalade>() : nullptr;
    if (extra) {
        // Has to come before DerivationItemFly, because it clears Flying and the rotation.
        extra->InitData();
        if (extra->anim) extra->anim->Play("default", 0, 0.0f);
        go->transform()->SetPosition(partner->transform()->position());
        extra->DerivationItemFly(1, spreadable);
    } else {
        LogCtrl::LogError("there is no " + std::string(PoolObjName::Marmalades) + " in pool ");
        if (go) ObjectPooler::Ins()->PutBack(go);
    }
    // Flies even if the pool had no extra flyer; the fan is then one short.
    partner->DerivationItemFly(2, spreadable);
}

void ItemMarmalade::DerivationItemFly(int index, bool spread) {
    spreadable = spread;
    SetSortingLayer("FlyItem");
    // Index 1 is drawn at 9 and index 2 at 8, both below the launching flyer at 10.
    SetSortingOrder(10 - index);
    triggered = true;
    Flying = true;
    LogCtrl::Log("check win " + gameObject()->name + " DerivationItemFly " + std::to_string(index));
    // Fan flyers also play "launch", so the flag stops FlyLaunchEvent from showing the effect
    // again for them.
    showLaunchEffect = false;
    const float angle = kFanAngle * static_cast<float>(index);
    // The time grows with the angle, so all turn at the same pace: index 1 reaches -60 degrees in
    // 0.05 s, index 2 reaches -120 in 0.1 s.
    const int turn = engine::Tween::DORotate(transform(), glm::vec3(0.0f, 0.0f, angle),
                                             kTurnTimePerIndex * static_cast<float>(index));
    // The same delay as the cross strike, so the fan opens as the neighbours are hit.
    engine::Tween::SetDelay(turn, PieceHost::Current().Tuning().flyBombAttactDelay);
    engine::Ref<ItemMarmalade> self(this);
    engine::Tween::OnComplete(turn, engine::Action([self] {
                                  ItemMarmalade* me = self.Get();
                                  // A flyer pooled during the turn must not start a flight.
                                  if (!me || !me->gameObject()->activeInHierarchy()) return;
                                  me->StartCoroutine(me->IStartFly(false));
                                  if (engine::Animator* a = me->flyAnimator.Get()) a->Play("launch", 0, 0.0f);
                              }));
}

void ItemMarmalade::AttackTarget(Square* selectSquare) {
    // The flyer was pooled before it arrived: the target is forgotten and nothing is hit.
    if (!gameObject()->activeInHierarchy()) {
        LogCtrl::LogError(gameObject()->name + " something wrong");
        if (findTargetCom) findTargetCom->ClearData();
        Flying = false;
        return;
    }
    if (!findTargetCom) return;
    // The target was lost on the way. Flying stays true and the search sends the flyer off again,
    // so this method can run several times in one flight.
    if (!findTargetCom->IsTargetValid()) {
        findTargetCom->FlyToTarget();
        return;
    }
    Flying = false;
    PieceHost& host = PieceHost::Current();
    Item* carried = combineBoonusItem.Get();
    int kind = IdOf(ElementID::NormalStart);
    // Only a special counts as cargo; a carried colour piece is dropped and the hit is a plain
    // one.
    if (carried && !IsColourId(carried->elementIntId))
        kind = carried->elementIntId;
    else
        combineBoonusItem = nullptr;
    if (selectSquare) {
        if (IsColourId(kind)) {
            // Counted before the hit, while the cell still holds the piece.
            if (selectSquare->IsItemTop() && selectSquare->Item())
                host.AddCleanNum(selectSquare->Item(), false, nullptr);
            host.PlayParticleEffect("huojian_jida", selectSquare->transform()->position(), 0.0f);
            selectSquare->DestroyItem(-1, spreadable);
        } else if (auto* copy = dynamic_cast<Item*>(selectSquare->GenItem(kind, false, true))) {
            // The cargo strikes through a fresh copy made on the target cell, so the copy must be
            // told about the rug.
            if (auto* bomb = dynamic_cast<BombItem*>(copy)) bomb->spreadable = spreadable;
            host.AddCleanNum(copy, false, nullptr);
            copy->DestroyItem(false, false);
            // Takes the copy off at once instead of leaving it to a delayed return.
            copy->DestroyBehaviour();
        }
    }
    LuaFramework::SoundManager::PlaySound(SoundKey::rocket_hit);
    RemoveFlyInstanceId();
    if (carried) {
        // The carried piece may be handed out by the pool again from here on.
        carried->canBePooled = true;
        combineBoonusItem = nullptr;
    }
    // The flyer normally left its cell long ago. Clearing the stale reference keeps
    // DestroyBehaviour from asking that cell to refill.
    if (square && square->Item() == this) {
        LogCtrl::Log("square exist?????");
    } else {
        square = nullptr;
    }
    DestroyBehaviour();
    // Comes after the flyer is back in the pool, so the level end check no longer finds it flying.
    AttackOverCall();
}

void ItemMarmalade::AttackOverCall() {
    if (findTargetCom) findTargetCom->FinishFlight("marmalade");
}

void ItemMarmalade::RemoveFlyInstanceId() {
    IFindTarget::DropReservations(instanceID);
}

// ---- launch event ------------------------------------------------------------

void FlyLaunchEvent::Deserialize(const engine::SerializedObject& fields) {
    if (auto* fly = fields.ReadComponent<ItemMarmalade>("itemMarmalade")) itemMarmalade = fly;
}

void FlyLaunchEvent::OnCloned(const engine::CloneMap& map) {
    itemMarmalade = map.Remap(itemMarmalade);
}

void FlyLaunchEvent::Awake() {
    // Hooks into the animator on this object, whose "OnAnimComplete" event marks the end of the
    // launch.
    if (auto* a = gameObject()->GetComponent<engine::Animator>())
        a->AddEventHandler("OnAnimComplete", this, &FlyLaunchEvent::OnAnimComplete);
}

void FlyLaunchEvent::OnAnimComplete() {
    ItemMarmalade* fly = itemMarmalade.Get();
    // The effect belongs to a flyer's own launch; fan flyers have the flag off and show none.
    if (!fly || !fly->showLaunchEffect) return;
    PieceHost::Current().PlayParticleEffect("bomb_fly_effects", transform()->position(), 0.0f);
}

}  // namespace game
