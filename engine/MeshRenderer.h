#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Renderer.h"

namespace engine {

class Transform;

/// A mesh asset stand-in: a name and a vertex count (no geometry).
class Mesh : public Object {
public:
    std::string name;
    int vertexCount = 0;
};

/// Draws a static mesh with its material slots.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;

    /// Template fields: the renderer's, plus "materials" (see Renderer).
    void Deserialize(const SerializedObject& fields) override;
};

/// Draws a mesh deformed by bones. Headless: the bones and the root bone are
/// kept as the game sets them; nothing is skinned.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

    Ref<Mesh> sharedMesh;
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;

    /// Template fields: the renderer's, "materials" (see Renderer), "rootBone"
    /// and "bones" as object references ({"ref": "Root/Child"}).
    void Deserialize(const SerializedObject& fields) override;
    void OnCloned(const CloneMap& map) override;
};

/// A 3D collider: a box in its object's local space that rays can hit
/// (Physics::Raycast); no other physics. Every collider alive is on a list
/// of its own, so a ray never walks the world's objects.
class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;
    ~Collider() override;

    bool enabled = true;
    /// The box's centre and size in local units.
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    /// Template fields: "enabled", "center", "size".
    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
