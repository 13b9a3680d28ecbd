/*
 * Casts rays against a shared list of box colliders and builds such rays from screen points.
 * Raycast moves the ray into each box's local space, where EnterBox can test it along the axes,
 * then brings the entry point back to world space to compare distances. The list holds raw
 * pointers without owning them, so a collider must call Remove before it dies.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"

namespace engine {
namespace {

std::vector<Collider*>& Colliders() {
    static std::vector<Collider*> colliders;
    return colliders;
}

// Slab test of a ray (in the box's local space) against the box; the entry
// distance along the local direction, or a negative value for a miss.
float EnterBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& lo, const glm::vec3& hi) {
    // Starting at zero ignores what lies behind the origin. A ray that starts inside the box
    // therefore enters at 0 and hits at its own origin.
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by nearly zero. It misses if it starts
        // outside them; otherwise this axis sets no limit.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return -1.0f;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / dir[i];
        float t2 = (hi[i] - origin[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return -1.0f;
    }
    return tMin;
}

}  // namespace

void Physics::Add(Collider* collider) {
    Colliders().push_back(collider);
}

void Physics::Remove(Collider* collider) {
    std::erase(Colliders(), collider);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    const float length = glm::length(ray.direction);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return false;
    const glm::vec3 dir = ray.direction / length;
    Collider* best = nullptr;
    float bestDistance = maxDistance;
    glm::vec3 bestPoint{0.0f};
    for (Collider* c : Colliders()) {
        GameObject* go = c->gameObject();
        if (!c->enabled || !go || !go->activeInHierarchy()) continue;
        // The range is checked first because shifting a 32-bit int by a negative count or by more
        // than 31 is undefined.
        if (go->layer < 0 || go->layer > 31 || (layerMask & (1 << go->layer)) == 0) continue;
        const Transform* t = go->transform();
        const glm::mat4 toLocal = t->worldToLocalMatrix();
        const glm::vec3 localOrigin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
        // The direction has w = 0, so translation does not affect it, and it is not normalized
        // again. With a scale of 2 and a unit box, a ray from z = -5 along +z becomes origin -2.5
        // and step 0.5. It enters at (-0.5 + 2.5) / 0.5 = 4, which is world z = -1.
        const glm::vec3 localDir = glm::vec3(toLocal * glm::vec4(dir, 0.0f));
        const glm::vec3 half = glm::abs(c->size) * 0.5f;
        const float enter = EnterBox(localOrigin, localDir, c->center - half, c->center + half);
        if (enter < 0.0f) continue;
        const glm::vec3 point = t->TransformPoint(localOrigin + localDir * enter);
        const float distance = glm::length(point - ray.origin);
        // A hit at exactly maxDistance counts. Between two equal distances the collider earlier in
        // the list stays.
        if (distance > bestDistance || (best && distance == bestDistance)) continue;
        best = c;
        bestDistance = distance;
        bestPoint = point;
    }
    if (!best) return false;
    hit.collider = best;
    hit.point = bestPoint;
    hit.distance = bestDistance;
    return true;
}

Ray Physics::ScreenPointToRay(const Camera& camera, const glm::vec3& screen) {
    const glm::vec3 nearPoint = camera.ScreenToWorldPoint({screen.x, screen.y, camera.nearClipPlane});
    const glm::vec3 farPoint = camera.ScreenToWorldPoint({screen.x, screen.y, camera.farClipPlane});
    const glm::vec3 along = farPoint - nearPoint;
    const float length = glm::length(along);
    Ray ray;
    ray.origin = nearPoint;
    // If both points coincide, the ray keeps its default direction instead of dividing by zero.
    if (length > 0.0f) ray.direction = along / length;
    return ray;
}

}  // namespace engine
