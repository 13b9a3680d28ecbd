#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// A bonus-time trail (scene type "Match.BoonusTrailing", pool
/// "Boonustime_tuowei"): flies from the move counter to a piece along a
/// curve bent to a random side, runs its callback on arrival, lets its
/// particles die out and goes back to its pool at the move counter.
class BoonusTrailing : public engine::MonoBehaviour {
public:
    using Callback = std::function<void()>;

    static void Register();

    BoonusTrailing() = default;
    BoonusTrailing(const BoonusTrailing&) = default;

    /// The particle system of a child, taken at creation.
    engine::Ref<engine::ParticleSystem> psTrail;

    /// Flies to `targetPos` (world units of the interface) and runs `callback` on arrival.
    void SetTarget(glm::vec3 targetPos, Callback callback);
    /// Stops the flight at once: no callback, back to the pool at the move counter.
    void StopAnim();
    /// The point `height` from the middle of `p1` and `p2`, across the line
    /// between them (along x when they share a height), on a random side.
    static glm::vec3 GetCtrlPos(glm::vec3 p1, glm::vec3 p2, float height);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void BackToPool();
};

}  // namespace game
