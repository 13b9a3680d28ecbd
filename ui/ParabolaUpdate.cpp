/*
 * Moves an element along a quadratic Bezier arc and can repeat it as bounces. Go builds a request
 * and either starts it or queues it by its delay; ParabolaGo copies a request into the running
 * flight's state. Update ages the queue, advances t towards 1 and calls Land on arrival. Land runs
 * the collision callbacks, then starts a bounce through Go or ends the flight; delayFinished tells
 * whether one is running.
 */
#include "ui/ParabolaUpdate.h"

#include <algorithm>
#include <utility>

#include "engine/Time.h"
#include "ui/BTween_private.h"

namespace game {

glm::vec3 ParabolaUpdate::Position() const {
    return worldSpace ? transform()->position() : transform()->localPosition();
}

void ParabolaUpdate::SetPosition(const glm::vec3& p) {
    if (worldSpace) {
        transform()->SetPosition(p);
    } else {
        transform()->SetLocalPosition(p);
    }
}

void ParabolaUpdate::Go(float delay, const glm::vec3& to, float height, float speed, bool world, float bounce,
                        Action collision, TweenEvent collisionWithParam, Action end, TweenEvent endWithParam) {
    DropNotEarlier(paramsQueue, delay);
    const glm::vec3 p = world ? transform()->position() : transform()->localPosition();
    Params request;
    request.delay = delay;
    request.toPos = to;
    // The curve does not reach this control point: a level flight with height 4 rises 2 at its
    // middle, since 2 * 0.5 * 0.5 * 4 = 2.
    request.middlePos = {(to.x + p.x) / 2.0f, p.y + height, (to.z + p.z) / 2.0f};
    request.delta = speed;
    request.worldSpace = world;
    request.elasticity = bounce;
    request.OnCollisionEvent = std::move(collision);
    request.OnCollisionEventWithParam = std::move(collisionWithParam);
    request.OnEndEvent = std::move(end);
    request.OnEndEventWithParam = std::move(endWithParam);
    if (delay > 0.0f) {
        paramsQueue.push_back(std::move(request));
    } else {
        ParabolaGo(request);
    }
    // A queued request needs this too, because the queue is aged in Update.
    SetEnabled(true);
}

void ParabolaUpdate::ParabolaGo(const Params& request) {
    delayFinished = true;
    // This must be set before Position is called, which reads it to choose world or local
    // coordinates.
    worldSpace = request.worldSpace;
    fromPos = Position();
    previousPos = fromPos;
    toPos = request.toPos;
    middlePos = request.middlePos;
    delta = request.delta;
    elasticity = request.elasticity;
    CollisionEvent = request.OnCollisionEvent;
    CollisionEventWithParam = request.OnCollisionEventWithParam;
    EndEvent = request.OnEndEvent;
    EndEventWithParam = request.OnEndEventWithParam;
    t = 0.0f;
}

glm::vec3 ParabolaUpdate::GetBezierPoint(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float u = 1.0f - t;
    return u * u * p1 + 2.0f * t * u * p2 + t * t * p3;
}

float ParabolaUpdate::CalculateQuadSpline(float z0, float z1, float z2, float t) {
    const float u = 1.0f - t;
    return u * u * z0 + 2.0f * t * u * z1 + t * t * z2;
}

// During a fall previousPos is not updated, so the answer stays true until the element is back at
// that height.
bool ParabolaUpdate::IsDowning() {
    const glm::vec3 present = Position();
    if (present.y < previousPos.y) return true;
    previousPos = present;
    return false;
}

void ParabolaUpdate::Update() {
    const float dt = engine::Time::deltaTime();
    AgeQueue(paramsQueue, dt, [this](const Params& request) { ParabolaGo(request); });
    if (!delayFinished) return;

    // The cap makes t exactly 1 at the end, which the equality test below relies on. With delta 2
    // a flight takes half a second.
    t = std::min(t + delta * dt, 1.0f);
    glm::vec3 point = GetBezierPoint(fromPos, middlePos, toPos, t);
    // IsDowning still sees the position set before this step; on the way down, y is held at or
    // above the target's.
    if (IsDowning() && point.y < toPos.y) point.y = toPos.y;
    SetPosition(point);
    if (t != 1.0f) return;
    Land();
}

bool ParabolaUpdate::Land() {
    // A callback may destroy this component, so the reference is checked before members are used
    // again; false reports that it is gone.
    const engine::Ref<ParabolaUpdate> self(this);
    engine::Transform* moving = transform();
    // Callbacks may stop or restart this component: keep what the rest needs.
    const Action collision = CollisionEvent;
    const TweenEvent collisionWithParam = CollisionEventWithParam;
    if (collision) collision();
    if (!self) return false;
    if (collisionWithParam) collisionWithParam(moving);
    if (!self) return false;

    // A landed flight stays quiet until the next queued request starts.
    const Action end = EndEvent;
    const TweenEvent endWithParam = EndEventWithParam;
    if (elasticity > 0.0f) {
        // With elasticity 0.5, a control point 4 above the target gives heights 2, 1, 0.5 and so
        // on, until one is no more than 0.01.
        const float h = elasticity * (middlePos.y - toPos.y);
        if (h > 0.01f) {
            // A flight from x 0 to 10 with elasticity 0.5 bounces on to 15, then 17.5.
            glm::vec3 target = toPos + (toPos - fromPos) * elasticity;
            target.y = toPos.y;
            // The collision callbacks are left empty, so they run at the first landing only; the
            // end callbacks travel along to the last bounce.
            Go(0.0f, target, h, delta / elasticity, worldSpace, elasticity, {}, {}, end, endWithParam);
            return true;
        }
        // The flight is closed before the end callbacks run, so a new one they start with Go is
        // not switched off afterwards.
        delayFinished = false;
        if (paramsQueue.empty()) SetEnabled(false);
        if (end) end();
        if (!self) return false;
        if (endWithParam) endWithParam(moving);
        return static_cast<bool>(self);
    }
    delayFinished = false;
    if (!paramsQueue.empty()) return true;
    SetEnabled(false);
    if (end) end();
    if (!self) return false;
    if (endWithParam) endWithParam(moving);
    return static_cast<bool>(self);
}

// Dropping the callbacks and queued requests releases whatever they captured.
void ParabolaUpdate::OnDestroy() {
    CollisionEvent = {};
    EndEvent = {};
    CollisionEventWithParam = {};
    EndEventWithParam = {};
    paramsQueue.clear();
}

}  // namespace game
