/*
 * Gives piece code one way to reach the level controller whether or not one exists. Each call
 * looks up LevelManager::Ins() afresh and keeps no pointer. Without a controller, actions do
 * nothing, questions answer false or null, and tuning falls back to the defaults here. Delayed
 * calls still run then, on vp_Timer directly, and the search for possible moves goes to AI
 * instead.
 */
#pragma once

// Shared by the item files: the controller's tuning with its defaults when no
// level runs, and delayed calls that go through the controller when there is one.
#include <functional>
#include <string>

#include "core/timers/vp_Timer.h"
#include "match/board/Combine.h"
#include "match/board/GameState.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"

namespace game::item_detail {

// These values apply only without a controller; GetTuning overwrites every one of them otherwise.
struct Tuning {
    float squareWidth = 1.0f;
    float minSpeed = 1.0f;
    float addSpeed = 10.0f;
    float maxSpeed = 15.0f;
    float fallDelay = 0.05f;
    float waitAfterFall = 0.05f;
    float minMoveDistance = 0.1f;
    float switchTime = 0.1f;
    float eliminateTime = 0.2f;
    float combineTime = 0.2f;
    float rotateCoinDelayTime = 0.3f;
};

// Returns a copy, so a caller may keep it after the controller is gone, but it does not follow
// later changes.
inline Tuning GetTuning() {
    Tuning t;
    if (const LevelManager* lm = LevelManager::Ins()) {
        t.squareWidth = lm->squareWidth;
        t.minSpeed = lm->minSpeed;
        t.addSpeed = lm->addSpeed;
        t.maxSpeed = lm->maxSpeed;
        t.fallDelay = lm->fallDelay;
        t.waitAfterFall = lm->waitAfterFall;
        t.minMoveDistance = lm->minMoveDistance;
        t.switchTime = lm->switchTime;
        t.eliminateTime = lm->eliminateTime;
        t.combineTime = lm->combineTime;
        t.rotateCoinDelayTime = lm->rotateCoinDelayTime;
    }
    return t;
}

// False for every state when there is no controller, so a false answer does not prove that the
// level is in another state.
inline bool InState(GameState state) {
    const LevelManager* lm = LevelManager::Ins();
    return lm && lm->GameStatus() == state;
}

inline void Delay(float delay, std::function<void()> fn) {
    if (LevelManager* lm = LevelManager::Ins()) {
        lm->DelayCall(delay, std::move(fn));
        return;
    }
    // The null handle means the caller gets nothing to cancel the call with, so fn must itself
    // check that what it uses still exists.
    vp_Timer::In(delay, vp_Timer::Callback(std::move(fn), "DelayCall"), nullptr, true);
}

// The level flow's operations the pieces call, forwarded to the level
// controller; without one they answer neutrally.
inline void DestroyCombine(const Combine& combine, bool isSlide) {
    if (LevelManager* lm = LevelManager::Ins()) lm->DestroyCombine(combine, isSlide);
}
inline void ReduceStep(bool isPlaying) {
    if (LevelManager* lm = LevelManager::Ins()) lm->ReduceStep(isPlaying);
}
inline bool CheckTarget(BaseElement* item, bool destroyed) {
    LevelManager* lm = LevelManager::Ins();
    return lm && lm->CheckTarget(item, destroyed);
}
inline bool CheckUnlockBeforeTarget(BaseElement* item) {
    LevelManager* lm = LevelManager::Ins();
    return lm && lm->CheckUnlockBeforeTarget(item);
}
inline engine::GameObject* PlayParticleEffect(const std::string& tag, glm::vec3 position, float lifetime) {
    LevelManager* lm = LevelManager::Ins();
    return lm ? lm->PlayParticleEffect(tag, position, lifetime, nullptr) : nullptr;
}
inline void PlayCheerEffect(Square* square, int index) {
    if (LevelManager* lm = LevelManager::Ins()) lm->PlayCheerEffect(square, index);
}
inline void AddSettleReward(glm::vec3 startPos, float delayTime) {
    if (LevelManager* lm = LevelManager::Ins()) lm->AddSettleReward(startPos, delayTime);
}
// On false, out is left untouched, so the caller must test the result before reading it.
inline bool MousePosition(glm::vec3& out) {
    const LevelManager* lm = LevelManager::Ins();
    if (!lm) return false;
    out = lm->GetMousePosition();
    return true;
}
inline void CheckPossibleCombines(bool delayCheck) {
    AI::Ins()->CheckPossibleCombines(delayCheck);
}

}  // namespace game::item_detail
