#pragma once

#include <functional>
#include <string>

#include "engine/Material.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// The face-colour tweens of the avatar: an eye-slider sweep, or a colour
/// fading in from transparent. One tween at a time. Added by RoleMaterialCtrl.
class RoleShaderTween : public engine::MonoBehaviour {
public:
    RoleShaderTween() = default;
    RoleShaderTween(const RoleShaderTween& other) : engine::MonoBehaviour(other) {}

    static void Register();

    /// The running tween's id, or 0.
    int _tween = 0;

    /// The first shared material (renderer order, then slot order) of the
    /// active skinned renderers under this object whose name contains `partName`.
    engine::Material* FindMaterial(const std::string& partName) const;
    void PlayEyeColorAnim(float during);
    void PlayColorAnim(const std::string& key, float during);
    void OnKillTween();

protected:
    void OnDestroy() override;

private:
    /// Starts a tween on `m` calling `step` with the eased progress; returns its id.
    int Run(engine::Material* m, float during, std::function<void(engine::Material&, float)> step);
};

}  // namespace game
