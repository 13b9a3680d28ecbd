#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {

class Avatar;
class AvatarPart;
class Transform;

/// Old bone -> new bone, handed to physics components when a part joins an avatar.
using BoneReplaceMap = std::map<Transform*, Transform*>;

/// A physics component of a dress part that follows bones (spring bones, cloth).
class PhysicsBone : public MonoBehaviour {
public:
    PhysicsBone() = default;
    PhysicsBone(const PhysicsBone&) = default;

    /// The bones this component drives or reads.
    std::vector<Ref<Transform>> bones;

    /// Points every bone reference found in `map` at its replacement.
    virtual void ReplaceTransform(const BoneReplaceMap& map);
};

/// A collider cloth collides with.
class ClothCollider : public MonoBehaviour {
public:
    ClothCollider() = default;
    ClothCollider(const ClothCollider&) = default;
};

/// Cloth: a physics component with colliders and a team whose switch merges
/// the avatar's colliders into it.
class Cloth : public PhysicsBone {
public:
    Cloth() = default;
    Cloth(const Cloth&) = default;

    /// The team's switch: take the avatar's colliders.
    bool mergeAvatarCollider = false;
    std::vector<Ref<ClothCollider>> colliders;
    int initCount = 0;

    void Init() { ++initCount; }
    void Deserialize(const SerializedObject& fields) override;
    void AddCollider(ClothCollider* collider);
};

/// The avatar's runtime: bone map, reference counts, parts and colliders.
/// An avatar may be given a replacement runtime that overrides part adding.
class AvatarRuntime {
public:
    virtual ~AvatarRuntime() = default;

    Avatar* owner = nullptr;
    /// Bone name -> transform, one per name.
    std::unordered_map<std::string, Ref<Transform>> boneMap;
    std::vector<Ref<AvatarPart>> parts;
    std::vector<Ref<ClothCollider>> colliders;

    /// Holders of a registered transform (0 when it has none).
    int RefCount(const Transform* bone) const;
    void SetRefCount(const Transform* bone, int count);
    void AddRefCount(const Transform* bone, int delta);
    bool HasRefCount(const Transform* bone) const;
    /// The registered transform of `name`, or null.
    Transform* FindBone(const std::string& name) const;

    /// Adds a part; returns its id (0 for none). The package's own form joins
    /// bones by name without moving any object.
    virtual int AddAvatarParts(AvatarPart* part, Transform* root);
    /// Removes the part with `id`: its bone names lose one holder; bones at 0
    /// are unregistered and their objects destroyed. False when not attached.
    bool RemoveAvatarParts(int id);

    /// Single-bone registration: when `bone`'s name is not registered, moves
    /// the highest unregistered ancestor below `boneRoot` (or the bone itself)
    /// under the registered transform of the nearest registered ancestor (else
    /// `root`), keeping its local pose, and registers it and its active subtree
    /// with count 0.
    void AddBone(Transform* root, Transform* boneRoot, Transform* bone);

protected:
    /// Registers `t` and every active transform under it with count 0.
    void RegisterSubtree(Transform* t);

private:
    struct Count {
        Ref<Transform> bone;
        int count = 0;
    };
    std::unordered_map<int, Count> counts_;
};

/// The avatar component of the avatar-parts package.
class Avatar : public MonoBehaviour {
public:
    Avatar();
    Avatar(const Avatar& other);
    ~Avatar() override;

    AvatarRuntime& runtime() const { return *runtime_; }
    void SetRuntime(std::unique_ptr<AvatarRuntime> runtime);

    /// Raised with (avatar, part) when a part is attached; listeners come from the editor.
    Event<Avatar*, AvatarPart*> onAttachPart;

    /// One-time initialisation: collects the avatar's colliders.
    void Init();
    bool IsInitialized() const { return initialized_; }
    /// Attaches `part` with bone root `root`; returns its id, 0 for a missing part.
    int AttachAvatarParts(AvatarPart* part, Transform* root);
    /// Detaches the attached part with `id`.
    void DetachAvatarParts(int id);

private:
    std::unique_ptr<AvatarRuntime> runtime_;
    bool initialized_ = false;
};

/// A dress part of the avatar-parts package.
class AvatarPart : public MonoBehaviour {
public:
    AvatarPart() = default;
    AvatarPart(const AvatarPart& other);

    /// The avatar this part is attached to (none while unattached).
    Ref<Avatar> parentAvatar;
    int PartId() const { return GetInstanceID(); }

    /// Bone name -> transform from `root` (active transforms, root included,
    /// first name wins), in hierarchy order. Built once; later calls return it.
    const std::vector<std::pair<std::string, Ref<Transform>>>& GetBoneMap(Transform* root);
    /// The part's physics components (on its active objects).
    std::vector<PhysicsBone*> PhysicsComponents() const;

private:
    bool boneMapBuilt_ = false;
    std::vector<std::pair<std::string, Ref<Transform>>> boneMap_;
};

/// Active transforms under `root`, root included, in hierarchy order.
std::vector<Transform*> ActiveTransformsUnder(Transform* root);

}  // namespace engine
