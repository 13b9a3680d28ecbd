/*
 * Loads renderer and collider settings from serialized fields and keeps two kinds of link valid: a
 * skinned mesh's bones after cloning, and each collider's entry in Physics.
 */
#include "engine/MeshRenderer.h"

#include "engine/CloneMap.h"
#include "engine/Physics.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace engine {

void MeshRenderer::Deserialize(const SerializedObject& fields) {
    Renderer::Deserialize(fields);
    ReadMaterials(fields);
}

void SkinnedMeshRenderer::Deserialize(const SerializedObject& fields) {
    Renderer::Deserialize(fields);
    ReadMaterials(fields);
    if (GameObject* root = fields.ReadObject("rootBone")) rootBone = root->transform();
    if (fields.Has("bones")) {
        bones.clear();
        // A missing bone keeps its place as null, so later bones do not shift to other indices.
        for (GameObject* bone : fields.ReadObjects("bones")) bones.emplace_back(bone ? bone->transform() : nullptr);
    }
}

// Without this the copy would still point at the bones of the object it was cloned from.
void SkinnedMeshRenderer::OnCloned(const CloneMap& map) {
    rootBone = map.Remap(rootBone);
    for (Ref<Transform>& bone : bones) bone = map.Remap(bone);
}

Collider::Collider() {
    Physics::Add(this);
}

Collider::Collider(const Collider& other)
    : Component(other), enabled(other.enabled), center(other.center), size(other.size) {
    // Copying does not run the default constructor, so the copy has to register itself.
    Physics::Add(this);
}

Collider::~Collider() {
    Physics::Remove(this);
}

void Collider::Deserialize(const SerializedObject& fields) {
    fields.Read("enabled", enabled);
    fields.Read("center", center);
    fields.Read("size", size);
}

}  // namespace engine
