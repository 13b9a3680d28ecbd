#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The cotton (element 2181, scene type "Match.ObsCotton"): under the cell's
/// piece; a hit takes a layer off when the piece lets it (none, one being
/// destroyed, a fired special or a colour piece), one target unit a layer.
class ObsCotton : public Obstacle {
public:
    static void Register();

    ObsCotton();
    ObsCotton(const ObsCotton&) = default;

    engine::Ref<engine::Transform> layerRoot;
    /// Not used by the behaviour.
    engine::Ref<engine::SpriteRenderer> srIcon;

    using Obstacle::InitData;
    void InitData() override;
    bool DoClick() override;
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    /// Joins the cell; a cotton target becomes the cotton on the board.
    void AddObstacleToSquare() override;
    void DestroyBlock(int instanceId) override;
    void DestroyLayer();

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
