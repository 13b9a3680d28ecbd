#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The gift box (element 2131, scene type "Match.ObsGiftBox"): layers that
/// hits and side impacts take off with a sound and a break effect by the
/// layers left; a true gift (`obsInfo.status` 0) leaves in a collect
/// animation, an empty box collects nothing. Status 2 is a box the board may
/// turn into a true gift at level start.
class ObsGiftBox : public Obstacle {
public:
    static void Register();

    ObsGiftBox();
    ObsGiftBox(const ObsGiftBox&) = default;

    engine::Ref<engine::Transform> layerRoot;
    engine::Ref<engine::SpriteRenderer> srGift;

    using Obstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    bool CanBeFlyTarget(int flyId, bool collectDown) override;
    bool CanBeFlyTarget(int id) override;
    void SetUIIconTransform(TargetItem& target) override;
    /// Only the current layer shows.
    void ShowSprite() override;
    /// A true gift's collect animation ("jiezi_shouji"), then the removal.
    void DestroyBehaviour() override;
    void DestroyLayer(bool isBomb);

    bool IsTrueGift() const { return obsInfo.status == 0; }

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
