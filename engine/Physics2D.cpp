/*
 * Finds the front collider under a 2D point. Colliders enter a shared list in Awake and leave it
 * in OnDestroy, and OverlapPoint asks the enabled ones on the wanted layers for their own shape
 * test. A subclass that replaces either of those two methods must still call the base one to keep
 * the list right.
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <vector>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Held by handle: a collider destroyed without OnDestroy (a world reset)
// reads empty and is swept by the next query.
std::vector<Ref<Collider2D>>& Colliders() {
    static std::vector<Ref<Collider2D>> colliders;
    return colliders;
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, int layerMask) {
    auto& colliders = Colliders();
    // After this sweep the handles resolve, which is why the loop uses Get without a null test.
    std::erase_if(colliders, [](const Ref<Collider2D>& c) { return !c; });
    Collider2D* best = nullptr;
    float bestZ = 0.0f;
    for (const Ref<Collider2D>& ref : colliders) {
        Collider2D* c = ref.Get();
        if (!c->isActiveAndEnabled()) continue;
        const int layer = c->gameObject()->layer;
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) continue;
        if (!c->OverlapPoint(point)) continue;
        const float z = c->transform()->position().z;
        // The smallest z wins. At equal z the collider added first stays, because the comparison
        // is strict.
        if (!best || z < bestZ) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

void Physics2D::Add(Collider2D* collider) {
    auto& colliders = Colliders();
    // Adding twice has no effect, so one Remove is enough and a query does not test the same
    // collider twice.
    if (std::find(colliders.begin(), colliders.end(), Ref<Collider2D>(collider)) == colliders.end())
        colliders.emplace_back(collider);
}

void Physics2D::Remove(Collider2D* collider) {
    auto& colliders = Colliders();
    std::erase_if(colliders, [collider](const Ref<Collider2D>& c) { return !c || c.Get() == collider; });
}

void Collider2D::Deserialize(const SerializedObject& fields) {
    fields.Read("offset", offset);
}

void Collider2D::Awake() {
    Physics2D::Add(this);
}

void Collider2D::OnDestroy() {
    Physics2D::Remove(this);
}

bool BoxCollider2D::OverlapPoint(glm::vec2 point) const {
    const Transform* t = transform();
    const glm::vec3 scale = t->lossyScale();
    const glm::vec3 center = t->TransformPoint(glm::vec3(offset, 0.0f));
    // The absolute value keeps a mirrored object clickable: size 2 with scale -3 gives a half
    // width of 3, not -3. Points exactly on the edge count as inside. The extents lie along the
    // world axes, so rotation affects only where the offset centre lands.
    const glm::vec2 half = glm::abs(glm::vec2(size.x * scale.x, size.y * scale.y)) * 0.5f;
    return std::abs(point.x - center.x) <= half.x && std::abs(point.y - center.y) <= half.y;
}

void BoxCollider2D::Deserialize(const SerializedObject& fields) {
    // The base call reads "offset"; without it the box would stay centred on its object.
    Collider2D::Deserialize(fields);
    fields.Read("size", size);
}

}  // namespace engine
