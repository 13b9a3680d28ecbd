/*
 * Stores each transform's pose relative to its parent and works out world values on demand by
 * walking up the parent links, so nothing is cached and a change to an ancestor shows at the next
 * read. The world setters go the other way, turning a world value into the parent's space before
 * storing it. SetParent changes the links on both sides and then brings the World's root list and
 * the object's active state into line.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

// Copies just the local pose; the copy starts with no parent and no children.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

// Unlinks both sides but leaves the World's root list and the active state alone; SetParent brings
// those up to date itself.
void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the parent links would keep root() and the world getters from ever reaching a null
    // parent.
    if (newParent == this || (newParent && newParent->IsChildOf(this))) return;  // no cycles
    // The world pose must be read while the old parent is still linked; after the detach these
    // calls would answer for the new place.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    GameObject* go = gameObject();
    const bool wasActive = go && go->activeInHierarchy();
    const bool wasRoot = parent_ == nullptr;
    const int oldScene = go ? go->scene().handle : 0;
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (go) go->RefreshChainActive();
    if (go && !go->IsTemplate()) {
        World& world = World::Get();
        // Only gaining or losing a parent changes the root list, so a move from one parent to
        // another skips both calls.
        if (wasRoot && parent_) world.SetRoot(go, false, oldScene);
        if (!wasRoot && !parent_) world.SetRoot(go, true, oldScene);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divided per axis: a world scale of 6 under a parent scale of 2 is stored as 3. An axis
        // where the parent's scale is 0 gets 0 instead of a division by zero.
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    }
    if (go && !go->IsTemplate()) {
        // Activation comes last, so whatever it runs meets the new parent and the final pose.
        const bool nowActive = go->activeInHierarchy();
        if (nowActive && !wasActive) World::Get().Activate(go);
        if (!nowActive && wasActive) World::Get().Deactivate(go);
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" finds the same as "a/b".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first match in sibling order wins; the search does not come back to try a later
        // child of the same name.
        for (Transform* child : current->children_)
            if (child->gameObject() && child->gameObject()->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    // An empty path, or one of slashes alone, never leaves this transform and gives null.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// True for the transform itself as well, which a null argument never matches.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// A root's index is its place among the scene's roots, or 0 when it is not listed there.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        GameObject* go = gameObject();
        if (!go) return 0;
        auto roots = go->scene().GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), go);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the erase, when the list is one shorter: with three children SetAsLastSibling
    // passes 3, which becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}
void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0);
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Applied z first, then x, then y.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // Inverse of EulerToQuat (Y * X * Z order).
    const glm::mat3 m = glm::mat3_cast(q);
    // Column 2, row 1 holds minus the sine of x. Rounding can push it slightly past 1, where asin
    // would give NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x within about 0.8 degrees of ±90, y and z turn about nearly the same axis and
        // cannot be told apart, so y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360, which this brings back to
        // 0.
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Translation × rotation × scale, composed in place (the same values as
    // the three products).
    glm::mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts before
    // rotation.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // Taking the parent's rotation off the left makes rotation() return q again.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

// Uses rotation alone, so the vector keeps its length whatever the scale.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}

// Moves along the object's own axes.
void Transform::Translate(const glm::vec3& delta) {
    // With a yaw of 90 degrees, a delta of (0, 0, 1) moves the object along world +x.
    SetPosition(position() + rotation() * delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; normalizing keeps rounding
    // errors from building up over many calls.
    localRotation_ = glm::normalize(localRotation_ * EulerToQuat(eulerDegrees));
}

}  // namespace engine
