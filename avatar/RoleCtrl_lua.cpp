/*
 * Exposes RoleCtrl to Lua with RoleMaterialCtrl as its base. Methods with default arguments are
 * registered through lambdas, one for each argument count under the same name, because a member
 * pointer carries no defaults.
 */
#include "avatar/AvatarLua.h"
#include "avatar/RoleCtrl.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterRoleCtrlLua(engine::lua::LuaState& lua) {
    using C = RoleCtrl;
    // SetIdleType is bound in its float form alone, so a script's 3 reaches IdleVariantOf as 3.0
    // and gives variant 3 without the integer form's scaling. AnimEnable goes through a getter and
    // setter: while no Animator is held it reads false and ignores writes.
    lua.Class<C>("RoleCtrl")
        .Base<RoleMaterialCtrl>()
        .Method("Init", &C::Init)
        .Method("SetAnim", [](C& c, const std::string& name, float value) { c.SetAnim(name, value); })
        .Method("SetAnim", [](C& c, const std::string& name, float value, bool bCom) { c.SetAnim(name, value, bCom); })
        .Method("SetAnim", [](C& c, const std::string& name, float value, bool bCom,
                              bool loop) { c.SetAnim(name, value, bCom, loop); })
        .Method("PlayResultAnim", &C::PlayResultAnim)
        .Method("SetTrigger", &C::SetTrigger)
        .Method("GetAnimTime", &C::GetAnimTime)
        .Method("SetInteger", [](C& c, const std::string& name, int value) { return c.SetInteger(name, value); })
        .Method("SetInteger",
                [](C& c, const std::string& name, int value, bool loop) { return c.SetInteger(name, value, loop); })
        .Method("SetHangBag", &C::SetHangBag)
        .Method("SetIdleType", [](C& c, float type) { c.SetIdleType(type); })
        .Method("SetIdleType", [](C& c, float type, bool bCom) { c.SetIdleType(type, bCom); })
        .Method("SetHasExitTime", &C::SetHasExitTime)
        .Field("AnimCtrlParam", &C::AnimCtrlParam)
        .Field("AnimCtrlParam2", &C::AnimCtrlParam2)
        .Field("AnimCtrlParam3", &C::AnimCtrlParam3)
        .Field("DefaultValue", &C::DefaultValue)
        .Field("curValue", &C::curValue)
        .Field("bEditor", &C::bEditor)
        .Property("AnimEnable", &C::AnimEnable, &C::SetAnimEnable);
}

}  // namespace game
