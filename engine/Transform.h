/*
 * Declares a node of the scene hierarchy that stores its pose relative to its parent and derives
 * the world pose from the chain of parents. The local accessors read and write the stored fields,
 * while the world ones and the matrices are computed on each call, at a cost that grows with
 * depth. Nodes refer to each other by raw pointers and do not delete one another.
 */
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

namespace engine {

/// Position, rotation and scale in a parent-child hierarchy. Children keep
/// their order (the sibling index).
class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Refers to the live list, so a SetParent or sibling move during a loop over it invalidates
    // the iterators.
    const std::vector<Transform*>& Children() const { return children_; }
    /// Finds a descendant by a "a/b/c" path of names; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    glm::quat localRotation() const { return localRotation_; }
    // Normalized on the way in, because the rotation maths here expects a unit quaternion.
    void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    /// Euler angles in degrees (engine order: z, then x, then y).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// World scale, ignoring skew.
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;

    void Translate(const glm::vec3& delta);
    void Rotate(const glm::vec3& eulerDegrees);

    // The object's own +z, +y and +x axes in world space, of unit length whatever the scale.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    // Null for a root; otherwise this transform is also listed in the parent's children_, and both
    // sides must change together.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    // The constructor takes w first, so this is the identity rotation.
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace engine
