/*
 * Records the recent positions of moving objects as trails. Instances enlist in a shared live list
 * on construction and leave it on destruction, and AdvanceAll steps the enabled ones with an
 * active owner. New points go to the back with age 0 and all age alike, so the front is the oldest
 * and expiry needs to look only there.
 */
#include "engine/TrailRenderer.h"

#include <algorithm>
#include <utility>
#include <vector>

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

// Reads `json[name]` as a list of number arrays of `size` each into `out`
// (through `make`); false when it is anything else. Absent keeps `out`.
template <class Key, class Make>
bool ReadKeys(const nlohmann::json& json, const char* name, std::size_t size, std::vector<Key>& out, Make make) {
    if (!json.contains(name)) return true;
    const nlohmann::json& keys = json[name];
    if (!keys.is_array()) return false;
    // Keys collect in a local list that replaces out only once all have passed, so a bad key
    // halfway through leaves out untouched.
    std::vector<Key> read;
    for (const nlohmann::json& k : keys) {
        if (!k.is_array() || k.size() != size ||
            !std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); }))
            return false;
        read.push_back(make(k));
    }
    out = std::move(read);
    return true;
}

// {"colorKeys": [[r, g, b, time], ...], "alphaKeys": [[alpha, time], ...]};
// a malformed gradient is logged and the default kept.
void ReadGradient(const SerializedObject& fields, const char* key, Gradient& out) {
    const nlohmann::json& json = fields.Json();
    const auto it = json.find(key);
    if (it == json.end()) return;
    // Reading starts from a default Gradient and not from out, so when one of the two key lists is
    // absent, that list takes the Gradient default even if out held other keys.
    Gradient read;
    const bool ok =
        it->is_object() &&
        ReadKeys(
            *it, "colorKeys", 4, read.colorKeys,
            [](const nlohmann::json& k) {
                return GradientColorKey{{k[0].get<float>(), k[1].get<float>(), k[2].get<float>()}, k[3].get<float>()};
            }) &&
        ReadKeys(*it, "alphaKeys", 2, read.alphaKeys, [](const nlohmann::json& k) {
            return GradientAlphaKey{k[0].get<float>(), k[1].get<float>()};
        });
    // A failure in either list rejects the whole gradient, so colour keys that were read correctly
    // are not applied next to broken alpha keys.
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
    // Copying the base does not enlist the new object, so without this line AdvanceAll would pass
    // copies by.
    Live().Add(this);
}

TrailRenderer::~TrailRenderer() {
    Live().Remove(this);
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    // An index outside the trail gives the origin, which a caller cannot tell from a point
    // recorded there.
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
        // A skipped trail does not age either, so its points stay as they are and resume ageing
        // once it is active again.
        if (!trail.enabled || !trail.OwnerActive()) return;
        trail.Advance(dt);
    });
}

void TrailRenderer::Advance(float dt) {
    for (Point& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age >= time) points_.pop_front();
    // Ageing and expiry have already run, so a trail that stops emitting still shrinks away
    // instead of freezing.
    if (!emitting) return;
    const glm::vec3 here = transform()->position();
    // The distance is taken from the last recorded point, not the last frame's position, so slow
    // movement adds up: with a minimum of 0.1 and steps of 0.04 in a line, the third step, at
    // 0.12, records a point.
    if (!points_.empty() && glm::distance(points_.back().position, here) < minVertexDistance) return;
    points_.push_back({here, 0.0f});
    // At the cap the oldest point gives way even if its time is not up, which bounds the memory of
    // a long-lived trail.
    if (points_.size() > kMaxPositions) points_.pop_front();
}

}  // namespace engine
