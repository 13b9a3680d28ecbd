#pragma once

#include <limits>

#include <glm/vec3.hpp>

#include "engine/Object.h"

namespace engine {

class Camera;
class Collider;

/// A half-line from `origin` along `direction` (unit length).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

/// The nearest hit of a ray.
struct RaycastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

/// Ray casts onto the enabled 3D colliders of active objects (boxes in their
/// objects' local space).
class Physics {
public:
    static constexpr int kAllLayers = -1;

    /// The nearest collider the ray enters within `maxDistance` on a layer of
    /// `layerMask`; false (and `hit` untouched) when none.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kAllLayers);
    /// The ray from `camera` through the screen point (pixels), starting on
    /// its near plane.
    static Ray ScreenPointToRay(const Camera& camera, const glm::vec3& screen);

    /// Colliders only: joining and leaving the list.
    static void Add(Collider* collider);
    static void Remove(Collider* collider);
};

}  // namespace engine
