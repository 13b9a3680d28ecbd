#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The jeans (element 2001, scene type "Match.ObsFrozen"): loses a layer to
/// each hit on its cell and each side impact; every layer leaves in a
/// collect animation that counts it for the target when it ends.
class ObsFrozen : public Obstacle {
public:
    static void Register();

    ObsFrozen();
    ObsFrozen(const ObsFrozen&) = default;

    /// Its sprite renderers become the layer sprites.
    engine::Ref<engine::Transform> layerRoot;

    using Obstacle::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyBlock(int instanceId) override;
    /// The layer fly-target rule: one fly bomb per layer left.
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    /// The base fit, then over where the last collect animation ended.
    void SetUIIconTransform(TargetItem& target) override;
    /// One layer off and its collect animation ("Frozen_shouji").
    void DestroyLayer();

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

/// One fly bomb per layer left, then only the bombs that chose it.
bool LayerFlyTarget(BaseElement& obstacle, int layers, int id);
/// The renderers under `root` (inactive ones included), in tree order.
std::vector<engine::SpriteRenderer*> LayerSprites(engine::Transform* root);
/// Places the flying icon over `obstacle`'s collect end position.
void IconOverCollectEnd(Obstacle& obstacle, TargetItem& target);

}  // namespace game
