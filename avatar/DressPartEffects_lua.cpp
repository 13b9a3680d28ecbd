/*
 * Exposes the dress-part show and hide effects, the transparency helpers and the material driver
 * components to scripts. Overloaded C++ functions are wrapped in lambdas, each fixing one
 * signature, and several share a script name with different arguments. Blend modes cross the
 * border as plain integers, with enum tables giving scripts the names. Just the listed fields can
 * be set from scripts; the shader property key of both effects, for one, is not among them.
 */
#include "avatar/AvatarLua.h"
#include "avatar/DressPartEffects.h"
#include "avatar/MaterialDrivers.h"
#include "avatar/PublicFuntion.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterDressPartEffectsLua(engine::lua::LuaState& lua) {
    using engine::GameObject;
    using Blend = PublicFuntion::BlendMode;

    // OnShow exists as a static and as a member function, so its plain address would be ambiguous;
    // each lambda picks one. The static form finds or adds the component, the other plays on a
    // component already in hand.
    lua.Class<DressPartAdd>("DressPartAdd")
        .Base<engine::Behaviour>()
        .Static("OnShow", [](GameObject* go, int index) { return DressPartAdd::OnShow(go, index); })
        .Method("OnShow", [](DressPartAdd& c, int animIndex) { c.OnShow(animIndex); })
        .Method("OnKillTween", &DressPartAdd::OnKillTween)
        .Field("MaterialName", &DressPartAdd::MaterialName)
        .Field("DuringTime", &DressPartAdd::DuringTime)
        .Field("DelayTime", &DressPartAdd::DelayTime)
        .Field("FromValue", &DressPartAdd::FromValue)
        .Field("ToValue", &DressPartAdd::ToValue)
        .Field("IsEnable", &DressPartAdd::IsEnable);

    // A default argument is not part of a function's type, so the short OnHide needs its own
    // entry. It leaves bDestroy false, which deactivates the object instead of destroying it.
    lua.Class<DressPartDestroy>("DressPartDestroy")
        .Base<engine::Behaviour>()
        .Static("OnHide", [](GameObject* go, int animType,
                             bool bDestroy) { return DressPartDestroy::OnHide(go, animType, bDestroy); })
        .Method("OnHide", [](DressPartDestroy& c, int type) { c.OnHide(type); })
        .Method("OnHide", [](DressPartDestroy& c, int type, bool bDestroy) { c.OnHide(type, bDestroy); })
        .Method("AlphaHideReset", &DressPartDestroy::AlphaHideReset)
        .Method("OnBreakDestroy", &DressPartDestroy::OnBreakDestroy)
        .Field("HideMaterialName", &DressPartDestroy::HideMaterialName)
        .Field("DuringTime", &DressPartDestroy::DuringTime)
        .Field("DelayTime", &DressPartDestroy::DelayTime);

    // The short ChangeTransparentMat uses Alpha, and the short ChangeWallTransparency uses the C++
    // default argument.
    lua.Class<PublicFuntion>("PublicFuntion")
        .Constructor<>()
        .Static("ChangeTransparentMat",
                [](engine::Renderer* r) { return PublicFuntion::ChangeTransparentMat(r, Blend::Alpha); })
        .Static(
            "ChangeTransparentMat",
            [](engine::Renderer* r, int b) { return PublicFuntion::ChangeTransparentMat(r, static_cast<Blend>(b)); })
        .Static("ChangeWallTransparency",
                [](engine::Material* m, bool transparent) { PublicFuntion::ChangeWallTransparency(m, transparent); })
        .Static("ChangeWallTransparency",
                [](engine::Material* m, bool transparent, int b) {
                    // The integer is cast without a range check, so scripts should pass a value
                    // from the BlendMode table below.
                    PublicFuntion::ChangeWallTransparency(m, transparent, static_cast<Blend>(b));
                })
        .Static("SetCameraFieldofView", &PublicFuntion::SetCameraFieldofView)
        .Constant("defaultRadio", PublicFuntion::defaultRadio)
        .Constant("defaultValue", PublicFuntion::defaultValue);
    // These numbers are cast straight to the C++ enum by the entries above, so the two must be
    // changed together.
    lua.Enum(
        "PublicFuntion.BlendMode",
        {std::pair<std::string_view, std::int64_t>{"Alpha", 0}, {"Premultiply", 1}, {"Additive", 2}, {"Multiply", 3}});
    lua.Enum("PublicFuntion.SurfaceType", {std::pair<std::string_view, std::int64_t>{"Opaque", 0}, {"Transparent", 1}});

    lua.Class<DitherTransparency>("DitherTransparency")
        .Base<engine::Behaviour>()
        .Field("alpha", &DitherTransparency::alpha);
    lua.Class<SetDissolveOffset>("SetDissolveOffset")
        .Base<engine::Behaviour>()
        .Method("OnApply", &SetDissolveOffset::OnApply)
        .Field("offset", &SetDissolveOffset::offset);
    lua.Class<ShaderRenderQueue>("ShaderRenderQueue")
        .Base<engine::Behaviour>()
        .Field("RenderQueue", &ShaderRenderQueue::RenderQueue);
    // No members of its own: scripts get what Behaviour offers.
    lua.Class<ShaderCtrl>("ShaderCtrl").Base<engine::Behaviour>();
}

}  // namespace game
