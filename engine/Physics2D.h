#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider2D;

/// Point queries against the live 2D colliders.
class Physics2D {
public:
    /// Every layer.
    static constexpr int AllLayers = -1;

    /// The collider under the world point (x, y) among active, enabled
    /// colliders whose object's layer is in `layerMask`; the one nearest the
    /// viewer (smallest z) when several overlap. Null when none; valid for the
    /// current call.
    static Collider2D* OverlapPoint(glm::vec2 point, int layerMask = AllLayers);

    /// Called by colliders as they wake and go.
    static void Add(Collider2D* collider);
    static void Remove(Collider2D* collider);
};

}  // namespace engine
