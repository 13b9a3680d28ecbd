// The rainbow: colour choice, candidate draw, the turning routine, the swap
// with each kind of partner and the rainbow pair. Rainbows firing at once
// share only the level's chosen colours and the counted touch hold.
#include "match/pieces/ItemMulticolor.h"

#include <algorithm>
#include <array>
#include <string>

#include <glm/geometric.hpp>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardHost.h"
#include "match/board/CombineManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/ItemPackage.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/ItemTurning.h"
#include "match/pieces/effects/RainbowRay.h"

namespace game {

namespace {

// Colour indexes run from 0 to 5. This sizes the count array, so an index must be checked against
// it before it is used there.
constexpr int kColours = 6;
constexpr int kPairCheer = 3;
// Replaces the usual trigger delay in TurnItemsType when no colour has a piece to turn.
constexpr float kNothingToTurnWait = 0.5f;
constexpr float kSoundStopDelay = 0.2f;
constexpr const char* kTurnOver = "MutilColorTurnOver";

// Null means either an empty cell or a cell whose occupant is not an Item. SwitchCor has to look
// at the cell's own Item() as well to tell the two apart.
Item* ItemOf(Square* sq) {
    return sq ? dynamic_cast<Item*>(sq->Item()) : nullptr;
}

// Can still be null when neither the host nor the piece has a board, so callers check the result.
FieldBoard* BoardOf(const Item& item) {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    return board ? board : item.field;
}

// Accepts null, which lets callers pass the result of a Ref straight in after a wait.
bool Active(const Item* item) {
    return item && item->gameObject()->activeInHierarchy();
}

void ClearDrag(Item* item) {
    if (!item) return;
    item->dragThis = false;
    item->switchDirection = glm::vec2(0.0f);
}

// The result is one step, not the whole wait: TurnItemsType multiplies it by each marker's place
// in the firing order. Ids without a delay of their own, such as the colours, use the normal one.
float TriggerDelay(const PieceTuning& t, int eID) {
    if (eID == IdOf(ElementID::FlyBomb)) return t.flyBombTriggerDelay;
    if (eID == IdOf(ElementID::HBomb) || eID == IdOf(ElementID::VBomb)) return t.lineBombTriggerDelay;
    if (eID == IdOf(ElementID::RangeBomb)) return t.rangeBombTriggerDelay;
    return t.normalTriggerDelay;
}

}  // namespace

void ItemMulticolor::Register() {
    engine::ComponentRegistry::Register<ItemMulticolor>("Match.ItemMulticolor");
}

void ItemMulticolor::Deserialize(const engine::SerializedObject& fields) {
    BombItem::Deserialize(fields);
    fields.Read("triggerScale", triggerScale);
}

void ItemMulticolor::Awake() {
    // The ids are set before the base Awake runs, so the base already sees a rainbow.
    elementId = ElementID::Rainbow;
    elementIntId = IdOf(ElementID::Rainbow);
    BombItem::Awake();
}

// Leaves no rays, markers or candidates from an earlier use of the piece, since the draw would
// otherwise start from a stale list.
void ItemMulticolor::InitData() {
    BombItem::InitData();
    ClearLightnings();
    turnedItems.clear();
    waitToTurnItems.clear();
}

// The piece can be disabled before TurnItemsType reaches its own clean-up, so whatever it still
// holds is given back here. After a normal end the flags and effect_ are already cleared and
// nothing is returned twice.
void ItemMulticolor::OnDisable() {
    ReleaseHolds();
    if (engine::GameObject* fx = effect_.Get()) ObjectPooler::Ins()->PutBack(fx);
    effect_ = nullptr;
    BombItem::OnDisable();
}

// The host counts its holds, so the flag limits this rainbow to one. Both PairWithSpecial and
// TurnItemsType call this for the same swap, and a second count would never be released.
void ItemMulticolor::HoldTouch() {
    if (holdsTouch_) return;
    holdsTouch_ = true;
    PieceHost::Current().HoldTouch(true);
}

// Each hold is released only if its own flag says it was taken, and the flag is then cleared. That
// makes repeated calls harmless and keeps this rainbow from dropping a hold that belongs to
// another. A chosen colour of -1 means none is claimed.
void ItemMulticolor::ReleaseHolds() {
    PieceHost& host = PieceHost::Current();
    if (holdsTouch_) host.HoldTouch(false);
    holdsTouch_ = false;
    if (chosenColor_ != -1) host.RemoveChosenColor(chosenColor_);
    chosenColor_ = -1;
    if (postProcessing_) host.SetPostProcessing(false);
    postProcessing_ = false;
}

// ---- colour and candidates ---------------------------------------------------

bool ItemMulticolor::CanBeTurned(const Item* item) {
    // Used by both the colour count and the candidate refill, so a piece that is already turning,
    // locked or being destroyed neither sways the choice of colour nor gets drawn.
    return item && IsColourId(item->elementIntId) && !item->destroying && !item->turning && !item->locked &&
           item->square && item->square->CanTouch();
}

// Returns the colour with the most turnable pieces, or -1 if there are none. For a rainbow without
// a special partner, level targets take precedence, scored by the smaller of what is left and what
// is on the board. With 9 of colour 2 and 6 of colour 4, and targets of 3 and 5 left, the scores
// are 3 and 5, so colour 4 wins although colour 2 is more common.
int ItemMulticolor::GetMaxCountItemColor(bool isSingle) {
    LogCtrl::Log(std::string("is single ") + LogCtrl::BoolText(isSingle));
    PieceHost& host = PieceHost::Current();
    std::array<int, kColours> counts{};
    int best = -1;
    int bestCount = 0;
    if (FieldBoard* board = BoardOf(*this)) {
        for (Square* sq : board->nonEmtpySquares) {
            if (sq->isSqNone || !sq->CanBeAttacked()) continue;
            const Item* item = ItemOf(sq);
            if (!CanBeTurned(item)) continue;
            const int color = item->Color();
            // Skipping colours already claimed keeps rainbows that fire together on different
            // colours. The range test must come before the array is indexed.
            if (color < 0 || color >= kColours || host.IsColorChosen(color)) continue;
            // The first colour to pass the best count wins a tie.
            if (++counts[static_cast<std::size_t>(color)] > bestCount) {
                bestCount = counts[static_cast<std::size_t>(color)];
                best = color;
            }
        }
    }
    // With a special partner, or for the check in DoClick, the plain count decides and targets are
    // ignored.
    if (!isSingle || best == -1) return best;
    const IntMap<int>* targets = host.LevelTargets();
    if (!targets) return best;
    int bestScore = 0;
    int chosen = -1;
    for (const auto& [id, left] : *targets) {
        const int color = id - IdOf(ElementID::NormalStart);
        if (left < 1 || color < 0 || color >= kColours) continue;
        const int onBoard = counts[static_cast<std::size_t>(color)];
        if (onBoard == 0) continue;
        const int score = std::min(left, onBoard);
        // The strict comparison keeps the earlier target when two score the same.
        if (score > bestScore) {
            bestScore = score;
            chosen = color;
        }
    }
    // When no target colour has a turnable piece, the most common colour is used after all.
    return chosen != -1 ? chosen : best;
}

// Draws one random piece of the colour from waitToTurnItems, which survives between calls, and
// refills the list from the board when it runs out. Null means the board has nothing left to turn.
// Draws come from the level's random source, so changing their number or order shifts the results
// that follow.
Item* ItemMulticolor::GetCanTurnItem(int selectColor) {
    FieldBoard* board = BoardOf(*this);
    const auto refill = [&](bool allowFalling) {
        if (!board) return;
        for (Square* sq : board->nonEmtpySquares) {
            Item* item = ItemOf(sq);
            if (!CanBeTurned(item) || !Active(item) || item->Color() != selectColor || !sq->CanBeAttacked()) continue;
            if (!allowFalling && item->falling) continue;
            waitToTurnItems.emplace_back(item);
        }
    };
    while (true) {
        while (!waitToTurnItems.empty()) {
            const int count = static_cast<int>(waitToTurnItems.size());
            const auto pick = static_cast<std::size_t>(BoardHost::Current().LevelRandom().Next(0, count));
            Item* item = waitToTurnItems[pick].Get();
            waitToTurnItems.erase(waitToTurnItems.begin() + static_cast<std::ptrdiff_t>(pick));
            // The list may have been filled several rays ago, and since then a piece can have been
            // destroyed, claimed or recoloured, so each one is tested again when drawn.
            if (Active(item) && !item->destroying && !item->turning && item->Color() == selectColor && item->square &&
                item->square->CanBeAttacked())
                return item;
        }
        // Resting pieces come first; falling ones are taken only when no resting piece qualifies.
        // The refill applies every test the draw repeats, so a fresh list yields a piece on the
        // first draw and the loop cannot spin.
        refill(false);
        if (waitToTurnItems.empty()) refill(true);
        if (waitToTurnItems.empty()) return nullptr;
    }
}

// ---- tap and hit ---------------------------------------------------------------

bool ItemMulticolor::DoClick() {
    // Checked before the base handles the tap, so a rainbow with nothing to turn refuses it and no
    // step is spent.
    if (GetMaxCountItemColor(false) == -1) return false;
    if (!BombItem::DoClick()) return false;
    if (CanElemJoinMatch() && square) {
        square->DestroyItem(false, -1, -1, false);
        PieceHost::Current().ReduceStep(true);
    }
    return true;
}

// The first hit starts the turning. While the turning runs, cantDestroyByBombNow makes further
// hits do nothing. A rainbow that is triggered but no longer shielded, as when the rings of a pair
// start, is removed at once without turning anything.
void ItemMulticolor::DestroyCor(bool isBombArea, bool /*attacked*/) {
    if (cantDestroyByBombNow) return;
    if (triggered) {
        DestroyBehaviour();
        return;
    }
    if (destroying) return;
    destroying = true;
    // Once set, the flag stays set, and it is later handed to every marker and to the hit on the
    // rainbow's own cell.
    spreadable = spreadable || (square && square->IsExistRug());
    // Passing -1 leaves the choice of colour to the routine, which makes it after its opening
    // wait.
    StartCoroutine(TurnItemsType(-1, isBombArea, IdOf(ElementID::NormalStart), nullptr));
    AddBoonusCoinWhileWin(worthValue);
}

// ---- the swap ------------------------------------------------------------------

void ItemMulticolor::SwitchCor(Square* arSquare) {
    // What lies in the target cell picks the path. A bomb or a colour piece spends a step and
    // fires the rainbow; another Item or an empty cell makes it go there and back for free; an
    // occupant that is not an Item only ends the drag.
    if (!arSquare || !square) return;
    Item* partner = ItemOf(arSquare);
    if (!arSquare->Item()) {
        // Into an empty cell: there and back, no move counted.
        Square* own = square;
        ChangeSquareRef(arSquare, false);
        // The callbacks run when the animations end, by which time the piece or either cell may be
        // gone, so they capture Refs and test them.
        engine::Ref<ItemMulticolor> self(this);
        engine::Ref<Square> ownRef(own), emptyRef(arSquare);
        DoSwitchAnim(nullptr, [self, ownRef, emptyRef] {
            ItemMulticolor* me = self.Get();
            Square* back = ownRef.Get();
            if (!me || !back) return;
            LuaFramework::SoundManager::PlaySound(SoundKey::MatchFail, 1.0f);
            me->ChangeSquareRef(back, false);
            me->DoSwitchAnim(nullptr, [self, emptyRef] {
                if (ItemMulticolor* m = self.Get()) m->ResetDrag(nullptr);
                // The cell is asked to check itself only after the rainbow has left it again.
                if (Square* empty = emptyRef.Get()) empty->CheckItemIsNull(false);
            });
        });
        return;
    }
    if (!partner) {
        ResetDrag(nullptr);
        return;
    }
    if (partner->isBomb) {
        PairWithSpecial(partner);
    } else if (IsColourId(partner->elementIntId)) {
        PairWithColour(partner);
    } else {
        SwapAndBack(partner, arSquare);
    }
}

// The return leg starts from the callback of the first, so the two animations never overlap. Drag
// state is reset only after both have finished.
void ItemMulticolor::SwapAndBack(Item* partner, Square* arSquare) {
    Square* own = square;
    ChangeSquareRef(arSquare, false);
    engine::Ref<ItemMulticolor> self(this);
    engine::Ref<Item> other(partner);
    engine::Ref<Square> ownRef(own);
    DoSwitchAnim(partner, [self, other, ownRef] {
        ItemMulticolor* me = self.Get();
        Item* o = other.Get();
        Square* back = ownRef.Get();
        if (!me || !back) return;
        LuaFramework::SoundManager::PlaySound(SoundKey::MatchFail, 1.0f);
        me->ChangeSquareRef(back, false);
        me->DoSwitchAnim(o, [self, other] {
            if (ItemMulticolor* m = self.Get()) m->ResetDrag(other.Get());
            PieceHost::Current().CheckPossibleCombines(true);
        });
    });
}

void ItemMulticolor::PairWithColour(Item* partner) {
    // The step is spent when the swap begins, not when the turning ends.
    PieceHost::Current().ReduceStep(true);
    ChangeSquareRef(partner->square, false);
    engine::Ref<ItemMulticolor> self(this);
    engine::Ref<Item> other(partner);
    DoSwitchAnim(partner, [self, other] {
        ItemMulticolor* me = self.Get();
        Item* o = other.Get();
        if (!me || !o || !o->square) return;
        if ((me->square && me->square->IsExistRug()) || o->square->IsExistRug()) me->spreadable = true;
        // The partner may complete a match in its new cell, and this has to be settled before the
        // rainbow starts drawing pieces.
        const Combine combine = CombineManager::Ins().GetMatchCombine(o->square, true, true, nullptr);
        // A plain three is not destroyed. Its pieces are unlocked instead, because CanBeTurned
        // refuses locked ones and the rainbow would pass over them. Larger shapes are destroyed
        // right away.
        if (combine.shapeType == ShapeType::NormalThree) {
            if (combine.items)
                for (BoardItem* piece : *combine.items)
                    if (piece) piece->locked = false;
        } else if (combine.shapeType != ShapeType::None) {
            PieceHost::Current().DestroyCombine(combine, true);
        }
        ClearDrag(me);
        ClearDrag(o);
        // The colour is fixed by the partner, so the routine makes no choice. The partner itself
        // is not passed on and is drawn like any other piece of its colour.
        me->StartCoroutine(me->TurnItemsType(o->Color(), false, o->elementIntId, nullptr));
    });
}

void ItemMulticolor::PairWithSpecial(Item* partner) {
    PieceHost& host = PieceHost::Current();
    host.ReduceStep(true);
    HoldTouch();
    // If the rainbow was not the dragged piece, the partner was, and the rainbow stays put as the
    // target.
    Item* dragged = dragThis ? static_cast<Item*>(this) : partner;
    Item* target = dragged == this ? partner : static_cast<Item*>(this);
    const int move =
        engine::Tween::DOMove(dragged->transform(), target->transform()->position(), host.Tuning().switchTime);
    engine::Ref<ItemMulticolor> self(this);
    engine::Ref<Item> partnerRef(partner), draggedRef(dragged), targetRef(target);
    engine::Tween::OnComplete(
        move, engine::Action([self, partnerRef, draggedRef, targetRef] {
            ItemMulticolor* me = self.Get();
            Item* other = partnerRef.Get();
            Item* d = draggedRef.Get();
            Item* t = targetRef.Get();
            if (!me || !other || !d || !t) return;
            if ((me->square && me->square->IsExistRug()) || (other->square && other->square->IsExistRug()))
                me->spreadable = true;
            // Set before anything else can hit the rainbow, so DestroyCor will not start a second
            // turning.
            me->triggered = true;
            ClearDrag(me);
            ClearDrag(other);
            if (auto* rainbow = dynamic_cast<ItemMulticolor*>(other)) {
                rainbow->triggered = true;
                rainbow->HideSprite();
                me->cantDestroyByBombNow = true;
                // Runs on the level and not on this piece, because the rings can destroy both
                // rainbows while the routine still has work to do.
                PieceHost::Current().StartLevelRoutine(IDestroyAllItems(self, targetRef));
                return;
            }
            other->HideSprite();
            // The target cell holds the partner, whichever of the two was dragged.
            Square* targetCell = t->square;
            Square* left = d->square;
            // The dragged piece's old cell is cleared only if it still holds that piece, so a
            // newcomer is not wiped out.
            if (left && left != targetCell && left->Item() == d) left->SetItem(nullptr);
            if (targetCell) targetCell->SetItem(other);
            other->square = targetCell;
            // Both pieces now point at the target cell, but the cell holds only the partner. From
            // here on the rainbow's square->Item() is the partner, not the rainbow.
            me->square = targetCell;
            other->SetTurning(true);
            // Comes after both pieces have been reassigned, so the check sees the cell in its
            // final state.
            if (left && left != targetCell) left->CheckItemIsNull(false);
            me->StartCoroutine(me->TurnItemsType(-1, false, other->elementIntId, other));
        }));
}

// ---- the turning ---------------------------------------------------------------

engine::Routine ItemMulticolor::TurnItemsType(int selectColor, bool isBombArea, int eID, Item* switchItem) {
    // The raw partner pointer must not be used after a wait, so it is kept as a Ref. Whether there
    // was a partner is stored separately and stays true to the start even if the partner
    // disappears.
    const engine::Ref<Item> partnerRef(switchItem);
    const bool noPartner = switchItem == nullptr;
    const bool isLineBomb = eID == IdOf(ElementID::HBomb) || eID == IdOf(ElementID::VBomb);
    {
        PieceHost& host = PieceHost::Current();
        host.SetPostProcessing(true);
        postProcessing_ = true;
    }
    const PieceTuning tuning = PieceHost::Current().Tuning();
    const float delayDestroyTime = TriggerDelay(tuning, eID);
    // Relies on the special ids forming one unbroken range from FlyBomb to RangeBomb.
    const bool specialKind = eID >= IdOf(ElementID::FlyBomb) && eID <= IdOf(ElementID::RangeBomb);
    PieceHost::Current().PlayCheerEffect(square, specialKind ? 3 : 0);
    LuaFramework::SoundManager::PlayRainbowSound();
    // Shields the rainbow from hits until the routine removes it.
    cantDestroyByBombNow = true;
    triggered = true;
    SetSortingLayer("FlyItem");
    HoldTouch();
    HideSprite();
    // An empty pool only costs the visual; the turning goes on without it.
    if (engine::GameObject* fx = ObjectPooler::Ins()->GetPooledObject(PoolObjName::RainbowRotateAnim)) {
        effect_ = fx;
        fx->transform()->SetPosition(square ? square->transform()->position() : transform()->position());
        fx->transform()->SetLocalScale(glm::vec3(1.0f));
        engine::Tween::DOScale(fx->transform(), glm::vec3(triggerScale), tuning.multiTriggerDelay);
    }
    if (isBombArea) co_await engine::WaitForSeconds{tuning.multiBoomAreaDelay};
    // This count only selects the length of the wait. The colour is chosen afresh below, because
    // the board can change in the meantime.
    co_await engine::WaitForSeconds{GetMaxCountItemColor(noPartner) == -1 ? kNothingToTurnWait
                                                                          : tuning.multiTriggerDelay};
    if (selectColor == -1) selectColor = GetMaxCountItemColor(noPartner);
    if (selectColor != -1) {
        // Claims the colour for other rainbows to see, and chosenColor_ remembers it so that it
        // can be released.
        PieceHost::Current().AddChosenColor(selectColor);
        chosenColor_ = selectColor;
    }
    int index = 0;
    float dispatchDelayTime = 0.0f;
    while (true) {
        Item* turnItem = GetCanTurnItem(selectColor);
        if (!turnItem) {
            // Lets every ray finish.
            co_await engine::WaitForSeconds{
                std::max(0.0f, dispatchDelayTime - tuning.multiIntervel - tuning.lineFadeOutTime)};
            break;
        }
        if (!turnItem->square) continue;
        // Claimed before the ray sets off, so neither the next draw nor another rainbow can take
        // the piece while the ray is in flight.
        turnItem->SetTurning(true);
        ++index;
        // For a line bomb partner each piece becomes vertical or horizontal with even odds, at the
        // cost of one more random draw per piece.
        if (isLineBomb && turnItem != partnerRef.Get())
            turnItem->NextType =
                BoardHost::Current().LevelRandom().NextDouble() < 0.5 ? ElementID::VBomb : ElementID::HBomb;
        else
            turnItem->NextType = static_cast<ElementID>(eID);
        // Flight time is distance over speed: 6 units at speed 12 take 0.5 seconds. A speed of
        // zero means instant arrival and avoids the division.
        const float emitTime =
            tuning.lineEmitSpeed > 0.0f
                ? glm::distance(turnItem->transform()->position(), transform()->position()) / tuning.lineEmitSpeed
                : 0.0f;
        const float backTime = tuning.lineFadeOutTime;
        CreateLightning(transform()->position(), turnItem->square, noPartner ? selectColor : -1);
        turnItem->SetSortingLayer("Particle");
        turnItem->SetSortingOrder(9);
        // Runs alongside this loop, so each piece changes when its own ray arrives while further
        // rays are still being sent.
        StartCoroutine(ITurnItemType(turnItem, emitTime, false));
        co_await engine::WaitForSeconds{tuning.multiIntervel};
        // Tracks how long the slowest ray still needs. With an interval of 0.1, fade 0.2 and back
        // delay 0.1, flights of 0.5 and 0.1 give 0.8, then the larger of 0.7 and 0.4. The wait
        // after the last ray is 0.7 - 0.1 - 0.2 = 0.4, since one interval has passed by then and
        // the fade is waited for separately below.
        dispatchDelayTime =
            std::max(dispatchDelayTime - tuning.multiIntervel, emitTime + backTime + tuning.lineBackDelay);
    }
    LogCtrl::Log("rainbow " + gameObject()->name + " turned " + std::to_string(index));
    if (!noPartner) {
        // The partner goes through the same change step as the drawn pieces, without flight time,
        // and before the markers are collected.
        if (Item* partner = partnerRef.Get()) StartCoroutine(ITurnItemType(partner, 0.0f, false));
        if (engine::GameObject* fx = effect_.Get()) ObjectPooler::Ins()->PutBack(fx);
        // Cleared so that OnDisable does not put the same effect back a second time.
        effect_ = nullptr;
        PieceHost::Current().PlayParticleEffect(PoolObjName::RainbowSingleDestroy,
                                                square ? square->transform()->position() : transform()->position(),
                                                0.0f);
    }
    co_await engine::WaitForSeconds{tuning.lineFadeOutTime};

    PieceHost::Current().DelayCall(kSoundStopDelay, [] { LuaFramework::SoundManager::StopRainbowSound(); });
    // Markers whose piece has gone since it turned are dropped here and take no place in the
    // firing order.
    std::vector<ItemTurning*> markers;
    for (const engine::Ref<ItemTurning>& ref : turnedItems)
        if (ItemTurning* marker = ref.Get()) markers.push_back(marker);
    // Orders the firing by cell index instead of by the random order in which the pieces were
    // drawn.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const ItemTurning* a, const ItemTurning* b) { return a->sqIndex < b->sqIndex; });
    // Each marker waits one step longer than the one before: with a step of 0.1, three markers get
    // 0.1, 0.2 and 0.3.
    for (std::size_t k = 0; k < markers.size(); ++k)
        markers[k]->SetParam(Color(), delayDestroyTime * static_cast<float>(k + 1), spreadable);
    turnedItems.clear();
    {
        PieceHost& host = PieceHost::Current();
        host.AddCleanNum(nullptr, true, square ? square->Item() : nullptr);
        host.InitHourEnergy();
        LuaFramework::SoundManager::PlaySound(SoundKey::lightball_break, 1.0f);
        // Input and the colour are released as soon as the markers have their delays, while this
        // routine still runs. Clearing the flags keeps OnDisable from releasing them again.
        if (holdsTouch_) host.HoldTouch(false);
        holdsTouch_ = false;
        if (chosenColor_ != -1) host.RemoveChosenColor(chosenColor_);
        chosenColor_ = -1;
    }
    co_await engine::WaitForSeconds{tuning.turnOverTriggerDelay};

    // Without a partner the rainbow still owns its cell, so its effect ends and the cell is hit
    // only now. With one, the effect has already been returned and the cell belongs to the
    // partner.
    if (noPartner) {
        if (engine::GameObject* fx = effect_.Get()) ObjectPooler::Ins()->PutBack(fx);
        effect_ = nullptr;
        const glm::vec3 at = square ? square->transform()->position() : transform()->position();
        PieceHost::Current().PlayParticleEffect(PoolObjName::RainbowSingleDestroy, at, 0.0f);
        if (square) square->DestroyBlock(true, -1, instanceID, spreadable);
    }
    MessageCenter::Dispatch(kTurnOver, Color());
    co_await engine::WaitForSeconds{tuning.normalTriggerDelay + tuning.eliminateTime};

    ClearLightnings();
    if (postProcessing_) PieceHost::Current().SetPostProcessing(false);
    postProcessing_ = false;
    // Must stay last, since it removes the piece this routine belongs to.
    DestroyBehaviour();
}

// Waits out the ray's flight, changes the piece to its NextType and puts an ItemTurning marker on
// the result, which TurnItemsType later collects from turnedItems.
engine::Routine ItemMulticolor::ITurnItemType(Item* turnItem, float delayTime, bool /*delayTrigger*/) {
    const engine::Ref<Item> pieceRef(turnItem);
    if (delayTime > 0.0f) co_await engine::WaitForSeconds{delayTime};
    Item* piece = pieceRef.Get();
    // The piece may have been destroyed or switched off while the ray was flying.
    if (!Active(piece)) {
        LogCtrl::Log("turn item has destroyed");
        co_return;
    }
    engine::Ref<ItemMulticolor> self(this);
    const bool changed = piece->ChangeType(
        [self, pieceRef](Item* result) {
            ItemMulticolor* me = self.Get();
            // A result that already carries a marker is left alone, so no piece is listed and
            // fired twice.
            if (!me || !result || ItemTurning::Of(result->gameObject())) return;
            // The result may be a different object from the piece that was claimed, so it has to
            // be marked as turning itself.
            result->SetTurning(true);
            if (result->anim) result->anim->SetTrigger("selected");
            auto* marker = result->gameObject()->AddComponent<ItemTurning>();
            if (!marker) return;
            // A result without a cell gets index 0 and sorts to the front.
            marker->sqIndex = result->square ? result->square->index : 0;
            // Lets a range bomb know which rainbow made it.
            if (auto* range = dynamic_cast<ItemPackage*>(result)) range->turnedInstanceId = me->instanceID;
            me->turnedItems.emplace_back(marker);
            if (result->elementIntId == IdOf(ElementID::FlyBomb)) {
                PieceHost::Current().AddFlyBombNum(pieceRef.Get(), false);
                PieceHost::Current().AddFlyBombNum(nullptr, true);
            }
        },
        true, false);
    // A kind that cannot be made leaves the piece as it was, free again.
    if (!changed) piece->SetTurning(false);
    PieceHost& host = PieceHost::Current();
    host.AddCleanNum(piece, false, nullptr);
    host.RaiseHourEnergy(square ? square->Item() : nullptr);
}

// Plays the opening effect, then the burst, and finally sends destruction outwards from the target
// cell. It takes Refs by value because it runs on the level and may outlive both rainbows, and it
// reads them again after its waits.
engine::Routine ItemMulticolor::IDestroyAllItems(engine::Ref<ItemMulticolor> self, engine::Ref<Item> targetItem) {
    ItemMulticolor* me = self.Get();
    Item* target = targetItem.Get();
    if (!me || !target || !target->square) co_return;
    // The routine holds the touch block from here on; the last ring lets go of it.
    me->holdsTouch_ = false;
    // The cell is remembered now, because the target piece may be gone by the time the rings need
    // their centre.
    const engine::Ref<Square> centreRef(target->square);
    PieceHost::Current().PlayCheerEffect(target->square, kPairCheer);
    LuaFramework::SoundManager::PlaySound("double_lightball_start", 1.0f);
    engine::Ref<engine::GameObject> fxRef(ObjectPooler::Ins()->GetPooledObject(PoolObjName::RainbowsCombine1));
    if (engine::GameObject* fx = fxRef.Get()) fx->transform()->SetPosition(glm::vec3(0.0f));
    // Gives the animator a frame to enter its state before the length of that state is read.
    co_await engine::NextFrame{};
    if (engine::GameObject* fx = fxRef.Get())
        if (const auto* a = fx->GetComponent<engine::Animator>())
            co_await engine::WaitForSeconds{a->GetCurrentAnimatorStateInfo(0).length};
    PieceHost& host = PieceHost::Current();
    host.PlayShakeAnim(true);
    if (engine::GameObject* fx = fxRef.Get()) ObjectPooler::Ins()->PutBack(fx);
    host.SetPostProcessing(true);
    me = self.Get();
    const glm::vec3 at = me ? me->transform()->position() : glm::vec3(0.0f);
    // Post-processing normally ends with the effect. If the effect does not start, it is switched
    // off here instead.
    if (!host.PlayParticleEffect(PoolObjName::RainbowsExplore, at, 0.0f,
                                 [] { PieceHost::Current().SetPostProcessing(false); }))
        host.SetPostProcessing(false);
    LuaFramework::SoundManager::PlaySound(SoundKey::double_lightball_combo, 1.0f);
    Square* centre = centreRef.Get();
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board && centre) board = centre->field;
    if (!me || !centre || !board) {
        LogCtrl::LogError("rainbow pair lost its board or cell; no rings");
        // The rainbow's own flag was cleared at the start, so nothing else would release this hold
        // when no rings are sent.
        host.HoldTouch(false);
        co_return;
    }
    // Lifts the shield just before the rings start. As the rainbow is already triggered, a ring
    // that reaches it removes it instead of starting a turning.
    me->cantDestroyByBombNow = false;
    host.DestroyItemsFromCenter(
        board->nonEmtpySquares, centre, true, me->instanceID, [] { PieceHost::Current().HoldTouch(false); },
        me->spreadable);
}

// ---- rays ------------------------------------------------------------------------

void ItemMulticolor::CreateLightning(glm::vec3 from, Square* targetSquare, int colorIndex) {
    engine::GameObject* go = ObjectPooler::Ins()->GetPooledObject(PoolObjName::Lightning);
    // Without a ray the piece still turns, because the change runs in its own routine.
    if (!go) return;
    auto* ray = go->GetComponent<RainbowRay>();
    if (!ray) {
        LogCtrl::LogError(std::string("the pooled ") + PoolObjName::Lightning + " has no ray");
        ObjectPooler::Ins()->PutBack(go);
        return;
    }
    ray->SetTarget(from, targetSquare, colorIndex);
    // rays and rayShots_ are filled and cleared together, so the same index in both refers to the
    // same ray.
    rays.emplace_back(ray);
    rayShots_.push_back(ray->Shot());
}

void ItemMulticolor::ClearLightnings() {
    for (std::size_t i = 0; i < rays.size(); ++i) {
        RainbowRay* ray = rays[i].Get();
        // A pooled ray may have been reissued since it was fired here. If its shot number has
        // moved on, say from a recorded 4 to 5, it is in use elsewhere and must not be put back.
        if (ray && i < rayShots_.size() && ray->Shot() == rayShots_[i]) ObjectPooler::Ins()->PutBack(ray->gameObject());
    }
    rays.clear();
    rayShots_.clear();
}

}  // namespace game
