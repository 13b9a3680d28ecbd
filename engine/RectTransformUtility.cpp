/*
 * Casts a ray from a screen point onto the plane a rectangle lies in, for UI hit positions. The
 * local variant runs the world one and moves its result into the rectangle's space. Neither checks
 * that the point falls inside the rectangle's edges.
 */
#include "engine/RectTransformUtility.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                              const Camera* cam, glm::vec3& worldPoint) {
    const Transform* transform = rect ? rect->transform() : nullptr;
    if (!transform) return false;
    glm::vec3 origin(screenPoint.x, screenPoint.y, 0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    if (cam) {
        origin = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, cam->nearClipPlane});
        direction = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, cam->farClipPlane}) - origin;
        if (glm::length(direction) <= 0.0f) return false;
        direction = glm::normalize(direction);
    }
    const glm::vec3 normal = transform->rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    const float facing = glm::dot(direction, normal);
    if (std::abs(facing) < 1e-6f) return false;
    // Solves dot(origin + direction * along - position, normal) = 0. From z 0 along +z to an
    // unrotated rectangle at z 5, that is -5 / -1 = 5. The normal's sign cancels out.
    const float along = glm::dot(transform->position() - origin, normal) / facing;
    // A negative distance puts the plane behind the ray's start, which is the near plane when
    // there is a camera.
    if (along < 0.0f) return false;
    worldPoint = origin + direction * along;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                              const Camera* cam, glm::vec2& localPoint) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    localPoint = glm::vec2(rect->transform()->InverseTransformPoint(world));
    return true;
}

}  // namespace engine
