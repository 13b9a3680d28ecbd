/*
 * Plays a fish's jump between two tanks, driven by animation events. SetDirection stores the
 * arrival callback and the target cell, hands the distance to the animator and switches it on.
 * JumpIn then makes the splash at the target, and OnAnimationComplete runs the callback, resets
 * the effect and returns it to the pool. Between jumps the animator is disabled, so a reused
 * effect waits for the next SetDirection.
 */
#include "match/pieces/obstacles/FishJump.h"

#include <utility>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/ObsFishTank.h"

namespace game {

void FishJump::Register() {
    engine::ComponentRegistry::Register<FishJump>("Match.FishJump");
}

void FishJump::Awake() {
    // A reference set in the scene data wins; the object's own animator is only the fallback.
    if (!jumpAnim) jumpAnim = engine::Ref<engine::Animator>(gameObject()->GetComponent<engine::Animator>());
    allSprites.clear();
    for (engine::SpriteRenderer* sr : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        allSprites.emplace_back(sr);
    if (engine::Animator* anim = jumpAnim.Get()) {
        anim->AddEventHandler("JumpIn", this, &FishJump::JumpIn);
        anim->AddEventHandler("JumpOut", this, &FishJump::JumpOut);
        anim->AddEventHandler("OnAnimationComplete", this, &FishJump::OnAnimationComplete);
    }
}

void FishJump::OnDestroy() {
    reachCalll = nullptr;
    allSprites.clear();
    fishPoint.Reset();
    jumpAnim.Reset();
    targetSquare.Reset();
}

void FishJump::SetSortingLayer(const char* layerName) {
    for (const auto& ref : allSprites)
        if (engine::SpriteRenderer* sr = ref.Get()) sr->sortingLayerName = layerName;
}

void FishJump::SetDirection(ObsFishTank* startFishTank, ObsFishTank* targetFishTank, std::function<void()> callback) {
    SetSortingLayer("Particle");
    const Square* from = startFishTank ? startFishTank->square : nullptr;
    Square* to = targetFishTank ? targetFishTank->square : nullptr;
    // The splash at the start appears only if the tank being left has more than one layer.
    if (startFishTank && startFishTank->LayerCount() > 1)
        PieceHost::Current().PlayParticleEffect(PoolObjName::FishJumpOutSplash, startFishTank->transform()->position(),
                                                0.0f);
    if (engine::Animator* anim = jumpAnim.Get()) {
        if (from && to) {
            // From column 2, row 5 to column 4, row 4 the offsets are 2 and -1. If either cell is
            // missing, the animator keeps the values it had.
            anim->SetFloat("offsetX", static_cast<float>(to->col - from->col));
            anim->SetFloat("offsetY", static_cast<float>(to->row - from->row));
        }
    }
    reachCalll = std::move(callback);
    targetSquare = engine::Ref<Square>(to);
    // Switched on last, when the offsets, callback and target are already in place for the events
    // to use.
    if (engine::Animator* anim = jumpAnim.Get()) anim->SetEnabled(true);
}

void FishJump::JumpIn() {
    // In flight the sprites are on the "Particle" sorting layer; from here on they are drawn with
    // the obstacles.
    SetSortingLayer("Obstacle");
    if (Square* to = targetSquare.Get())
        PieceHost::Current().PlayParticleEffect(PoolObjName::FishJumpInSplash, to->transform()->position(), 0.0f);
}

void FishJump::OnAnimationComplete() {
    // Taken first: the arrival may start another jump with this pool's effects.
    std::function<void()> arrival = std::exchange(reachCalll, nullptr);
    if (arrival) arrival();
    // The fish goes back to the effect's origin so that the next user of this pooled object does
    // not start from where this jump ended.
    if (engine::Transform* point = fishPoint.Get()) point->SetLocalPosition(glm::vec3(0.0f));
    targetSquare.Reset();
    // Put away while the animator still runs, so that it goes back to the jump's
    // start: a disabled animator keeps its state, and the next jump would have no events.
    if (ObjectPooler* pooler = ObjectPooler::Ins())
        pooler->PutBack(gameObject());
    else
        gameObject()->SetActive(false);
    if (engine::Animator* anim = jumpAnim.Get()) anim->SetEnabled(false);
}

void FishJump::Deserialize(const engine::SerializedObject& fields) {
    engine::MonoBehaviour::Deserialize(fields);
    fishPoint = fields.ReadComponent<engine::Transform>("fishPoint");
    jumpAnim = fields.ReadComponent<engine::Animator>("jumpAnim");
}

void FishJump::OnCloned(const engine::CloneMap& map) {
    engine::MonoBehaviour::OnCloned(map);
    fishPoint = map.Remap(fishPoint);
    jumpAnim = map.Remap(jumpAnim);
}

}  // namespace game
