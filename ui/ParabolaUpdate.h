#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/MonoBehaviour.h"
#include "ui/BTween.h"

namespace game {

/// Flies its object along quadratic Bézier arcs, with bounces that keep
/// `elasticity` of the height, the distance and the time of the arc before.
/// Added by BTween::Parabola and kept; it switches itself off when idle.
class ParabolaUpdate : public engine::MonoBehaviour {
public:
    using Action = BTween::Action;
    using TweenEvent = BTween::TweenEvent;

    /// One request waiting for its delay.
    struct Params {
        float delay = 0.0f;
        glm::vec3 toPos{0.0f};
        glm::vec3 middlePos{0.0f};
        float delta = 1.0f;
        bool worldSpace = false;
        float elasticity = 0.3f;
        Action OnCollisionEvent;
        TweenEvent OnCollisionEventWithParam;
        Action OnEndEvent;
        TweenEvent OnEndEventWithParam;
    };

    ParabolaUpdate() = default;
    ParabolaUpdate(const ParabolaUpdate&) = default;

    Action CollisionEvent;
    Action EndEvent;
    TweenEvent CollisionEventWithParam;
    TweenEvent EndEventWithParam;
    glm::vec3 fromPos{0.0f};
    glm::vec3 middlePos{0.0f};
    glm::vec3 toPos{0.0f};
    /// Curve parameter per second: a flight lasts 1 / delta seconds.
    float delta = 1.0f;
    float t = 0.0f;
    /// Bounce factor; 0 or less: no bounce.
    float elasticity = 0.0f;
    bool worldSpace = false;
    glm::vec3 previousPos{0.0f};
    /// A flight is current.
    bool delayFinished = false;
    std::vector<Params> paramsQueue;

    /// Queues (delay > 0) or starts a flight to `to` whose control point is
    /// `height` above the object's present position, fixed now. Waiting
    /// requests with a delay not smaller than `delay` are dropped.
    void Go(float delay, const glm::vec3& to, float height, float speed, bool world, float bounce, Action collision,
            TweenEvent collisionWithParam, Action end, TweenEvent endWithParam);
    /// Starts a request from where the object is now (replacing the current flight silently).
    void ParabolaGo(const Params& request);
    static glm::vec3 GetBezierPoint(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
    static float CalculateQuadSpline(float z0, float z1, float z2, float t);
    /// True while the object is lower than at the last test; otherwise records
    /// its position as the new reference.
    bool IsDowning();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    /// Runs the landing and the end of the current flight; false once this
    /// component is gone (a callback stopped it).
    bool Land();
};

}  // namespace game
