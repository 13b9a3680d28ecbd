#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class RectTransform;

/// Screen and rectangle conversions of the UI toolkit.
class RectTransformUtility {
public:
    /// The world point where the ray from `cam` through `screenPoint` meets
    /// the plane of `rect` (a null camera looks straight down +z from the
    /// screen point, as for an overlay canvas). False, with `worldPoint`
    /// untouched, for a null rectangle or a ray that misses the plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                   glm::vec3& worldPoint);
    /// The point of `rect`'s own plane under `screenPoint`, in its local
    /// coordinates (x and y); false as above.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                   glm::vec2& localPoint);
};

}  // namespace engine
