/*
 * Exposes the room controllers to the Lua scripts under the names SceneCtrl and SceneCtrlNew. The
 * base class is bound with its methods, fields and the read-only CtrlType, and the subclass then
 * builds on that binding through Base.
 */
#include "avatar/AvatarLua.h"
#include "avatar/SceneCtrl.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterSceneCtrlLua(engine::lua::LuaState& lua) {
    using C = SceneCtrl;
    // SetClickAnim is bound twice under one script name, once for a number and once for an object
    // name. Lambdas choose the C++ overload, because a plain member pointer to it would be
    // ambiguous. Calls through C& stay virtual, so a SceneCtrlNew object reached this way still
    // runs its own overrides.
    lua.Class<C>("SceneCtrl")
        .Base<engine::Behaviour>()
        .Method("Init", &C::Init)
        .Method("SetAnimActive", &C::SetAnimActive)
        .Method("SetActive", &C::SetActive)
        .Method("SetCallback", &C::SetCallback)
        .Method("SetAnim", &C::SetAnim)
        .Method("PlayEffect", &C::PlayEffect)
        .Method("SetNewAnim", [](C& c, int v, bool com) { c.SetNewAnim(v, com); })
        .Method("SetOldAnim", [](C& c, int v, bool com) { c.SetOldAnim(v, com); })
        .Method("SetClickAnim", [](C& c, int v) { c.SetClickAnim(v); })
        .Method("SetClickAnim", [](C& c, const std::string& name) { c.SetClickAnim(name); })
        .Field("SceneCamera", &C::SceneCamera)
        .Field("SceneRoot", &C::SceneRoot)
        .Field("SceneVolume", &C::SceneVolume)
        .Field("EffectRoot", &C::EffectRoot)
        .Field("IsNew", &C::IsNew)
        .Field("SceneName", &C::SceneName)
        .Property("CtrlType", [](const C& c) { return c.CtrlType(); });

    // The overrides again, as the scripts see them on the subclass.
    using N = SceneCtrlNew;
    lua.Class<N>("SceneCtrlNew")
        .Base<SceneCtrl>()
        .Method("SetNewAnim", [](N& c, int v, bool com) { c.SetNewAnim(v, com); })
        .Method("SetOldAnim", [](N& c, int v, bool com) { c.SetOldAnim(v, com); })
        .Method("SetClickAnim", [](N& c, int v) { c.SetClickAnim(v); })
        .Method("SetClickAnim", [](N& c, const std::string& name) { c.SetClickAnim(name); })
        .Property("CtrlType", [](const N& c) { return c.CtrlType(); });
}

}  // namespace game
