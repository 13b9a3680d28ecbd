/*
 * Flies a pooled trail along a bent path and returns it to the pool. SetTarget builds the path,
 * shows the trail and starts the tween; on arrival the caller's callback runs first, then a
 * delayed call waits for the last particles before BackToPool. StopAnim cuts this short. The tween
 * and the delay hold a Ref rather than a plain pointer and check that the object is still active,
 * because it may be gone or pooled by then.
 */
#include "match/pieces/effects/BoonusTrailing.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/level/Utils.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr int kPathSegments = 10;
constexpr float kLingerExtra = 0.1f;

engine::GameObject* ParticleObject(const engine::Ref<engine::ParticleSystem>& ps) {
    engine::ParticleSystem* system = ps.Get();
    return system ? system->gameObject() : nullptr;
}

}  // namespace

void BoonusTrailing::Register() {
    engine::ComponentRegistry::Register<BoonusTrailing>("Match.BoonusTrailing");
}

void BoonusTrailing::Awake() {
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // The search also returns a system on this very object, which must not be picked: OnEnable
        // deactivates the chosen object and would switch off the whole trail.
        if (ps->gameObject() == gameObject()) continue;
        psTrail = ps;
        break;
    }
}

void BoonusTrailing::OnEnable() {
    // Keeps a reused trail hidden until SetTarget gives it a flight.
    if (engine::GameObject* go = ParticleObject(psTrail)) go->SetActive(false);
}

glm::vec3 BoonusTrailing::GetCtrlPos(glm::vec3 p1, glm::vec3 p2, float height) {
    const glm::vec3 m = (p1 + p2) * 0.5f;
    // Points at one height have no perpendicular slope here: k is taken as 0.
    const float dy = p1.y - p2.y;
    const float k = dy != 0.0f ? (p1.x - p2.x) / dy : 0.0f;
    const float c = k * k + 1.0f;
    // The line across p1-p2 has slope -k, so a step of this size in x is `height` long along it.
    // For (0,0), (6,8) and height 5: k = 0.75, the root is 1.25, the offset is 4, and from the
    // middle (3,4) the result is (7,1) or (-1,7), both 5 away.
    const float offset = height / std::sqrt(c);
    const float x = engine::Random::value() >= 0.5f ? m.x + offset : m.x - offset;
    const float y = m.y + k * m.x - k * x;
    return {x, y, 0.0f};
}

void BoonusTrailing::SetTarget(glm::vec3 targetPos, Callback callback) {
    PieceHost& host = PieceHost::Current();
    engine::Transform* step = host.StepTrans();
    const glm::vec3 start = step ? step->position() : transform()->position();
    const glm::vec3 ctrl = GetCtrlPos(start, targetPos, host.Tuning().BoonusTimeCtrlHeight);
    engine::PathDef path;
    path.waypoints = Utils::GetBezierPath(start, ctrl, targetPos, kPathSegments);
    path.duration = host.Tuning().BoonusTimeTrailTime;
    path.type = engine::PathType::CatmullRom;
    path.resolution = 10;
    if (engine::GameObject* go = ParticleObject(psTrail)) go->SetActive(true);
    engine::Ref<BoonusTrailing> self(this);
    path.onComplete = engine::Action([self, callback = std::move(callback)] {
        BoonusTrailing* trail = self.Get();
        if (!trail || !trail->gameObject()->activeInHierarchy()) return;
        if (callback) callback();
        const engine::ParticleSystem* ps = trail->psTrail.Get();
        // Particles born at the very end still live for startLifetime, so the object stays out
        // that long plus a small margin.
        const float linger = (ps ? ps->startLifetime : 0.0f) + kLingerExtra;
        PieceHost::Current().DelayCall(linger, [self] {
            if (BoonusTrailing* t = self.Get(); t && t->gameObject()->activeInHierarchy()) t->BackToPool();
        });
    });
    transform()->SetPosition(start);
    engine::Tween::DOPath(transform(), std::move(path));
}

void BoonusTrailing::StopAnim() {
    // The tween has to end first, or it would go on moving the transform that BackToPool places at
    // the move counter.
    engine::Tween::Kill(transform());
    BackToPool();
}

void BoonusTrailing::BackToPool() {
    ObjectPooler::Ins()->PutBack(gameObject());
    if (engine::Transform* step = PieceHost::Current().StepTrans()) transform()->SetPosition(step->position());
}

}  // namespace game
