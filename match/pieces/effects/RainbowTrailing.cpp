/*
 * Moves an object with trails along a bent path to a point, runs a callback on arrival and puts
 * the object back in its pool after a delay. OnEnable hides the trails and the child particle
 * system, and SetTarget shows them again just before the path starts. The path begins at the
 * object's current position, so that must be set before SetTarget. StopAnim cuts this short and
 * pools the object at once.
 */
#include "match/pieces/effects/RainbowTrailing.h"

#include <utility>

#include "core/pools/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/TrailRenderer.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/level/Utils.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/BoonusTrailing.h"

namespace game {

namespace {

constexpr int kPathSegments = 10;
constexpr float kReturnDelay = 2.0f;

}  // namespace

void RainbowTrailing::Register() {
    engine::ComponentRegistry::Register<RainbowTrailing>("Match.RainbowTrailing");
}

void RainbowTrailing::Awake() {
    trBoonus = gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true);
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // The search also returns a system on this very object. It is skipped because OnEnable
        // switches off the object of psTrail, which would then be the whole trail.
        if (ps->gameObject() == gameObject()) continue;
        psTrail = ps;
        break;
    }
}

void RainbowTrailing::OnDestroy() {
    trBoonus.clear();
}

void RainbowTrailing::OnEnable() {
    SetTrails(false);
    if (engine::ParticleSystem* ps = psTrail.Get()) ps->gameObject()->SetActive(false);
}

void RainbowTrailing::SetTrails(bool on) {
    for (engine::TrailRenderer* trail : trBoonus)
        if (trail) trail->enabled = on;
}

glm::vec3 RainbowTrailing::GetCtrlPos(glm::vec3 p1, glm::vec3 p2, float height) {
    return BoonusTrailing::GetCtrlPos(p1, p2, height);
}

void RainbowTrailing::SetTarget(glm::vec3 targetPos, float duration, Callback callback) {
    const glm::vec3 start = transform()->position();
    engine::PathDef path;
    // The control point has the start's x and the target's y: from (1, 0) to (4, 5) it is (1, 5),
    // so the curve leaves vertically and bends over towards the target.
    path.waypoints = Utils::GetBezierPath(start, {start.x, targetPos.y, 0.0f}, targetPos, kPathSegments);
    path.duration = duration;
    path.type = engine::PathType::CatmullRom;
    path.resolution = 10;
    SetTrails(true);
    if (engine::ParticleSystem* ps = psTrail.Get()) ps->gameObject()->SetActive(true);
    engine::Ref<RainbowTrailing> self(this);
    path.onComplete = engine::Action([self, callback = std::move(callback)] {
        RainbowTrailing* trail = self.Get();
        // When the object was destroyed or switched off during the flight, the callback is not run
        // and no return is scheduled.
        if (!trail || !trail->gameObject()->activeInHierarchy()) return;
        if (callback) callback();
        // Only the trails go off here; the particle object is left on through the delay.
        trail->SetTrails(false);
        PieceHost::Current().DelayCall(kReturnDelay, [self] {
            // Looked up again because the object may be destroyed during the delay.
            RainbowTrailing* t = self.Get();
            if (!t) return;
            ObjectPooler::Ins()->PutBack(t->gameObject());
            if (engine::Transform* step = PieceHost::Current().StepTrans())
                t->transform()->SetPosition(step->position());
        });
    });
    engine::Tween::DOPath(transform(), std::move(path));
}

void RainbowTrailing::StopAnim() {
    // The tween goes first, otherwise it would keep moving an object that is already in the pool.
    engine::Tween::Kill(transform());
    ObjectPooler::Ins()->PutBack(gameObject());
}

}  // namespace game
