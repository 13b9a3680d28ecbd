#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The vinyl player (element 2261, scene type "Match.ObsVinylPlayer"): three
/// hits, whatever the level file says. The first breaks its box, the second
/// starts it playing, the third breaks it: it counts for its target and
/// sends a vinyl (`GenVinyl`) to a random colour piece. Matches beside it do
/// not hit it.
class ObsVinylPlayer : public Obstacle {
public:
    static void Register();

    ObsVinylPlayer();
    ObsVinylPlayer(const ObsVinylPlayer&) = default;

    engine::Ref<engine::SpriteRenderer> srBox;

    using Obstacle::InitData;
    /// Three layers, the box shown.
    void InitData() override;
    void SetUIIconTransform(TargetItem& target) override;
    /// True while fewer fly bombs chose it than it has layers, else the base rule.
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    /// Nothing to show: the box and the animator tell the layers.
    void ShowSprite() override;
    void RefreshLayer() override;
    void DestroyBlock(int instanceId) override;
    /// One hit: box broken (2), "start" (1), broken with its vinyl sent (0).
    void DestroyLayer();
    /// A vinyl from pool "yinfu_tuowei" at the player, sent to its target.
    void CreateVinyl();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
