#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace game {

/// A rainbow trail (scene type "Match.RainbowTrailing", pool
/// "rainbow_tuowei"): flies along a curve to a point, runs its callback,
/// and returns to its pool 2 s later. No flow of the game starts it.
class RainbowTrailing : public engine::MonoBehaviour {
public:
    using Callback = std::function<void()>;

    static void Register();

    RainbowTrailing() = default;
    RainbowTrailing(const RainbowTrailing&) = default;

    std::vector<engine::TrailRenderer*> trBoonus;
    engine::Ref<engine::ParticleSystem> psTrail;

    void SetTarget(glm::vec3 targetPos, float duration, Callback callback);
    void StopAnim();
    /// The bonus-time trail's control point rule.
    static glm::vec3 GetCtrlPos(glm::vec3 p1, glm::vec3 p2, float height);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetTrails(bool on);
};

}  // namespace game
