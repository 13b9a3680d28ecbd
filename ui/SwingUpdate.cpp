/*
 * Runs one sine swing at a time, with delayed requests waiting in paramsQueue. Swing queues or
 * starts a request, SwingGo copies it into the running state, and Update ages the queue, turns the
 * object and ends the swing.
 */
#include "ui/SwingUpdate.h"

#include <cmath>
#include <utility>

#include "engine/Random.h"
#include "engine/Time.h"
#include "ui/BTween_private.h"

namespace game {

void SwingUpdate::Awake() {
    defaultAngle = transform()->localEulerAngles();
}

void SwingUpdate::Swing(float delay, float angle, float phaseSpeed, float time, bool damping, Action end,
                        TweenEvent endWithParam) {
    DropNotEarlier(paramsQueue, delay);
    Params request{delay, angle, phaseSpeed, time, damping, std::move(end), std::move(endWithParam)};
    if (delay > 0.0f) {
        paramsQueue.push_back(std::move(request));
    } else {
        SwingGo(request);
    }
    // Queued requests need this too, because their delays only run down in Update.
    SetEnabled(true);
}

void SwingUpdate::SwingGo(const Params& request) {
    if (request.time <= 0.0f) return;
    delayFinished = true;
    // A random phase in one full turn keeps objects started together from rocking in step.
    r = engine::Random::Range(0.0f, 6.2831855f);
    angle_ = request.offsetAngle;
    // Damping multiplies this by the seconds left: 30 degrees over 2 s gives 15, so the amplitude
    // is 15 degrees with 1 s to go.
    offsetAngle = request.offsetAngle / request.time;
    speed = request.speed;
    useDamping = request.useDamping;
    swingTime = request.time;
    SetEnabled(true);
    EndEvent = request.OnEndEvent;
    EndEventWithParam = request.OnEndEventWithParam;
}

void SwingUpdate::Update() {
    const float dt = engine::Time::deltaTime();
    AgeQueue(paramsQueue, dt, [this](const Params& request) { SwingGo(request); });
    if (!delayFinished || swingTime <= 0.0f) return;

    swingTime -= dt;
    r += speed * dt;
    const float a = useDamping ? std::sin(r) * offsetAngle * std::max(swingTime, 0.0f) : std::sin(r) * angle_;
    addAngle = {0.0f, 0.0f, a};
    transform()->SetLocalEulerAngles(defaultAngle + addAngle);
    if (swingTime > 0.0f) return;

    addAngle = glm::vec3(0.0f);
    transform()->SetLocalEulerAngles(defaultAngle);
    // Waiting requests need the component enabled, so this returns before the callbacks.
    if (!paramsQueue.empty()) return;
    SetEnabled(false);
    delayFinished = false;
    // A callback may start a new swing or destroy this component, hence the copies and the guard.
    // Disabling comes first so that a swing started there stays enabled.
    const engine::Ref<SwingUpdate> self(this);
    engine::Transform* moving = transform();
    const Action end = EndEvent;
    const TweenEvent endWithParam = EndEventWithParam;
    if (end) end();
    if (self && endWithParam) endWithParam(moving);
}

void SwingUpdate::OnDestroy() {
    EndEvent = {};
    EndEventWithParam = {};
    paramsQueue.clear();
}

}  // namespace game
