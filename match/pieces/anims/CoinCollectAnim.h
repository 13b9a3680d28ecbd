#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

/// The settlement coin (pool "coin_rotation", scene type
/// "Match.CoinCollectAnim"): spins through its frames twice along a curved
/// path to the coin counter, then goes back to its pool.
class CoinCollectAnim : public engine::MonoBehaviour {
public:
    static void Register();

    CoinCollectAnim() = default;
    CoinCollectAnim(const CoinCollectAnim&) = default;

    engine::Ref<engine::Image> imgCoin;
    /// Frames of the spin.
    int imageCount = 19;

    /// Flies to `targetTran` (interface space); `delayTime` is not used.
    void JumpToTarget(engine::Transform* targetTran, float delayTime);
    /// The same flight after a frame, growing in over half of it. Nothing starts it.
    engine::Routine IDelayMove(engine::Transform* targetTran, float delayTime);

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

private:
    std::vector<glm::vec3> FlightPath(engine::Transform* targetTran) const;
    void Fly(std::vector<glm::vec3> path);
};

}  // namespace game
