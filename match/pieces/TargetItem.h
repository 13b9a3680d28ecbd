#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/timers/vp_Timer.h"
#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "match/pieces/FlyItemType.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

struct PieceTuning;

/// The flying icon of a collected target (scene type "Match.TargetItem",
/// pooled as "TargetItem" under the controller's fly-item root): flies on two
/// curves to a target cell of the match interface (or to an obstacle point,
/// or carries a display object), then plays the arrival and hands itself back
/// to its pool. Level-target icons stay in the level flow's flying icons
/// (`PieceHost::AddFlyingIcon`) while they fly, which holds the win/lose check.
class TargetItem : public engine::MonoBehaviour {
public:
    /// Registers "Match.TargetItem" with the component registry.
    static void Register();

    TargetItem() = default;
    TargetItem(const TargetItem&) = default;

    engine::Ref<engine::GameObject> trailingEffect;
    /// States "start", trigger "end".
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Image> imgIcon;
    /// The icon's shadow; always shows the icon's sprite.
    engine::Ref<engine::Image> imgShader;
    /// Parent of a carried object.
    engine::Ref<engine::Transform> otherRoot;
    /// Read by the scripts only.
    float checkStep = 0.02f;
    glm::vec3 targetPos{0.0f};
    int elementId = 0;
    /// World units per second.
    float speed = 0.0f;
    int firstWayCount = 5;
    int secondWayCount = 5;
    bool isPrepare = false;
    bool isUnlockObs = false;
    /// Run when the icon is removed.
    engine::Action destroyCall;
    bool skipDrift = false;
    /// When not zero, the images are sized to it during the flight.
    glm::vec2 targetUISize{0.0f};
    engine::Ref<engine::Animator> targetAnim;
    int fromSquareIndex = 0;
    FlyItemType flyItemType = FlyItemType::Target;
    vp_Timer::Handle timerHandle;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    /// A level-target flight to the target cell of `elemId`, started
    /// `delayFrame` × 0.05 s later; `itemIndex` is the source cell's index.
    void SetTarget(int elemId, int delayFrame, int itemIndex, bool prepare);
    /// A flight of kind `type` to the point `obsPos`; `callback` runs when the icon is removed.
    void SetObsTarget(int elemId, glm::vec3 obsPos, engine::Action callback, FlyItemType type);
    /// Carries `obj` to `target`; `callback` runs when the icon is removed.
    void SetOtherTarget(engine::Transform* obj, glm::vec3 target, engine::Action callback, int elemId);
    /// The drift before the flight: grows and moves aside, then DoMoveToTarget.
    void StartMove();
    /// The two-curve flight to `targetPos` (the argument is not used).
    void DoMoveToTarget(bool isCurtain = false);
    /// Sways about the view axis over `duration` seconds.
    void RotateOnWay(float duration);
    /// Runs `destroyCall`, leaves the flying set (refreshing the target count
    /// and re-checking the level end for a level-target icon) and goes back to the pool.
    void DestroySelf();
    /// Fits the icon and its shadow to `width` (native size, longer side `width`);
    /// the pieces' SetUIIconTransform does it with the controller's cellWidth.
    void FitImages(float width);
    /// SetTarget's start as a routine (nothing starts it).
    engine::Routine IDelayMove(int delayFrame);

    /// The path DoMoveToTarget flies from `from` to `to` with `tuning`: the first curve's points, then the second's.
    /// Fills offsetX and offsetY.
    std::vector<glm::vec3> BuildPath(glm::vec3 from, glm::vec3 to, const PieceTuning& tuning);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetIcon(const std::string& spriteName);
    void OnArrive();
    void LeaveFlyingItems();
    void ReorderByIndex();
    void ReorderByX();
};

}  // namespace game
