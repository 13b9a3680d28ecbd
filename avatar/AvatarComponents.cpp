/*
 * Joins the avatar code to the engine and to the render-quality code through three separate entry
 * points. One enters the component types in the registry, one installs a hook that passes quality
 * settings on to the fur shells, and one adds the fur pass to the render pipeline. The functions
 * share no state, and only the last guards itself against repeated calls.
 */
#include "avatar/AvatarComponents.h"

#include <memory>

#include "avatar/ChangeEffectColor.h"
#include "avatar/CharacterRotate.h"
#include "avatar/DressPartEffects.h"
#include "avatar/FixupEffect.h"
#include "avatar/FixupSceneTween.h"
#include "avatar/FurRenderFeature.h"
#include "avatar/GuochangCtrl.h"
#include "avatar/ImageEffect_GaussianBlur.h"
#include "avatar/MaterialDrivers.h"
#include "avatar/QuadAspect.h"
#include "avatar/RoleAvatarControl.h"
#include "avatar/RoleCtrl.h"
#include "avatar/RoleMaterialCtrl.h"
#include "avatar/RolePartInfo.h"
#include "avatar/RoleShaderParam.h"
#include "avatar/RoleShaderTween.h"
#include "avatar/SceneCamera.h"
#include "avatar/SceneCameraMgr.h"
#include "avatar/SceneCtrl.h"
#include "avatar/ShellControllerTest.h"
#include "avatar/fx_shuajiemao.h"
#include "core/config/AvatarRenderHook.h"
#include "engine/RenderPipeline.h"

namespace game {

namespace {

// Lets the render-quality code set fur layers through the AvatarRenderHook interface without
// knowing the avatar's classes.
class FurLayerHook : public AvatarRenderHook {
public:
    void SetFurLayerCount(int count) override { ShellControllerTest::SetLayerCount(count); }
    // The cloth switch is accepted and ignored; turning it on or off changes nothing here.
    void SetActiveMagicCloth(bool) override {}
};

}  // namespace

// Registration is per type, not per header: CharacterRotate and RoleSlideCtrl share a header but
// need a line each. A new component type needs its own line too.
void RegisterAvatarComponents() {
    RoleMaterialCtrl::Register();
    RoleShaderTween::Register();
    RoleShaderParam::Register();
    SynMaterialParam::Register();
    RoleCtrl::Register();
    RolePartInfo::Register();
    CharacterRotate::Register();
    RoleSlideCtrl::Register();
    ShellControllerTest::Register();
    RoleAvatarControl::Register();
    DressPartAdd::Register();
    DressPartDestroy::Register();
    DitherTransparency::Register();
    SetDissolveOffset::Register();
    ShaderRenderQueue::Register();
    ShaderCtrl::Register();
    SceneCameraMgr::Register();
    SceneCamera::Register();
    QuadAspect::Register();
    ImageEffect_GaussianBlur::Register();
    ChangeEffectColor::Register();
    SmallParticle::Register();
    fx_shuajiemao::Register();
    SceneCtrl::Register();
    SceneCtrlNew::Register();
    FixupSceneTween::Register();
    FixupEffect::Register();
    DoTransformMove::Register();
    GuochangCtrl::Register();
    GuoChangEffectCtrl::Register();
    SceneTransition::Register();
}

void InstallAvatarRenderHook() {
    AvatarRenderHook::Install(std::make_shared<FurLayerHook>());
}

void AddFurRenderFeature() {
    // The initialiser of a static local runs once, so a second call finds it done and does not add
    // a second fur pass.
    static const bool added = [] {
        engine::RenderPipeline::AddFeature(std::make_shared<FurRenderFeature>());
        return true;
    }();
    (void)added;
}

}  // namespace game
