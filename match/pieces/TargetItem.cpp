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
#include "match/level/GridConfig.h"
#include "match/level/Utils.h"
#include "match/play/AI.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"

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

engine::Animator* AnimatorOf(const std::map<int, engine::Ref<engine::Component>>& anims, int elemId) {
    auto it = anims.find(elemId);
    return it == anims.end() ? nullptr : dynamic_cast<engine::Animator*>(it->second.Get());
}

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

void TargetItem::LeaveFlyingItems() {
    LevelManager* lm = LevelManager::Ins();
    if (!lm) return;
    auto& items = lm->flyingItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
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

void TargetItem::ReorderByIndex() {
    LevelManager* lm = LevelManager::Ins();
    if (!lm) return;
    std::vector<TargetItem*> items = lm->flyingItems;
    std::stable_sort(items.begin(), items.end(),
                     [](const TargetItem* a, const TargetItem* b) { return a->fromSquareIndex > b->fromSquareIndex; });
    for (TargetItem* item : items) item->transform()->SetAsFirstSibling();
}

void TargetItem::ReorderByX() {
    LevelManager* lm = LevelManager::Ins();
    if (!lm) return;
    std::vector<TargetItem*> items = lm->flyingItems;
    std::stable_sort(items.begin(), items.end(), [](const TargetItem* a, const TargetItem* b) {
        return a->transform()->localPosition().x > b->transform()->localPosition().x;
    });
    for (TargetItem* item : items) item->transform()->SetAsFirstSibling();
}

void TargetItem::SetTarget(int elemId, int delayFrame, int itemIndex, bool prepare) {
    LevelManager* lm = LevelManager::Ins();
    fromSquareIndex = itemIndex;
    flyItemType = FlyItemType::Target;
    elementId = elemId;
    if (!lm) {
        LogCtrl::LogError("TargetItem: no level controller for the flight of " + std::to_string(elemId));
        DestroySelf();
        return;
    }
    lm->flyingItems.push_back(this);
    engine::Animator* cellAnim = AnimatorOf(lm->targetAnims, elemId);
    auto cell = lm->targetCells.find(elemId);
    if (!cellAnim || cell == lm->targetCells.end() || !cell->second.Get()) {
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
    targetPos = cell->second->position();
    if (prepare) FitImages(lm->cellWidth);
    isPrepare = prepare;
    speed = lm->flyToLevelTargetSpeed;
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
    LevelManager* lm = LevelManager::Ins();
    if (!lm) return;
    transform()->SetLocalEulerAngles(glm::vec3(0.0f));
    if (engine::Animator* own = anim.Get()) {
        own->SetEnabled(true);
        own->Play("start");
    }
    engine::Tween::DOScale(transform(), glm::vec3(1.3f), 0.4f, engine::Ease::InSine);
    const int move = engine::Tween::DOMove(transform(), glm::vec3(lm->firstWayOffset, lm->firstWayOffset, 0.0f),
                                           lm->firstWayDuration);
    engine::Tween::SetRelative(move);
    engine::Ref<TargetItem> self(this);
    engine::Tween::OnComplete(move, engine::Action([self] {
                                  if (TargetItem* t = self.Get()) t->DoMoveToTarget();
                              }));
}

void TargetItem::SetObsTarget(int elemId, glm::vec3 obsPos, engine::Action callback, FlyItemType type) {
    LevelManager* lm = LevelManager::Ins();
    flyItemType = type;
    if (engine::Animator* own = anim.Get()) own->SetEnabled(false);
    elementId = elemId;
    targetAnim = lm ? AnimatorOf(lm->targetAnims, elemId) : nullptr;
    isUnlockObs = true;
    destroyCall = std::move(callback);
    const Element* element = GridConfig::GetElementById(elemId);
    if (!element || !lm) {
        DestroySelf();
        return;
    }
    SetIcon(element->icon);
    targetPos = obsPos;
    speed = lm->flyToObsSpeed;
    DoMoveToTarget(type == FlyItemType::Curtain);
}

void TargetItem::SetOtherTarget(engine::Transform* obj, glm::vec3 target, engine::Action callback, int elemId) {
    LevelManager* lm = LevelManager::Ins();
    flyItemType = FlyItemType::Other;
    if (engine::Animator* own = anim.Get()) own->SetEnabled(false);
    elementId = elemId;
    destroyCall = std::move(callback);
    engine::Animator* cellAnim = lm ? AnimatorOf(lm->targetAnims, elemId) : nullptr;
    if (!cellAnim) {
        // Nowhere to fly: hand the carried object back through the callback at once.
        LogCtrl::LogError("TargetItem: no target cell registered for " + std::to_string(elemId));
        DestroySelf();
        return;
    }
    targetAnim = cellAnim;
    SetImageShown(imgIcon.Get(), gameObject(), false);
    SetImageShown(imgShader.Get(), gameObject(), false);
    if (obj) {
        obj->SetParent(otherRoot.Get() ? otherRoot.Get() : transform(), false);
        obj->SetLocalPosition(glm::vec3(0.0f));
    }
    targetPos = target;
    speed = lm->flyToLevelTargetSpeed;
    DoMoveToTarget();
}

std::vector<glm::vec3> TargetItem::BuildPath(glm::vec3 from, glm::vec3 to, const LevelManager& lm) {
    offsetY = to.y - from.y;
    const float firstOffsetY = offsetY;
    offsetX = from.x - to.x;
    // An offset of exactly 0 counts as upwards.
    if (offsetY < lm.pathMinOffsetV) offsetY = offsetY < 0.0f ? -lm.pathMinOffsetV : lm.pathMinOffsetV;
    const float h = offsetX < 0.0f ? -lm.pathOffsetHValue : lm.pathOffsetHValue;
    const glm::vec3 middle(from.x + h, from.y + offsetY * lm.pathOffsetV, 0.0f);
    std::vector<glm::vec3> path = Utils::GetBezierPath(from, glm::vec3(middle.x, from.y, 0.0f), middle, firstWayCount);
    const std::vector<glm::vec3> second =
        Utils::GetBezierPath(middle, glm::vec3(middle.x, to.y - firstOffsetY * lm.ctrlVPer, 0.0f), to, secondWayCount);
    path.insert(path.end(), second.begin(), second.end());
    return path;
}

void TargetItem::DoMoveToTarget(bool /*isCurtain*/) {
    LevelManager* lm = LevelManager::Ins();
    if (!lm) {
        DestroySelf();
        return;
    }
    transform()->SetAsLastSibling();
    const std::vector<glm::vec3> path = BuildPath(transform()->position(), targetPos, *lm);
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
    float duration = length - 0.2f;
    if (flyItemType == FlyItemType::Target) {
        const float adjusted = speed + lm->speedReduceH * std::abs(offsetX) - lm->speedReduceV * std::abs(offsetY);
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
    def.duration = speed;
    def.speedBased = true;
    def.type = engine::PathType::Linear;
    def.resolution = 10;
    def.ease = engine::Ease::InOutSine;
    def.onWaypointChange = [self](int index) {
        TargetItem* t = self.Get();
        if (!t) return;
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
    LevelManager* lm = LevelManager::Ins();
    if (!isUnlockObs) {
        if (engine::Animator* cellAnim = targetAnim.Get()) cellAnim->Play("collect");
        if (!isPrepare && gameObject()->activeInHierarchy()) {
            const std::string& clip = elementId == 1202   ? SoundKey::coin_collect
                                      : elementId == 1201 ? SoundKey::gem_collect
                                                          : SoundKey::CollectTarget;
            LuaFramework::SoundManager::PlaySound(clip);
            if (lm)
                lm->PlayParticleEffect(PoolObjName::TargetCollectEffect,
                                       transform()->position() - glm::vec3(0.03f, 0.0f, 0.0f), 0.0f, nullptr);
        }
    }
    if (flyItemType != FlyItemType::Target) {
        DestroySelf();
        return;
    }
    const int back = engine::Tween::DORotate(transform(), glm::vec3(0.0f), 0.1f);
    engine::Ref<TargetItem> self(this);
    engine::Tween::OnComplete(back, engine::Action([self] {
                                  if (TargetItem* t = self.Get()) t->DestroySelf();
                              }));
}

void TargetItem::RotateOnWay(float duration) {
    LevelManager* lm = LevelManager::Ins();
    const float angle = elementId == 2113 ? 5.0f : (lm ? lm->targetRotateAngle : 25.0f);
    const int sequence = engine::Tween::Sequence();
    engine::Tween::Append(sequence,
                          engine::Tween::DORotate(transform(), glm::vec3(0.0f, 0.0f, angle), duration / 3.0f));
    engine::Tween::Append(sequence,
                          engine::Tween::DORotate(transform(), glm::vec3(0.0f, 0.0f, -angle), duration * 2.0f / 3.0f));
}

void TargetItem::DestroySelf() {
    engine::Ref<TargetItem> self(this);
    if (destroyCall) {
        engine::Action call = std::move(destroyCall);
        destroyCall = nullptr;
        call();
        if (!self.Get()) return;
    }
    LevelManager* lm = LevelManager::Ins();
    if (isUnlockObs || !lm) {
        LeaveFlyingItems();
        ObjectPooler::Ins()->PutBack(gameObject());
        return;
    }
    if (isPrepare) {
        auto cell = lm->targetCells.find(elementId);
        if (cell != lm->targetCells.end() && cell->second.Get() && cell->second->parent()) {
            if (auto* group = cell->second->parent()->gameObject()->GetComponent<engine::CanvasGroup>())
                group->alpha = 1.0f;
        }
        LeaveFlyingItems();
    } else {
        MessageCenter::Dispatch("RefreshTarget", elementId);
        LeaveFlyingItems();
        if (lm->flyingItems.empty()) {
            if (!lm->targetCells.empty() && lm->IsBoardStable(false)) GuideManager::Ins().StartGuide(nullptr, nullptr);
            if (lm->IsGameOver()) {
                engine::Ref<LevelManager> level(lm);
                lm->DelayCall(0.3f, [level] {
                    if (LevelManager* l = level.Get()) l->CheckWinLose("target");
                });
            } else {
                AI::Ins()->CheckPossibleCombines(true);
            }
        }
    }
    ObjectPooler::Ins()->PutBack(gameObject());
}

}  // namespace game
