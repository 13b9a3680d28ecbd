/*
 * Flies a pooled icon from its source to a target. One of three entry points, SetTarget,
 * SetObsTarget or SetOtherTarget, stores the kind of flight, the goal and the speed; a
 * level-target icon may first wait and drift aside in StartMove. They all meet in DoMoveToTarget,
 * whose path tween ends in OnArrive and then DestroySelf. The entry points rely on OnEnable having
 * cleared the flags of the previous flight, and timerHandle is shared by the start delay and the
 * end trigger. DestroySelf is also the way out when a lookup fails, so the callback and the flying
 * set are settled there.
 */
#include "match/pieces/TargetItem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/Animator.h"
#include "engine/CanvasGroup.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/level/ElementID.h"
#include "match/level/GridConfig.h"
#include "match/level/Utils.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr const char* kTargetAtlas = "MatchTarget";
// The seconds of one delay frame of SetTarget, and the skip-drift start delay.
constexpr float kDelayFrameTime = 0.05f;
constexpr float kSkipDriftDelay = 0.02f;
// The "end" trigger fires this long before the computed end of the flight.
constexpr float kEndAnimLead = 0.33f;
// The adjusted level-target speed never falls below this share of its start
// value (far vertical flights would otherwise reach zero or below).
constexpr float kMinSpeedShare = 0.1f;
constexpr float kMinSpeed = 0.01f;

void SetImageShown(engine::Image* image, const engine::GameObject* owner, bool shown) {
    if (!image || image->gameObject() == owner) return;
    image->gameObject()->SetActive(shown);
}

}  // namespace

void TargetItem::Register() {
    engine::ComponentRegistry::Register<TargetItem>("Match.TargetItem");
}

void TargetItem::Deserialize(const engine::SerializedObject& fields) {
    trailingEffect = fields.ReadObject("trailingEffect");
    anim = fields.ReadComponent<engine::Animator>("anim");
    imgIcon = fields.ReadComponent<engine::Image>("imgIcon");
    imgShader = fields.ReadComponent<engine::Image>("imgShader");
    if (engine::GameObject* root = fields.ReadObject("otherRoot")) otherRoot = root->transform();
    fields.Read("checkStep", checkStep);
    fields.Read("firstWayCount", firstWayCount);
    fields.Read("secondWayCount", secondWayCount);
}

void TargetItem::OnCloned(const engine::CloneMap& map) {
    trailingEffect = map.Remap(trailingEffect);
    anim = map.Remap(anim);
    imgIcon = map.Remap(imgIcon);
    imgShader = map.Remap(imgShader);
    otherRoot = map.Remap(otherRoot);
}

// Clears what the last flight left behind. skipDrift and targetUISize are reset too, so a caller
// has to set them after the object is activated and before it starts the flight.
void TargetItem::OnEnable() {
    if (engine::Transform* root = otherRoot.Get()) root->SetLocalScale(glm::vec3(1.0f));
    SetImageShown(imgIcon.Get(), gameObject(), true);
    SetImageShown(imgShader.Get(), gameObject(), true);
    skipDrift = false;
    destroyCall = nullptr;
    isPrepare = false;
    isUnlockObs = false;
    targetUISize = glm::vec2(0.0f);
    transform()->SetLocalScale(glm::vec3(1.0f));
    if (engine::GameObject* trail = trailingEffect.Get()) trail->SetActive(false);
}

void TargetItem::OnDisable() {
    engine::Tween::Kill(transform());
    if (engine::Image* icon = imgIcon.Get()) engine::Tween::Kill(icon->transform());
    if (engine::Image* shadow = imgShader.Get()) engine::Tween::Kill(shadow->transform());
    timerHandle.Cancel();
    // An icon taken off the board in flight no longer holds the level end.
    LeaveFlyingItems();
}

void TargetItem::OnDestroy() {
    LeaveFlyingItems();
}

// Can run several times for one icon, and also for obstacle and carried flights that the code here
// never adds, so RemoveFlyingIcon has to accept an icon that is not in the set.
void TargetItem::LeaveFlyingItems() {
    PieceHost::Current().RemoveFlyingIcon(this);
}

void TargetItem::SetIcon(const std::string& spriteName) {
    engine::Sprite* sprite = LuaFramework::ResManager::LoadSprite(kTargetAtlas, spriteName, true);
    if (engine::Image* icon = imgIcon.Get()) icon->sprite = sprite;
    if (engine::Image* shadow = imgShader.Get()) shadow->sprite = sprite;
}

void TargetItem::FitImages(float width) {
    if (engine::Image* icon = imgIcon.Get()) CSExtention::AutoScale(icon, width);
    if (engine::Image* shadow = imgShader.Get()) CSExtention::AutoScale(shadow, width);
}

// Each item is moved to the front in turn, so the last one handled ends up first and the
// descending sort gives ascending siblings. Indices 5, 2 and 9 are sorted to 9, 5, 2 and end as 2,
// 5, 9, which draws the highest index on top.
void TargetItem::ReorderByIndex() {
    std::vector<TargetItem*> items = PieceHost::Current().FlyingIcons();
    std::stable_sort(items.begin(), items.end(),
                     [](const TargetItem* a, const TargetItem* b) { return a->fromSquareIndex > b->fromSquareIndex; });
    for (TargetItem* item : items) item->transform()->SetAsFirstSibling();
}

void TargetItem::ReorderByX() {
    std::vector<TargetItem*> items = PieceHost::Current().FlyingIcons();
    std::stable_sort(items.begin(), items.end(), [](const TargetItem* a, const TargetItem* b) {
        return a->transform()->localPosition().x > b->transform()->localPosition().x;
    });
    for (TargetItem* item : items) item->transform()->SetAsFirstSibling();
}

void TargetItem::SetTarget(int elemId, int delayFrame, int itemIndex, bool prepare) {
    PieceHost& host = PieceHost::Current();
    fromSquareIndex = itemIndex;
    flyItemType = FlyItemType::Target;
    elementId = elemId;
    // The icon joins the set before any lookup, so ReorderByIndex includes it; each failed lookup
    // below takes it out again through DestroySelf.
    host.AddFlyingIcon(this);
    engine::Animator* cellAnim = host.TargetAnimator(elemId);
    engine::Transform* cell = host.TargetCell(elemId);
    if (!cellAnim || !cell) {
        // Without its target cell the icon cannot fly; it must not hold the level end.
        LogCtrl::LogError("TargetItem: no target cell registered for " + std::to_string(elemId));
        DestroySelf();
        return;
    }
    targetAnim = cellAnim;
    if (engine::Animator* own = anim.Get()) own->SetEnabled(false);
    const Element* element = GridConfig::GetElementById(elemId);
    if (!element) {
        DestroySelf();
        return;
    }
    SetIcon(element->icon);
    targetPos = cell->position();
    if (prepare) FitImages(host.Tuning().cellWidth);
    isPrepare = prepare;
    // Taken afresh for each flight because DoMoveToTarget overwrites speed with its adjusted
    // value.
    speed = host.Tuning().flyToLevelTargetSpeed;
    ReorderByIndex();

    engine::Ref<TargetItem> self(this);
    if (skipDrift) {
        vp_Timer::In(
            kSkipDriftDelay,
            [self] {
                TargetItem* t = self.Get();
                if (!t) return;
                if (engine::Animator* own = t->anim.Get()) {
                    own->SetEnabled(true);
                    own->Play("start");
                }
                t->DoMoveToTarget();
            },
            &timerHandle);
    } else if (delayFrame <= 0) {
        StartMove();
    } else {
        vp_Timer::In(
            static_cast<float>(delayFrame) * kDelayFrameTime,
            [self] {
                if (TargetItem* t = self.Get()) t->StartMove();
            },
            &timerHandle);
    }
}

engine::Routine TargetItem::IDelayMove(int delayFrame) {
    if (delayFrame > 0) co_await engine::WaitForSeconds{static_cast<float>(delayFrame) * kDelayFrameTime};
    StartMove();
}

void TargetItem::StartMove() {
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    transform()->SetLocalEulerAngles(glm::vec3(0.0f));
    if (engine::Animator* own = anim.Get()) {
        own->SetEnabled(true);
        own->Play("start");
    }
    engine::Tween::DOScale(transform(), glm::vec3(1.3f), 0.4f, engine::Ease::InSine);
    // The completion of this move alone starts the flight; the growth runs beside it, so with a
    // firstWayDuration under 0.4 s it goes on into the flight. SetRelative makes the offset a
    // shift from the current place instead of a world position.
    const int move = engine::Tween::DOMove(transform(), glm::vec3(tuning.firstWayOffset, tuning.firstWayOffset, 0.0f),
                                           tuning.firstWayDuration);
    engine::Tween::SetRelative(move);
    engine::Ref<TargetItem> self(this);
    engine::Tween::OnComplete(move, engine::Action([self] {
                                  if (TargetItem* t = self.Get()) t->DoMoveToTarget();
                              }));
}

void TargetItem::SetObsTarget(int elemId, glm::vec3 obsPos, engine::Action callback, FlyItemType type) {
    PieceHost& host = PieceHost::Current();
    flyItemType = type;
    if (engine::Animator* own = anim.Get()) own->SetEnabled(false);
    elementId = elemId;
    targetAnim = host.TargetAnimator(elemId);
    isUnlockObs = true;
    destroyCall = std::move(callback);
    const Element* element = GridConfig::GetElementById(elemId);
    if (!element) {
        DestroySelf();
        return;
    }
    SetIcon(element->icon);
    targetPos = obsPos;
    speed = host.Tuning().flyToObsSpeed;
    DoMoveToTarget(type == FlyItemType::Curtain);
}

void TargetItem::SetOtherTarget(engine::Transform* obj, glm::vec3 target, engine::Action callback, int elemId) {
    PieceHost& host = PieceHost::Current();
    flyItemType = FlyItemType::Other;
    if (engine::Animator* own = anim.Get()) own->SetEnabled(false);
    elementId = elemId;
    destroyCall = std::move(callback);
    engine::Animator* cellAnim = host.TargetAnimator(elemId);
    if (!cellAnim) {
        // Nowhere to fly: hand the carried object back through the callback at once.
        LogCtrl::LogError("TargetItem: no target cell registered for " + std::to_string(elemId));
        DestroySelf();
        return;
    }
    targetAnim = cellAnim;
    SetImageShown(imgIcon.Get(), gameObject(), false);
    SetImageShown(imgShader.Get(), gameObject(), false);
    // The object is reparented only after the cell lookup has succeeded, so a failed start leaves
    // it where it was. DestroySelf runs the callback before the icon returns to its pool, which is
    // the moment to take the object back.
    if (obj) {
        obj->SetParent(otherRoot.Get() ? otherRoot.Get() : transform(), false);
        obj->SetLocalPosition(glm::vec3(0.0f));
    }
    targetPos = target;
    speed = host.Tuning().flyToLevelTargetSpeed;
    DoMoveToTarget();
}

// Joins two curves at a middle point. Both control points share the x of that point, so the path
// leaves the start sideways, runs vertically through the join and then bends towards the goal.
std::vector<glm::vec3> TargetItem::BuildPath(glm::vec3 from, glm::vec3 to, const PieceTuning& tuning) {
    offsetY = to.y - from.y;
    // The real height is kept for the second curve's control point, since offsetY is replaced just
    // below: with pathMinOffsetV at 1, a rise of 0.4 becomes 1 and any fall becomes -1.
    const float firstOffsetY = offsetY;
    offsetX = from.x - to.x;
    // An offset of exactly 0 counts as upwards.
    if (offsetY < tuning.pathMinOffsetV) offsetY = offsetY < 0.0f ? -tuning.pathMinOffsetV : tuning.pathMinOffsetV;
    // With a positive pathOffsetHValue the bulge points away from the target: flying from x 0 to x
    // 3 gives offsetX -3 and a negative h, so the icon swings left before it goes right.
    const float h = offsetX < 0.0f ? -tuning.pathOffsetHValue : tuning.pathOffsetHValue;
    const glm::vec3 middle(from.x + h, from.y + offsetY * tuning.pathOffsetV, 0.0f);
    std::vector<glm::vec3> path = Utils::GetBezierPath(from, glm::vec3(middle.x, from.y, 0.0f), middle, firstWayCount);
    const std::vector<glm::vec3> second = Utils::GetBezierPath(
        middle, glm::vec3(middle.x, to.y - firstOffsetY * tuning.ctrlVPer, 0.0f), to, secondWayCount);
    path.insert(path.end(), second.begin(), second.end());
    return path;
}

void TargetItem::DoMoveToTarget(bool /*isCurtain*/) {
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    transform()->SetAsLastSibling();
    // BuildPath also sets offsetX and offsetY, which the speed adjustment below reads, so it has
    // to run first.
    const std::vector<glm::vec3> path = BuildPath(transform()->position(), targetPos, tuning);
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
    // The duration is only an estimate for the effects that accompany the flight, as the path
    // tween itself runs by speed. A path of 6.2 units at a final speed of 3 gives (6.2 - 0.2) / 3
    // = 2 s, so "end" fires after 1.67 s.
    float duration = length - 0.2f;
    if (flyItemType == FlyItemType::Target) {
        // Sideways distance adds speed and height takes it away. With speed 5, speedReduceH 0.1,
        // speedReduceV 0.5 and offsets of 3 and 4 it becomes 5 + 0.3 - 2 = 3.3; at a height of 12
        // the sum is -0.7 and the floor of 0.5 applies.
        const float adjusted =
            speed + tuning.speedReduceH * std::abs(offsetX) - tuning.speedReduceV * std::abs(offsetY);
        speed = std::max(adjusted, speed * kMinSpeedShare);
    }
    speed = std::max(speed, kMinSpeed);
    duration /= speed;
    if (flyItemType == FlyItemType::Target) RotateOnWay(duration);

    engine::Ref<TargetItem> self(this);
    vp_Timer::In(
        duration - kEndAnimLead,
        [self] {
            TargetItem* t = self.Get();
            if (!t) return;
            if (engine::Animator* own = t->anim.Get()) own->SetTrigger("end");
            if (!t->skipDrift && t->flyItemType != FlyItemType::Curtain)
                engine::Tween::DOScale(t->transform(), glm::vec3(0.9f), 0.3f, engine::Ease::OutSine);
        },
        &timerHandle);

    if (targetUISize != glm::vec2(0.0f)) {
        for (engine::Image* image : {imgIcon.Get(), imgShader.Get()})
            if (image) engine::Tween::DOSizeDelta(image->rectTransform(), targetUISize, duration);
    }

    engine::PathDef def;
    def.waypoints = path;
    // Because the tween is speed based, this field carries units per second, not seconds.
    def.duration = speed;
    def.speedBased = true;
    def.type = engine::PathType::Linear;
    def.resolution = 10;
    def.ease = engine::Ease::InOutSine;
    def.onWaypointChange = [self](int index) {
        TargetItem* t = self.Get();
        if (!t) return;
        // With the default counts of 5 and 5, the icons are layered again at indices 5 to 7, where
        // the second curve starts, and a curtain shrinks at index 10.
        if (index >= t->firstWayCount && index <= t->firstWayCount + 2) t->ReorderByX();
        if (t->flyItemType == FlyItemType::Curtain && index == t->firstWayCount + t->secondWayCount)
            engine::Tween::DOScale(t->transform(), glm::vec3(0.4f), 0.5f);
    };
    def.onComplete = engine::Action([self] {
        if (TargetItem* t = self.Get()) t->OnArrive();
    });
    engine::Tween::DOPath(transform(), std::move(def));
}

void TargetItem::OnArrive() {
    if (!isUnlockObs) {
        if (engine::Animator* cellAnim = targetAnim.Get()) cellAnim->Play("collect");
        if (!isPrepare && gameObject()->activeInHierarchy()) {
            const std::string& clip = elementId == IdOf(ElementID::Coin)      ? SoundKey::coin_collect
                                      : elementId == IdOf(ElementID::Diamond) ? SoundKey::gem_collect
                                                                              : SoundKey::CollectTarget;
            LuaFramework::SoundManager::PlaySound(clip);
            PieceHost::Current().PlayParticleEffect(PoolObjName::TargetCollectEffect,
                                                    transform()->position() - glm::vec3(0.03f, 0.0f, 0.0f), 0.0f);
        }
    }
    if (flyItemType != FlyItemType::Target) {
        DestroySelf();
        return;
    }
    // RotateOnWay ends at a tilt, so a level-target icon is turned upright first and removed 0.1 s
    // later; the other kinds never sway and leave at once.
    const int back = engine::Tween::DORotate(transform(), glm::vec3(0.0f), 0.1f);
    engine::Ref<TargetItem> self(this);
    engine::Tween::OnComplete(back, engine::Action([self] {
                                  if (TargetItem* t = self.Get()) t->DestroySelf();
                              }));
}

// Tilts to one side in the first third and swings to the other in the rest. With 15 degrees and 3
// s it turns 15 degrees in 1 s, then 30 back in 2 s, so the mean turning speed is the same in both
// parts.
void TargetItem::RotateOnWay(float duration) {
    const float angle = elementId == IdOf(ElementID::Letter_3) ? 5.0f : PieceHost::Current().Tuning().targetRotateAngle;
    const int sequence = engine::Tween::Sequence();
    engine::Tween::Append(sequence,
                          engine::Tween::DORotate(transform(), glm::vec3(0.0f, 0.0f, angle), duration / 3.0f));
    engine::Tween::Append(sequence,
                          engine::Tween::DORotate(transform(), glm::vec3(0.0f, 0.0f, -angle), duration * 2.0f / 3.0f));
}

void TargetItem::DestroySelf() {
    engine::Ref<TargetItem> self(this);
    if (destroyCall) {
        // The callback is taken out of the field before it runs, so a nested DestroySelf cannot
        // run it twice. It may also destroy the icon, hence the check before any member is touched
        // again.
        engine::Action call = std::move(destroyCall);
        destroyCall = nullptr;
        call();
        if (!self.Get()) return;
    }
    PieceHost& host = PieceHost::Current();
    if (isUnlockObs) {
        LeaveFlyingItems();
        ObjectPooler::Ins()->PutBack(gameObject());
        return;
    }
    // A prepared icon makes the parent of its target cell fully visible and neither refreshes the
    // count nor reports a landing.
    if (isPrepare) {
        engine::Transform* cell = host.TargetCell(elementId);
        if (cell && cell->parent()) {
            if (auto* group = cell->parent()->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 1.0f;
        }
        LeaveFlyingItems();
    } else {
        MessageCenter::Dispatch("RefreshTarget", elementId);
        LeaveFlyingItems();
        // Tested after this icon has left: of two icons in flight, the first leaves one behind and
        // stays silent, and only the second reports the landing.
        if (host.FlyingIcons().empty()) host.FlyingIconsLanded();
    }
    ObjectPooler::Ins()->PutBack(gameObject());
}

}  // namespace game
