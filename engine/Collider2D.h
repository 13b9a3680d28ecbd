#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

/// A 2D collider in the x-y plane; found by `Physics2D` point queries while
/// its object is active and it is enabled.
class Collider2D : public Behaviour {
public:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;

    glm::vec2 offset{0.0f};

    /// Whether the world point (x, y) lies inside the collider.
    virtual bool OverlapPoint(glm::vec2 point) const = 0;

    void Deserialize(const SerializedObject& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

/// An axis-aligned box of `size` local units around `offset`, scaled with its
/// object (rotation is not modelled).
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;

    glm::vec2 size{1.0f};

    bool OverlapPoint(glm::vec2 point) const override;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
