/*
 * Makes FixupSceneTween usable from Lua. Scripts get a component through GetFixupSceneTween, which
 * has already run Init, then set its fields and start shows, hides and plays. Init and the stored
 * resting state are left out of the binding.
 */
#include "avatar/AvatarLua.h"
#include "avatar/FixupSceneTween.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterFixupSceneTweenLua(engine::lua::LuaState& lua) {
    using C = FixupSceneTween;
    // Each short form hands an empty callback to the full method of the same name, so a script may
    // leave the callback out.
    lua.Class<C>("FixupSceneTween")
        .Base<engine::Behaviour>()
        .Static("GetFixupSceneTween", [](engine::Transform* tran) { return C::GetFixupSceneTween(tran); })
        .Method("SetNodeActive", [](C& c, bool active, bool bAnim) { c.SetNodeActive(active, bAnim, {}); })
        .Method("SetNodeActive", &C::SetNodeActive)
        .Method("OnHide", [](C& c) { c.OnHide({}); })
        .Method("OnHide", &C::OnHide)
        .Method("OnShow", [](C& c) { c.OnShow({}); })
        .Method("OnShow", &C::OnShow)
        .Method("OnPlayPos", [](C& c, const glm::vec3& addPos, float during,
                                float alphaTime) { return c.OnPlayPos(addPos, during, alphaTime, {}); })
        .Method("OnPlayPos", &C::OnPlayPos)
        .Method("OnPlayAlpha", [](C& c, float a, float during) { return c.OnPlayAlpha(a, during, {}); })
        .Method("OnPlayAlpha", &C::OnPlayAlpha)
        .Field("tweenType", &C::tweenType)
        .Field("ToPosition", &C::ToPosition)
        .Field("ToRot", &C::ToRot)
        .Field("MoveTime", &C::MoveTime)
        .Field("DelayTime", &C::DelayTime)
        .Field("IsAnim", &C::IsAnim);
    // Of these values, Pos is the one that gives OnShow a move.
    lua.Enum<C::TweenType>("FixupSceneTween.TweenType",
                           {{"Pos", C::TweenType::Pos}, {"Dis", C::TweenType::Dis}, {"Delay", C::TweenType::Delay}});
}

}  // namespace game
