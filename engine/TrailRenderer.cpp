#include "engine/TrailRenderer.h"

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/LiveList.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"

namespace engine {
namespace {

LiveList<TrailRenderer>& Live() {
    static LiveList<TrailRenderer> list;
    return list;
}

}  // namespace

TrailRenderer::TrailRenderer() {
    Live().Add(this);
}

// A copy takes the settings, not the recorded trail.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other), time(other.time), minVertexDistance(other.minVertexDistance), emitting(other.emitting) {
    Live().Add(this);
}

TrailRenderer::~TrailRenderer() {
    Live().Remove(this);
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::Deserialize(const SerializedObject& fields) {
    Renderer::Deserialize(fields);
    fields.Read("time", time);
    fields.Read("minVertexDistance", minVertexDistance);
    fields.Read("emitting", emitting);
}

void TrailRenderer::AdvanceAll(float dt) {
    Live().ForEach([dt](TrailRenderer& trail) {
        if (!trail.enabled || !trail.OwnerActive()) return;
        trail.Advance(dt);
    });
}

void TrailRenderer::Advance(float dt) {
    for (Point& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age >= time) points_.pop_front();
    if (!emitting) return;
    const glm::vec3 here = transform()->position();
    if (!points_.empty() && glm::distance(points_.back().position, here) < minVertexDistance) return;
    points_.push_back({here, 0.0f});
    if (points_.size() > kMaxPositions) points_.pop_front();
}

}  // namespace engine
