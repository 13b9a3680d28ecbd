// The item base: flags, reset, drag into a swap, the swap helpers, conversion
// and the return to the pool. The fall and the landing check are in Item_Fall.cpp.
#include "match/pieces/Item.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Collider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/CombineManager.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/GuideData.h"
#include "match/pieces/IColorableComponent.h"
#include "match/pieces/ItemSimple.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

// Seconds from DestroyCor to the piece's return to the pool.
constexpr float kDestroyDelay = 0.02f;
constexpr float kSwitchEffectTime = 0.5f;

// Null for a null cell, for an empty one and for an occupant that is not an Item, so callers test
// a single pointer.
Item* ItemOf(Square* sq) {
    return sq ? dynamic_cast<Item*>(sq->Item()) : nullptr;
}

}  // namespace

void Item::Register() {
    engine::ComponentRegistry::Register<Item>("Match.Item");
}

// ---- creation and reset ----------------------------------------------------

void Item::Awake() {
    // Both lookups come before the base Awake, so an override reached from there already sees the
    // companion and the animator.
    colorableComponent = gameObject()->GetComponent<IColorableComponent>();
    anim = gameObject()->GetComponent<engine::Animator>();
    BoardItem::Awake();
    srGuang = nullptr;
    // If several child renderers carry the name, the last one wins; with none, srGuang stays null
    // and ClickItem stops before it touches the animator or the glow.
    for (engine::SpriteRenderer* r : SprRenderer())
        if (r && r->gameObject()->name == "guang") srGuang = r;
    // Uses elementId, so a kind has to set its id before it calls this Awake, as ItemMarmalade
    // does.
    gameObject()->name = "item " + std::to_string(static_cast<int>(elementId)) + " " + std::to_string(instanceID);
}

void Item::OnDestroy() {
    colorableComponent = nullptr;
    boxCollider = nullptr;
    anim = nullptr;
    srGuang = nullptr;
    field = nullptr;
    BoardItem::OnDestroy();
}

void Item::InitData(int elemId, bool /*isFromEnterPoint*/) {
    InitData(elemId);
}

void Item::InitData(int /*elemId*/) {
    InitData();
}

// The two overloads with arguments end here, so a kind that overrides only this form is
// initialised by all three.
void Item::InitData() {
    // Comes first, so that no routine from the piece's previous use writes to the fields once they
    // are reset.
    StopAllCoroutines();
    ResetItemData();
    if (anim && anim->enabled()) SetDefaultState();
}

// Runs both when a piece is initialised and at the end of DestroyBehaviour, so a pooled piece lies
// in its pool already reset.
void Item::ResetItemData() {
    // A pooled piece comes back with no fly bomb aiming at it.
    flyBombIds.clear();
    ResetOrder();
    if (anim) anim->SetEnabled(false);
    destroying = false;
    // Goes through the setter rather than the field: the animator's "falling" bool is cleared too,
    // and StopFallingCallByValue runs even if the piece was not falling.
    SetFalling(false);
    sliding = false;
    switchDirection = glm::vec2(0.0f);
    dragThis = false;
    ResetTransformData();
    if (anim) anim->SetEnabled(true);
    locked = triggered = turning = partOfBomb = false;
    cellOffsetY = 0.0f;
    // NextType equal to the own id means that no conversion is pending; ChangeType then creates
    // nothing.
    NextType = elementId;
    stopingFall = isDoingFall = false;
    fallSpeed = PieceHost::Current().Tuning().minSpeed;
    canBePooled = true;
    SetJustCreatedItem(false);
    isBoonusBomb = false;
    curFallDire = glm::ivec2(0);
    if (boxCollider) boxCollider->SetEnabled(true);
}

void Item::ResetTransformData() {
    for (engine::SpriteRenderer* r : SprRenderer())
        if (r) r->enabled = true;
    // Only the alpha hides the glow, so ClickItem can show and hide it by changing that one
    // channel.
    if (srGuang) srGuang->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
}

// ---- flags and colour --------------------------------------------------------

void Item::SetFalling(bool value) {
    falling = value;
    if (anim) anim->SetBool("falling", value);
    if (!value) StopFallingCallByValue();
}

int Item::Color() const {
    return colorableComponent ? colorableComponent->color : BoardItem::Color();
}

void Item::SetColor(int color) {
    if (colorableComponent) {
        colorableComponent->SetColor(color);
        // The companion may keep another index than the one asked for, so its value is read back
        // and the board item stores the colour that is shown.
        color = colorableComponent->color;
    }
    BoardItem::SetColor(color);
}

void Item::ChangeColor() {
    // The board sets colours on the board item; the companion shows them and
    // may refuse one (the rainbow), which then goes back to the board item.
    if (!colorableComponent || colorSync_) return;
    // Writing the companion's colour back through SetColor can lead into ChangeColor again; the
    // flag ends that inner call at once.
    colorSync_ = true;
    colorableComponent->SetColor(BoardItem::Color());
    if (colorableComponent->color != BoardItem::Color()) BoardItem::SetColor(colorableComponent->color);
    colorSync_ = false;
}

// The base answer comes first, so a piece that passes it stays a target even if it is locked or
// being destroyed. Otherwise flyBombIds must be empty: one reservation keeps other flyers away.
bool Item::CanBeFlyTarget(int id) {
    if (BaseElement::CanBeFlyTarget(id)) return true;
    return gameObject()->activeInHierarchy() && !locked && !destroying && !turning && flyBombIds.empty();
}

// ---- animator ------------------------------------------------------------------

void Item::SetDefaultState() {
    if (anim) anim->Play("default", 0, 0.0f);
}

void Item::PlayAppearAnim() {
    if (anim) anim->Play("appear");
}

void Item::PlaySwitchFailAnim(float moveX, float moveY) {
    LuaFramework::SoundManager::PlaySound(SoundKey::MatchFail, 1.0f);
    if (!anim) return;
    anim->SetTrigger("switchFail");
    anim->SetFloat("moveX", moveX);
    anim->SetFloat("moveY", moveY);
}

void Item::PlayTipAnim(float moveX, float moveY) {
    if (!anim) return;
    anim->SetTrigger("tip");
    anim->SetFloat("moveX", moveX);
    anim->SetFloat("moveY", moveY);
}

void Item::PlayStopAnim() {
    if (anim) anim->SetTrigger("stop");
}

// ---- press, drag and swap --------------------------------------------------------

void Item::ClickItem(bool isOn) {
    // Done before the glow test, so that pressing a piece without a glow sprite clears the hint as
    // well.
    if (isOn) PieceHost::Current().ResetAIState();
    if (!srGuang) return;
    // The animator is off for as long as the piece is pressed, and the release turns it on again.
    // SwitchDirection therefore releases the piece before it plays a sway or fail animation.
    if (anim) anim->SetEnabled(!isOn);
    srGuang->color.a = isOn ? 1.0f : 0.0f;
}

void Item::Update() {
    if (!dragThis || !CanElemJoinMatch()) return;
    const PieceHost& host = PieceHost::Current();
    glm::vec3 current(0.0f);
    if (!host.PointerPosition(current)) return;
    // Press point minus current point, so the signs are reversed: a drag to the right gives a
    // negative x.
    const glm::vec3 delta = host.PressPosition() - current;
    // A non-zero switchDirection marks a swap already taken from this drag. No second one starts
    // until ResetDrag sets it back to zero.
    if (switchDirection == glm::vec2(0.0f)) SwitchDirection(glm::vec2(delta.x, delta.y));
}

void Item::SwitchDirection(glm::vec2 deltaPos) {
    PieceHost& host = PieceHost::Current();
    const float length = glm::length(deltaPos);
    // A short drag leaves switchDirection at zero, so the next frame measures again from the same
    // press point.
    if (length < host.Tuning().minMoveDistance) return;
    if (host.IsInvalidValue(std::fabs(deltaPos.x) / length)) return;
    if (!square) return;
    float angle = 0.0f;
    // The longer axis decides and its sign is turned round. Press (3, 1) and pointer (1, 1.5) give
    // delta (2, -0.5): a swap to the left, direction (-1, 0), angle 180. Equal lengths count as
    // vertical: (-1, -1) gives (0, 1) and angle 90.
    if (std::fabs(deltaPos.x) > std::fabs(deltaPos.y)) {
        switchDirection = deltaPos.x > 0.0f ? glm::vec2(-1.0f, 0.0f) : glm::vec2(1.0f, 0.0f);
        angle = deltaPos.x > 0.0f ? 180.0f : 0.0f;
    } else {
        switchDirection = deltaPos.y > 0.0f ? glm::vec2(0.0f, -1.0f) : glm::vec2(0.0f, 1.0f);
        angle = deltaPos.y > 0.0f ? -90.0f : 90.0f;
    }
    Square* target = square->GetAroundSquare(switchDirection);
    // Released before the outcome is known, so a refused, failed or successful swap alike leaves
    // the glow off.
    ClickItem(false);
    Item* targetItem = ItemOf(target);
    if (target && !target->isSqNone) {
        const std::vector<int> cells{square->index, target->index};
        // A move the host refuses ends the drag quietly, without the fail animation and its sound.
        if (!host.CanMoveItem(cells)) {
            ResetDrag(targetItem);
            return;
        }
        // Reported before the target is checked, so the guide also hears of a slide that then
        // fails on a blocked cell.
        host.DoGuideAction(FingerEvent::ElemSlide, cells);
        // An empty target cell is accepted; if it holds a piece, that piece must be able to join a
        // match.
        if (target->CanGoOutAndTouch() && (!target->Item() || target->Item()->CanElemJoinMatch())) {
            PlaySwayAnim();
            if (targetItem) targetItem->PlaySwayAnim();
            // Taken before SwitchCor, which may start to move this piece, so the effect appears
            // where the drag began.
            const glm::vec3 at = transform()->position();
            // dragThis is still set here, and a kind may rely on it: the fly bomb reads it to tell
            // which of two pieces moves. The drag is therefore left for the kind's own swap to
            // end.
            SwitchCor(target);
            if (engine::GameObject* fx = ObjectPooler::Ins()->GetPooledObject(PoolObjName::SwitchEffect)) {
                fx->transform()->SetPosition(at);
                fx->transform()->SetEulerAngles({0.0f, 0.0f, angle});
                engine::Ref<engine::GameObject> ref(fx);
                PieceHost::Current().DelayCall(kSwitchEffectTime, [ref] {
                    if (engine::GameObject* go = ref.Get()) ObjectPooler::Ins()->PutBack(go);
                });
            }
            return;
        }
    }
    // Reached when there is no neighbour, when the neighbour is no usable cell, or when the cell
    // or its piece cannot take part.
    PlaySwitchFailAnim(switchDirection.x, switchDirection.y);
    ResetDrag(targetItem);
    PieceHost::Current().CheckPossibleCombines(true);
}

void Item::ResetDrag(Item* switchItem) {
    for (Item* item : {this, switchItem}) {
        if (!item) continue;
        item->dragThis = false;
        item->switchDirection = glm::vec2(0.0f);
        item->sliding = false;
        // Comes after the flags are cleared, so a cell that opened up below during the swap can be
        // entered now.
        item->CheckFallingDown(0.0f);
    }
}

// With A on cell 4 and B on cell 5, cell 4 ends with B and cell 5 with A, and both pieces point to
// their new cells. Nothing moves on screen: DoSwitchAnim afterwards slides each piece to the cell
// it now belongs to.
void Item::ChangeSquareRef(Square* switchSquare, bool checkNull) {
    Square* old = square;
    if (!switchSquare || !old) return;
    // Read before SetItem below puts this piece in its place.
    BoardItem* other = switchSquare->Item();
    switchSquare->SetItem(this);
    square = switchSquare;
    old->SetItem(other);
    if (other) {
        other->square = old;
    } else if (checkNull) {
        old->CheckItemIsNull(false);
    }
}

void Item::DoSwitchAnim(Item* switchItem, std::function<void()> callback) {
    const float time = PieceHost::Current().Tuning().switchTime;
    sliding = true;
    if (switchItem) {
        switchItem->sliding = true;
        if (switchItem->square)
            engine::Tween::DOMove(switchItem->transform(), switchItem->square->transform()->position(), time);
    }
    // The callback hangs on this piece's own tween, so the piece must be on a cell for the
    // callback to run.
    if (!square) return;
    engine::Ref<Item> self(this);
    engine::Ref<Item> other(switchItem);
    const int id = engine::Tween::DOMove(transform(), square->transform()->position(), time);
    // Either piece may be gone when the slide ends, hence the references. The callback runs even
    // then, so it has to check what it uses.
    engine::Tween::OnComplete(id, [self, other, callback] {
        if (Item* s = self.Get()) s->sliding = false;
        if (Item* o = other.Get()) o->sliding = false;
        if (callback) callback();
    });
}

void Item::SwitchBoonusAndNormal(Square* arSquare) {
    if (!arSquare || !square) return;
    Item* partner = ItemOf(arSquare);
    // Read from the starting cell; after the exchange, square is already the other cell.
    const bool withRug = square->IsExistRug();
    ChangeSquareRef(arSquare, true);
    Combine match;
    // The partner now sits on this piece's old cell, so the match it forms there is searched
    // before the slide and destroyed after it.
    if (partner && partner->square) match = CombineManager::Ins().GetMatchCombine(partner->square, true, true, nullptr);
    engine::Ref<Item> self(this);
    engine::Ref<Item> other(partner);
    DoSwitchAnim(partner, [self, other, match, withRug] {
        // The partner's match goes first, then the special goes off on its new cell and carries
        // the rug along if it came from one.
        if (match.shapeType != ShapeType::None) PieceHost::Current().DestroyCombine(match, true);
        Item* s = self.Get();
        if (s && s->square) s->square->DestroyItem(-1, withRug);
        Item* o = other.Get();
        if (s && o) {
            s->ResetDrag(o);
            o->StopFallingCall();
        }
    });
}

// ---- conversion -------------------------------------------------------------

void Item::ReturnToPool() {
    // Keeps the pool from handing the piece out again while it is still being put back. The old
    // cell is not cleared here, as it already holds the replacement.
    canBePooled = false;
    ObjectPooler::Ins()->PutBack(gameObject());
    square = nullptr;
    NextType = elementId;
    canBePooled = true;
}

bool Item::ChangeType(ItemCallback callback, bool checkTarget, bool playEffect) {
    Item* result = this;
    const int next = static_cast<int>(NextType);
    // With NextType left at the own kind or set to a colour, nothing is created: the callback gets
    // this same piece and the result is true.
    if (next != static_cast<int>(elementId) && !IsColourId(next)) {
        Square* cell = square;
        const glm::vec3 at = transform()->position();
        Item* created = cell ? dynamic_cast<Item*>(cell->GenItem(next, false, false)) : nullptr;
        // Restored whether or not the creation worked, so that a later call does not try the same
        // conversion again.
        NextType = elementId;
        if (!created) {
            // A kind without a pool or an item is absent: the piece stays what it is.
            LogCtrl::EngineError("ChangeType: no piece of element " + std::to_string(next));
            return false;
        }
        created->transform()->SetPosition(at);
        if (playEffect) PieceHost::Current().PlayParticleEffect(PoolObjName::BoonusTimeStepEffect, at, 0.0f);
        // A piece already being destroyed is left to its own destroy, which returns it to the
        // pool; doing it here too would return it twice.
        if (!destroying) {
            if (checkTarget) PieceHost::Current().CheckUnlockBeforeTarget(this);
            ReturnToPool();
        }
        result = created;
    }
    if (callback) callback(result);
    return true;
}

Item* Item::ChangeItemTypeByElementID(int id) {
    if (!square) return nullptr;
    PieceHost::Current().CheckTarget(this, true);
    Square* cell = square;
    Item* created = dynamic_cast<Item*>(cell->GenItem(id, false, false));
    NextType = elementId;
    if (!created) {
        LogCtrl::EngineError("ChangeItemTypeByElementID: no piece of element " + std::to_string(id));
        // Unlike ChangeType, a failure here gives up the old piece as well: its cell is cleared
        // and asked to refill.
        ClearSquareRef();
        ReturnToPool();
        return nullptr;
    }
    created->CheckFallingDown(0.0f);
    ReturnToPool();
    return created;
}

void Item::MoveToCenter(glm::vec3 pos, bool change) {
    if (auto* simple = dynamic_cast<ItemSimple*>(this)) simple->ShowVinylTriggerEffect();
    PieceHost::Current().CheckUnlockBeforeTarget(this);
    engine::Ref<Item> self(this);
    const int id = engine::Tween::DOMove(transform(), pos, PieceHost::Current().Tuning().combineTime);
    // Runs for each member of the group. Those with `change` false just go to the pool; the one
    // with `change` true first turns into its NextType.
    engine::Tween::OnComplete(id, [self, change] {
        Item* s = self.Get();
        // The piece may have been pooled by something else during the slide.
        if (!s || !s->gameObject()->activeInHierarchy()) return;
        s->partOfBomb = false;
        if (change) {
            const bool made = s->ChangeType(
                [](Item* special) {
                    special->CheckFallingDown(0.0f);
                    if (engine::GameObject* fx = PieceHost::Current().PlayParticleEffect(
                            PoolObjName::CombineBombEffect, special->transform()->position(), 0.0f)) {
                        // Parented so that the effect follows the special, which may already be
                        // falling.
                        fx->transform()->SetParent(special->transform(), true);
                        // Set after parenting, because keeping the world placement can alter the
                        // local scale.
                        fx->transform()->SetLocalScale(glm::vec3(1.0f));
                    }
                    if (special->elementIntId == IdOf(ElementID::Rainbow))
                        PieceHost::Current().PlayCheerEffect(special->square, 0);
                },
                false, false);
            if (!made) {
                // A special the board cannot make: the centre stays a colour piece on its cell.
                s->NextType = s->elementId;
                s->locked = false;
                s->ResetOrder();
                // A centre piece that stays a colour piece is treated as just landed: it falls if
                // it can, otherwise it looks for a match.
                if (!s->CheckFallingDown(0.0f)) s->CheckCombines();
                return;
            }
        }
        // After a conversion the old piece is normally inactive already, and this call returns at
        // once. It still pools a converted piece that was marked as destroying.
        s->DestroyBehaviour();
    });
}

// ---- destruction --------------------------------------------------------------

void Item::DestroyItem(bool isBombArea, bool attacked) {
    if (gameObject()->activeInHierarchy()) DestroyCor(isBombArea, attacked);
}

void Item::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    engine::Ref<Item> self(this);
    PieceHost::Current().DelayCall(kDestroyDelay, [self] {
        if (Item* s = self.Get()) s->DestroyBehaviour();
    });
}

void Item::DestroyBehaviour() {
    // An inactive piece is already back in its pool, so a second call does nothing.
    if (!gameObject()->activeInHierarchy()) return;
    canBePooled = false;
    ObjectPooler::Ins()->PutBack(gameObject());
    ClearSquareRef();
    // ClearSquareRef leaves the flag false, so it is set back only after that call.
    canBePooled = true;
    ResetItemData();
}

void Item::ClearSquareRef() {
    // Stays false on return; the callers in this class set it to true again when they are done.
    canBePooled = false;
    Square* old = square;
    // The cell is emptied only if it still holds this piece, so a replacement placed there
    // survives.
    if (old && old->Item() == this) old->SetItem(nullptr);
    square = nullptr;
    NextType = elementId;
    if (old) old->CheckItemIsNull(false);
}

void Item::HideSprite() {
    if (anim) anim->SetEnabled(false);
    BaseElement::HideSprite();
}

void Item::AddBoonusCoinWhileWin(int count) {
    PieceHost& host = PieceHost::Current();
    if (host.GameStatus() != GameState::Win) return;
    LuaFramework::SoundManager::PlaySound(SoundKey::coin_appear, 1.0f);
    const glm::vec3 at = transform()->position();
    // Each coin starts one delay step later than the one before. With a step of 0.3 s and a count
    // of 3 they start at 0, 0.3 and 0.6 s.
    for (int i = 0; i < count; ++i) host.AddSettleReward(at, host.Tuning().rotateCoinDelayTime * static_cast<float>(i));
}

void Item::Deserialize(const engine::SerializedObject& fields) {
    BoardItem::Deserialize(fields);
    fields.Read("canBePooled", canBePooled);
}

}  // namespace game
