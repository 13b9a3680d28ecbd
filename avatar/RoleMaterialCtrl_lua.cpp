/*
 * Exposes RoleMaterialCtrl to Lua scripts through one chained class binding: its base, its colour,
 * texture and fur calls, and a string array factory. Methods with a single shape are bound by
 * member pointer, while SetColor, SetTexture and ChangeFurMat are bound once per argument list
 * through small lambdas that forward to the C++ call. State stays in the component; the lambdas
 * just pass arguments on and, for SetTexture, hand the result back.
 */
#include "avatar/AvatarLua.h"
#include "avatar/RoleMaterialCtrl.h"
#include "engine/GameObject.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterRoleMaterialCtrlLua(engine::lua::LuaState& lua) {
    using C = RoleMaterialCtrl;
    using glm::vec4;
    // The lambdas fix one argument list each, because a bare &C::SetColor would be ambiguous
    // between the C++ overloads. Two four-argument forms differ by type alone: SetColor ends in a
    // bool or a third colour, and SetTexture has a number or a string in third place. The SetColor
    // forms without a flag pass false for anim.
    lua.Class<C>("RoleMaterialCtrl")
        .Base<engine::Behaviour>()
        .Method("SetSSSIntensity", &C::SetSSSIntensity)
        .Method("SetColor", [](C& c, int type, const vec4& a, const vec4& b, const vec4& d,
                               bool anim) { c.SetColor(type, a, b, d, anim); })
        .Method("SetColor",
                [](C& c, int type, const vec4& a, const vec4& b, bool anim) { c.SetColor(type, a, b, anim); })
        .Method("SetColor", [](C& c, int type, const vec4& a, const vec4& b) { c.SetColor(type, a, b, false); })
        .Method("SetColor",
                [](C& c, int type, const vec4& a, const vec4& b, const vec4& d) { c.SetColor(type, a, b, d, false); })
        .Method("SetColor1", &C::SetColor1)
        .Method("SetBodyColor", &C::SetBodyColor)
        .Method("SetHairColor", &C::SetHairColor)
        .Method("SetEyeColor", &C::SetEyeColor)
        .Static("NewStringArray", engine::lua::Fn<&C::NewStringArray>)
        .Method("NewStringArray", [](C&, int len) { return C::NewStringArray(len); })
        .Method("SetMatTexture", &C::SetMatTexture)
        .Method("SetFaceTexture", &C::SetFaceTexture)
        .Method("SetTexture", [](C& c, int index, const std::string& path) { return c.SetTexture(index, path); })
        .Method("SetTexture",
                [](C& c, int index, const std::string& path, int anim) { return c.SetTexture(index, path, anim); })
        .Method("SetTexture", [](C& c, int index, const std::string& path, int anim,
                                 const std::string& filter) { return c.SetTexture(index, path, anim, filter); })
        .Method("SetTexture", [](C& c, int index, const std::string& path, const std::string& filter,
                                 const std::string& normal) { return c.SetTexture(index, path, filter, normal); })
        .Method("SetTexture", [](C& c, int index, const std::string& path, int anim, const std::string& filter,
                                 const std::string& normal) { return c.SetTexture(index, path, anim, filter, normal); })
        .Method("ChangeFurMat", [](C& c, const std::string& path) { c.ChangeFurMat(path); })
        .Method("ChangeFurMat",
                [](C& c, const std::string& path, const std::string& tex) { c.ChangeFurMat(path, tex); })
        .Method("ChangeFurMatTexture", &C::ChangeFurMatTexture)
        .Method("OnDestroyMaterial", &C::OnDestroyMaterial);
}

}  // namespace game
