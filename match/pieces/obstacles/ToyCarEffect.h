#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class SplashParticles;
class Square;

/// A toy car's run (scene type "Match.ToyCarEffect", pooled as "ToyCar_up"):
/// the car drives from its cell to the board's edge with growing speed,
/// hitting one cell per cell of distance, then drives off the board and goes
/// back to its pool. The cells it hit stay busy until the run's release.
class ToyCarEffect : public engine::MonoBehaviour {
public:
    static void Register();

    ToyCarEffect() = default;
    ToyCarEffect(const ToyCarEffect&) = default;

    /// A template setting; not read.
    engine::Ref<engine::Transform> headPoint;
    /// Where the distance counter starts (the first hit falls after 1 − distance).
    float distance = 0.0f;
    engine::Ref<engine::SpriteRenderer> srCar;
    /// Grid step of the direction (column, row): 0 up, 1 right, 2 down, anything else left.
    glm::ivec2 direc{0, 0};
    glm::vec3 moveDirec{0.0f};
    int curOffset = 0;
    /// Cells from the car's cell (inclusive) to the board's edge.
    int maxOffset = 0;
    /// The run's attack id; never one a piece can have.
    int instanceId = -2;
    bool startCollision = false;
    bool startMove = false;
    bool clearedFlag = false;
    bool spreadable = false;
    engine::Ref<Square> center;
    /// The cells of the run, the car's own cell first.
    std::vector<engine::Ref<Square>> attackAreaSquares;
    std::vector<engine::TrailRenderer*> trails;
    /// Not read.
    float trailTime = 0.0f;
    float totalDistance = 0.0f;
    float curSpeed = 0.0f;
    float addSpeed = 0.0f;
    SplashParticles* splash = nullptr;

    /// Starts a run from `centerSq` in `direction` with the car's colour 0-5.
    void PlayEffect(Square* centerSq, int color, int direction, bool withRug);
    /// Hits the cell `offset` steps from the car's cell.
    void DestroyCollideItem(int offset);
    /// Lowers the busy count of the cells this run raised and refills the run's cells.
    void ClearPlayEffectCounter();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// The cells whose busy count this run raised (each once).
    std::vector<engine::Ref<Square>> raisedSquares_;
};

}  // namespace game
