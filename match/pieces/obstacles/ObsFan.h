#pragma once

#include <array>

#include "core/events/MessageCenter.h"
#include "engine/Object.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace engine {
class Transform;
}

namespace game {

class BaseMsg;
class Square;

/// The fan (element 2251, scene type "Match.ObsFan"): its layer count counts
/// hits down from 3, and every turn ("RoundOver") without a hit puts one
/// back. At 0 its animation ends in the release (OnFanComplete): the fan
/// breaks, counts for the target and sends three fan fly items off its blades.
class ObsFan : public Obstacle {
public:
    static void Register();

    ObsFan();
    ObsFan(const ObsFan&) = default;

    /// Where the three fly items start.
    std::array<engine::Ref<engine::Transform>, 3> fanPanels;
    /// Hit during the current turn.
    bool roundAttacked = false;

    using Obstacle::InitData;
    /// The base reset, count 3, state "init".
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    /// The base fit, then over where the last collect animation ended.
    void SetUIIconTransform(TargetItem& target) override;
    /// One fly bomb per hit still needed, then only the bombs that chose it.
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    /// Re-applies the count (nothing shows: the look is the animator's).
    void ShowSprite() override;
    /// Nothing: the fan's look is its animator's.
    void RefreshLayer() override {}

    /// One hit: count −1 and trigger "add"; at 0 the fan stops listening and
    /// waits for its release. Below 0 nothing else happens.
    void DestroyLayer();
    /// The turn's end: a fan not hit in it winds back one step ("reduce").
    void RoundOver(BaseMsg& msg);
    /// The release, called by the fan's animation once the count reached 0;
    /// does nothing before that or a second time.
    void OnFanComplete();
    /// The count reached 0 and the release has not come yet.
    bool ReleasePending() const { return releasePending_; }

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Frees the cell held while the release was pending.
    void FreeReleaseCell();

    MsgListener roundOver_;
    bool releasePending_ = false;
    // Kept busy from the last hit to the release, so the level end waits for it.
    engine::Ref<Square> releaseCell_;
};

}  // namespace game
