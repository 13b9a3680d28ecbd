#pragma once

#include <cstddef>
#include <deque>

#include <glm/vec3.hpp>

#include "engine/Gradient.h"
#include "engine/Renderer.h"

namespace engine {

/// A trail behind a moving object. Headless: the world positions it
/// recorded, each kept for `time` seconds. Recorded by the frame loop's
/// animation step while enabled, emitting and its object active.
class TrailRenderer : public Renderer {
public:
    /// At most this many positions are kept; the oldest go first.
    static constexpr std::size_t kMaxPositions = 256;

    TrailRenderer();
    TrailRenderer(const TrailRenderer& other);
    ~TrailRenderer() override;

    /// Seconds a recorded position stays.
    float time = 0.5f;
    /// The trail moves less than this far before a new position is recorded.
    float minVertexDistance = 0.1f;
    bool emitting = true;
    /// The trail's colour along its length (read back by tests; nothing is drawn).
    Gradient colorGradient;

    /// Forgets every recorded position.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    /// The recorded position at `index` (oldest first); zero when out of range.
    glm::vec3 GetPosition(int index) const;

    void Deserialize(const SerializedObject& fields) override;

    /// Frame loop only: ages and records the trails of active objects.
    static void AdvanceAll(float dt);

private:
    struct Point {
        glm::vec3 position{0.0f};
        float age = 0.0f;
    };
    void Advance(float dt);

    std::deque<Point> points_;
};

}  // namespace engine
