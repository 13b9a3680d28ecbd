/*
 * Attaches dress parts to an avatar by merging their skeletons by bone name. The control finds the
 * avatar above it, installs the runtime below on it and remembers which part id each object name
 * received, so that parts can be detached by name or all together on destruction. The runtime
 * registers the avatar's bones, adds those only the part has, then points the part's physics at
 * the merged bones. Init must have found an avatar before an attach or detach has any effect.
 */
#include "avatar/RoleAvatarControl.h"

#include <memory>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace game {

namespace {

engine::Transform* BoneChild(engine::AvatarPart& part) {
    for (engine::Transform* child : part.transform()->Children())
        if (child->gameObject()->name == "Bone") return child;
    return nullptr;
}

}  // namespace

void RoleAvatarRuntime::AddBone(engine::Transform* root) {
    for (engine::Transform* t : engine::ActiveTransformsUnder(root)) {
        const std::string& name = t->gameObject()->name;
        // The first transform with a name wins. Skipping known names also keeps their holder
        // counts when a later part runs this again over the same root.
        if (FindBone(name)) continue;
        boneMap[name] = t;
        SetRefCount(t, 1);
    }
}

// Returns 0 on failure. A part that already has an avatar just returns its id, so its bones are
// not counted twice.
int RoleAvatarRuntime::AddAvatarParts(engine::AvatarPart* part, engine::Transform* root) {
    if (!part) return 0;
    if (part->parentAvatar) return part->PartId();
    if (!owner) return 0;
    engine::GameObject* partObject = part->gameObject();
    if (!partObject->activeSelf()) partObject->SetActive(true);
    owner->Init();

    engine::Transform* boneRoot = BoneChild(*part);
    if (!boneRoot) {
        engine::Debug::LogError("RoleAvatarRuntime: dress part " + partObject->name + " has no \"Bone\" child");
        return 0;
    }
    const std::vector<engine::PhysicsBone*> physics = part->PhysicsComponents();
    if (!root) root = owner->transform();

    part->parentAvatar = owner;
    parts.emplace_back(part);

    const auto& partBones = part->GetBoneMap(boneRoot);
    // Must run before the part's bones are added, so that a shared name resolves to the avatar's
    // bone.
    AddBone(root);

    // The part's colliders stay its own rather than giving way to an avatar
    // bone of the same name.
    for (engine::ClothCollider* collider : boneRoot->gameObject()->GetComponentsInChildren<engine::ClothCollider>())
        boneMap.erase(collider->gameObject()->name);

    // The bone root stays in the part: only bones below it join the avatar,
    // so the part object is never moved under the avatar as a whole.
    for (const auto& [name, bone] : partBones)
        if (bone && bone.Get() != boneRoot) engine::AvatarRuntime::AddBone(root, boneRoot, bone.Get());

    // Maps each part bone to the registered bone of its name, or to root if there is none. Every
    // name found gains a holder: an avatar bone registered at 1 stands at 2 once one part shares
    // it.
    engine::BoneReplaceMap replace;
    for (const auto& [name, bone] : partBones) {
        engine::Transform* registered = FindBone(name);
        if (registered) AddRefCount(registered, 1);
        if (bone) replace[bone.Get()] = registered ? registered : root;
    }
    for (engine::PhysicsBone* p : physics) p->ReplaceTransform(replace);

    // Only cloth that asks for it through mergeAvatarCollider receives the avatar's colliders.
    if (!colliders.empty()) {
        for (engine::PhysicsBone* p : physics) {
            auto* cloth = dynamic_cast<engine::Cloth*>(p);
            if (!cloth || !cloth->mergeAvatarCollider) continue;
            cloth->Init();
            for (const auto& c : colliders) cloth->AddCollider(c.Get());
        }
    }

    // Listeners run last, when bones and physics are already joined.
    owner->onAttachPart.Invoke(owner, part);
    return part->PartId();
}

// The avatar and part ids are not copied, so destroying a clone does not detach the original's
// parts.
RoleAvatarControl::RoleAvatarControl(const RoleAvatarControl& other) : MonoBehaviour(other) {}

void RoleAvatarControl::Register() {
    engine::ComponentRegistry::Register<RoleAvatarControl>("RoleAvatarControl");
}

void RoleAvatarControl::Init() {
    // Keeps a second call from replacing the runtime, and the bones it has registered, with an
    // empty one. If no avatar was found, a later call tries again.
    if (avatar_) return;
    engine::Avatar* found = GetComponentInParent<engine::Avatar>();
    if (!found) return;
    avatar_ = found;
    found->SetRuntime(std::make_unique<RoleAvatarRuntime>());
}

void RoleAvatarControl::Start() {
    Init();
}

void RoleAvatarControl::AttachAvatarParts(engine::GameObject* go, engine::Transform* root) {
    engine::Avatar* avatar = avatar_.Get();
    if (!go || !avatar) return;
    auto it = _parts.find(go->name);
    // An id of 0 marks a failed attach and may be retried; any other id means an object of this
    // name is already attached, and the call is ignored.
    if (it != _parts.end() && it->second != 0) return;
    auto* part = go->GetComponent<engine::AvatarPart>();
    if (!part) part = go->GetComponentInChildren<engine::AvatarPart>();
    _parts[go->name] = avatar->AttachAvatarParts(part, root);
}

void RoleAvatarControl::DetachAvatarParts(engine::GameObject* part) {
    engine::Avatar* avatar = avatar_.Get();
    if (!part || !avatar) return;
    auto it = _parts.find(part->name);
    if (it == _parts.end()) return;
    // The id is copied first because erasing invalidates the iterator. The object must still have
    // the name it was attached under.
    const int id = it->second;
    _parts.erase(it);
    avatar->DetachAvatarParts(id);
}

void RoleAvatarControl::OnDestroy() {
    if (engine::Avatar* avatar = avatar_.Get()) {
        for (const auto& [name, id] : _parts) avatar->DetachAvatarParts(id);
    }
    _parts.clear();
}

}  // namespace game
