#pragma once

#include "match/pieces/obstacles/Obstacle.h"

namespace game {

/// The toy car (element 2241, scene type "Match.ObsToyCar"): a car of one
/// colour in a box of up to three layers. Hits, and matches of its own colour
/// beside it, take a layer off; the last one counts the car and starts a run
/// (`ToyCarEffect`) in its direction to the board's edge.
class ObsToyCar : public Obstacle {
public:
    static void Register();

    ObsToyCar();
    ObsToyCar(const ObsToyCar&) = default;

    /// The box layer sprites lie under it (active ones are the layers).
    engine::Ref<engine::Transform> layerRoot;
    engine::Ref<engine::SpriteRenderer> srCar;
    /// The car's colour 0-5 (`incId` mod 1000 − 1).
    int colorIndex = 0;

    using Obstacle::InitData;
    void InitData() override;
    /// Only a match of the car's own colour (`incId`) takes a layer.
    void SideImpact(int elemId) override;
    /// True while fewer fly bombs chose it than it has layers, else the base rule.
    bool CanBeFlyTarget(int id) override;
    using Obstacle::CanBeFlyTarget;
    void DestroyBlock(int instanceId) override;
    /// Counts the car for its target, then the removal.
    void DestroyBehaviour() override;
    /// One layer off with its sound and debris; the last starts the run.
    void DestroyLayer();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
