/*
 * Attaches dress parts to an avatar by bone name and counts how many parts hold a registered bone.
 * AddBone and RegisterSubtree enter bones with count 0, attaching a part raises the counts of
 * names it shares, and removing it lowers them and destroys bones that reach 0. Both sides use the
 * name map cached in the part, so it must be built at attach time.
 */
#include "engine/AvatarParts.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// An inactive object cuts off its whole subtree. Parents come before their children.
void CollectActive(Transform* t, std::vector<Transform*>& out) {
    if (!t || !t->gameObject()->activeInHierarchy()) return;
    out.push_back(t);
    for (Transform* child : t->Children()) CollectActive(child, out);
}

}  // namespace

std::vector<Transform*> ActiveTransformsUnder(Transform* root) {
    std::vector<Transform*> out;
    CollectActive(root, out);
    return out;
}

void PhysicsBone::ReplaceTransform(const BoneReplaceMap& map) {
    for (Ref<Transform>& bone : bones) {
        // Looked up once per bone, so a replacement that is itself a key in the map is not
        // replaced again.
        auto it = map.find(bone.Get());
        if (it != map.end()) bone = it->second;
    }
}

void Cloth::Deserialize(const SerializedObject& fields) {
    fields.Read("mergeAvatarCollider", mergeAvatarCollider);
}

void Cloth::AddCollider(ClothCollider* collider) {
    if (!collider) return;
    Ref<ClothCollider> ref(collider);
    if (std::find(colliders.begin(), colliders.end(), ref) == colliders.end()) colliders.push_back(ref);
}

int AvatarRuntime::RefCount(const Transform* bone) const {
    if (!bone) return 0;
    auto it = counts_.find(bone->GetInstanceID());
    return it == counts_.end() ? 0 : it->second.count;
}

// Tells a bone registered with count 0 from one without an entry; RefCount returns 0 for both.
bool AvatarRuntime::HasRefCount(const Transform* bone) const {
    return bone && counts_.contains(bone->GetInstanceID());
}

void AvatarRuntime::SetRefCount(const Transform* bone, int count) {
    if (bone) counts_[bone->GetInstanceID()] = Count{Ref<Transform>(bone), count};
}

void AvatarRuntime::AddRefCount(const Transform* bone, int delta) {
    if (!bone) return;
    // Creates an entry with count 0 when there is none, so a first call with delta 1 gives 1.
    Count& c = counts_[bone->GetInstanceID()];
    c.bone = bone;
    c.count += delta;
}

Transform* AvatarRuntime::FindBone(const std::string& name) const {
    auto it = boneMap.find(name);
    return it == boneMap.end() ? nullptr : it->second.Get();
}

void AvatarRuntime::RegisterSubtree(Transform* t) {
    for (Transform* each : ActiveTransformsUnder(t)) {
        const std::string& name = each->gameObject()->name;
        // The first transform with a name keeps it; a later namesake is left out, but its children
        // are still visited.
        if (FindBone(name)) {
            Debug::LogWarning("avatar bone " + name + " is registered already");
            continue;
        }
        boneMap[name] = each;
        SetRefCount(each, 0);
    }
}

void AvatarRuntime::AddBone(Transform* root, Transform* boneRoot, Transform* bone) {
    if (!bone || FindBone(bone->gameObject()->name)) return;
    Transform* moved = bone;
    Transform* t = bone->parent();
    Transform* newParent = root;
    // Climbs until a registered ancestor or `boneRoot`. For Hips/Skirt/Hem with only Hips
    // registered, adding Hem ends with `moved` at Skirt and `newParent` at Hips, so Skirt moves
    // over with Hem below it.
    while (t && t != boneRoot) {
        if (Transform* registered = FindBone(t->gameObject()->name)) {
            newParent = registered;
            break;
        }
        moved = t;
        t = t->parent();
    }
    if (newParent) moved->SetParent(newParent, false);
    RegisterSubtree(moved);
}

int AvatarRuntime::AddAvatarParts(AvatarPart* part, Transform* root) {
    if (!part) return 0;
    // Attaching an attached part again only returns its id, so its bones are not counted twice.
    if (part->parentAvatar) return part->PartId();
    part->parentAvatar = owner;
    parts.emplace_back(part);
    if (!root && owner) root = owner->transform();
    for (auto& [name, bone] : part->GetBoneMap(part->transform()))
        if (Transform* registered = FindBone(name)) AddRefCount(registered, 1);
    if (owner) owner->onAttachPart.Invoke(owner, part);
    return part->PartId();
}

bool AvatarRuntime::RemoveAvatarParts(int id) {
    auto it =
        std::find_if(parts.begin(), parts.end(), [id](const Ref<AvatarPart>& p) { return p && p->PartId() == id; });
    if (it == parts.end()) return false;
    AvatarPart* part = it->Get();
    parts.erase(it);
    part->parentAvatar.Reset();
    // Passing null returns the map cached when the part was attached, so the names released are
    // the ones read then, even if objects were since moved or deactivated.
    for (auto& [name, bone] : part->GetBoneMap(nullptr)) {
        Transform* registered = FindBone(name);
        if (!registered) continue;
        AddRefCount(registered, -1);
        if (RefCount(registered) > 0) continue;
        // Both tables drop the bone before its object is destroyed, so no lookup can return it
        // afterwards.
        boneMap.erase(name);
        counts_.erase(registered->GetInstanceID());
        Destroy(registered->gameObject());
    }
    return true;
}

Avatar::Avatar() : runtime_(std::make_unique<AvatarRuntime>()) {}

// A copied avatar starts with an empty runtime and uninitialized, so it must run Init itself.
Avatar::Avatar(const Avatar& other) : MonoBehaviour(other), runtime_(std::make_unique<AvatarRuntime>()) {}

Avatar::~Avatar() = default;

void Avatar::SetRuntime(std::unique_ptr<AvatarRuntime> runtime) {
    if (!runtime) runtime = std::make_unique<AvatarRuntime>();
    runtime->owner = this;
    // Carries over the colliders from the old runtime, so this must precede the move below. Bones,
    // parts and counts are not carried over.
    runtime->colliders = runtime_->colliders;
    runtime_ = std::move(runtime);
}

void Avatar::Init() {
    if (initialized_) return;
    initialized_ = true;
    runtime_->colliders.clear();
    for (ClothCollider* c : gameObject()->GetComponentsInChildren<ClothCollider>()) runtime_->colliders.emplace_back(c);
}

int Avatar::AttachAvatarParts(AvatarPart* part, Transform* root) {
    if (!part) return 0;
    runtime_->owner = this;
    return runtime_->AddAvatarParts(part, root);
}

void Avatar::DetachAvatarParts(int id) {
    runtime_->RemoveAvatarParts(id);
}

// Copies only the base: the new part is unattached and has no cached bone map, since the old one
// points at the source's transforms.
AvatarPart::AvatarPart(const AvatarPart& other) : MonoBehaviour(other) {}

const std::vector<std::pair<std::string, Ref<Transform>>>& AvatarPart::GetBoneMap(Transform* root) {
    // A null root before the first build returns an empty map without marking it as built, so a
    // later call can still build it.
    if (boneMapBuilt_ || !root) return boneMap_;
    boneMapBuilt_ = true;
    for (Transform* t : ActiveTransformsUnder(root)) {
        const std::string& name = t->gameObject()->name;
        bool seen = std::any_of(boneMap_.begin(), boneMap_.end(), [&](const auto& e) { return e.first == name; });
        if (!seen) boneMap_.emplace_back(name, t);
    }
    return boneMap_;
}

std::vector<PhysicsBone*> AvatarPart::PhysicsComponents() const {
    return gameObject()->GetComponentsInChildren<PhysicsBone>();
}

}  // namespace engine
