#include "engine/TrailRenderer.h"

#include <algorithm>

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

// {"colorKeys": [[r, g, b, time], ...], "alphaKeys": [[alpha, time], ...]};
// a malformed gradient is logged and the default kept.
void ReadGradient(const SerializedObject& fields, const char* key, Gradient& out) {
    const nlohmann::json& json = fields.Json();
    const auto it = json.find(key);
    if (it == json.end()) return;
    const auto number = [](const nlohmann::json& v) { return v.is_number(); };
    Gradient read;
    bool ok = it->is_object();
    if (ok && it->contains("colorKeys")) {
        read.colorKeys.clear();
        const nlohmann::json& keys = (*it)["colorKeys"];
        ok = keys.is_array();
        for (const nlohmann::json& k : ok ? keys : nlohmann::json::array()) {
            if (!k.is_array() || k.size() != 4 || !std::all_of(k.begin(), k.end(), number)) {
                ok = false;
                break;
            }
            read.colorKeys.push_back({{k[0].get<float>(), k[1].get<float>(), k[2].get<float>()}, k[3].get<float>()});
        }
    }
    if (ok && it->contains("alphaKeys")) {
        read.alphaKeys.clear();
        const nlohmann::json& keys = (*it)["alphaKeys"];
        ok = keys.is_array();
        for (const nlohmann::json& k : ok ? keys : nlohmann::json::array()) {
            if (!k.is_array() || k.size() != 2 || !std::all_of(k.begin(), k.end(), number)) {
                ok = false;
                break;
            }
            read.alphaKeys.push_back({k[0].get<float>(), k[1].get<float>()});
        }
    }
    if (!ok) {
        Debug::LogError(fields.Source() + ": field " + key + " is not a gradient, the default is kept");
        return;
    }
    out = std::move(read);
}

}  // namespace

TrailRenderer::TrailRenderer() {
    Live().Add(this);
}

// A copy takes the settings, not the recorded trail.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other),
      time(other.time),
      minVertexDistance(other.minVertexDistance),
      emitting(other.emitting),
      colorGradient(other.colorGradient) {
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
    ReadMaterials(fields);
    ReadGradient(fields, "colorGradient", colorGradient);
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
