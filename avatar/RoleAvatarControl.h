#pragma once

#include <string>
#include <unordered_map>

#include "engine/AvatarParts.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The avatar runtime the game installs: joins a part's skeleton to the
/// avatar's by bone names. Only bones the avatar lacks move into its
/// hierarchy; the part object itself stays where it is.
class RoleAvatarRuntime : public engine::AvatarRuntime {
public:
    int AddAvatarParts(engine::AvatarPart* part, engine::Transform* root) override;
    /// Registers every active transform under `root` (root included) whose
    /// name is not yet known, with one holder.
    void AddBone(engine::Transform* root);
    using engine::AvatarRuntime::AddBone;
};

/// The scripts' entry point for attaching dress parts to the avatar above it.
/// Scene type name "RoleAvatarControl".
class RoleAvatarControl : public engine::MonoBehaviour {
public:
    RoleAvatarControl() = default;
    RoleAvatarControl(const RoleAvatarControl& other);

    static void Register();

    /// Part object name -> part id (0: the attach found no part).
    std::unordered_map<std::string, int> _parts;

    engine::Avatar* avatar() const { return avatar_.Get(); }

    void Init();
    void AttachAvatarParts(engine::GameObject* go, engine::Transform* root);
    void DetachAvatarParts(engine::GameObject* part);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Avatar> avatar_;
};

}  // namespace game
