#pragma once

#include <functional>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class ObsFishTank;
class Square;

/// The fish jumping from one tank into another (scene type "Match.FishJump",
/// pool "Fish"). Its animation reads "offsetX" and "offsetY" (the jump in
/// cells) and calls JumpIn when the fish enters the water and
/// OnAnimationComplete at the end, which runs the arrival and puts the
/// effect back into its pool.
class FishJump : public engine::MonoBehaviour {
public:
    static void Register();

    FishJump() = default;
    FishJump(const FishJump&) = default;

    /// The fish inside the effect.
    engine::Ref<engine::Transform> fishPoint;
    engine::Ref<engine::Animator> jumpAnim;
    /// Run once when the jump ends.
    std::function<void()> reachCalll;
    engine::Ref<Square> targetSquare;
    /// Every sprite under the effect, inactive ones included.
    std::vector<engine::Ref<engine::SpriteRenderer>> allSprites;

    /// Starts a jump from `startFishTank` into `targetFishTank`; `callback` runs when it ends.
    void SetDirection(ObsFishTank* startFishTank, ObsFishTank* targetFishTank, std::function<void()> callback);
    /// Animation event: the fish enters the target's water.
    void JumpIn();
    /// Animation event; nothing.
    void JumpOut() {}
    /// Animation event: the arrival, then back to the pool.
    void OnAnimationComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetSortingLayer(const char* layerName);
};

}  // namespace game
