#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/MonoBehaviour.h"
#include "ui/BTween.h"

namespace game {

/// Rocks its object about the local Z axis with a sine, optionally damped to
/// rest, and returns it to the angles it had when this component was added.
class SwingUpdate : public engine::MonoBehaviour {
public:
    using Action = BTween::Action;
    using TweenEvent = BTween::TweenEvent;

    struct Params {
        float delay = 0.0f;
        float offsetAngle = 0.0f;
        float speed = 0.0f;
        float time = 0.0f;
        bool useDamping = false;
        Action OnEndEvent;
        TweenEvent OnEndEventWithParam;
    };

    SwingUpdate() = default;
    SwingUpdate(const SwingUpdate&) = default;

    Action EndEvent;
    TweenEvent EndEventWithParam;
    /// Rest angles, taken when the component wakes.
    glm::vec3 defaultAngle{0.0f};
    /// Present offset; only z is set.
    glm::vec3 addAngle{0.0f};
    /// Sine phase, radians.
    float r = 0.0f;
    /// Phase advance, radians per second.
    float speed = 0.0f;
    /// Seconds left.
    float swingTime = 0.0f;
    bool useDamping = false;
    /// The request's angle divided by its time.
    float offsetAngle = 0.0f;
    bool delayFinished = false;
    std::vector<Params> paramsQueue;

    /// Queues (delay > 0) or starts a swing of amplitude `angle` degrees for
    /// `time` seconds; waiting requests with a delay not smaller are dropped.
    void Swing(float delay, float angle, float phaseSpeed, float time, bool damping, Action end,
               TweenEvent endWithParam);
    /// Starts a request; one with time 0 or less is ignored.
    void SwingGo(const Params& request);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The amplitude of the current request.
    float angle_ = 0.0f;
};

}  // namespace game
