#pragma once

#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/board/BoardObstacle.h"

namespace engine {
class Animator;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The base of every obstacle kind (scene type "Match.Obstacle"): the layer
/// display, removal from the board and back to the pool, the shield rule and
/// the count of collect animations still running for it. Its own hit does
/// nothing; each kind decides what a hit takes off.
class Obstacle : public BoardObstacle {
public:
    static void Register();

    Obstacle();
    Obstacle(const Obstacle&) = default;

    /// Where the last collect animation of this obstacle ended (the target icon starts there).
    engine::Ref<engine::Transform> collectAnimEndPos;
    /// One sprite per layer: index i is the look with i + 1 layers left.
    std::vector<engine::SpriteRenderer*> srLayers;
    /// The animator on the obstacle's own object, or null.
    engine::Animator* obsRootAnim = nullptr;

    int LayerCount() const { return layerCount; }
    /// Stores the count and shows it (RefreshLayer).
    void SetLayerCount(int value);
    int PlayAnimCount() const { return playAnimCount; }
    /// Moves the level's collecting count by the change, stores max(0, v); at
    /// 0 the move check runs, or after the level end the win/lose check.
    void SetPlayAnimCount(int value);

    using BoardObstacle::InitData;
    /// Resets the animation count (the level's count untouched) and the piece base.
    void InitData() override;
    bool DoClick() override;
    bool CanSpreadNail() const override { return !cantDestroy; }

    virtual int GetInsId() const { return instanceID; }
    virtual bool IsEffectOnce() const { return false; }
    /// Shows the current layer's sprite; removes the obstacle at 0 layers.
    virtual void RefreshLayer();
    /// Takes the obstacle off the board: delayed refill check, off the cell,
    /// "ObstacleCleared" (anchor builds), spawn path reopened, back to the pool.
    virtual void DestroyBehaviour();
    /// Waits the destroy delay, then the cell's refill check. Nothing starts it.
    engine::Routine IDelayCheck();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// Shows 100/109 for a template at scale 1, then the piece base.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
