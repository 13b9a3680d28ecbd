/*
 * Exposes the three cutscene classes to the Lua scripts in one registration call. Scripts start
 * the newer cutscene through a static Init and get its steps back through the callback they pass
 * in, while the older variant is started and stepped on the object itself. Registration only binds
 * names; it creates no controller and starts no run.
 */
#include "avatar/AvatarLua.h"
#include "avatar/GuochangCtrl.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterGuochangCtrlLua(engine::lua::LuaState& lua) {
    using C = GuochangCtrl;
    // The animation-event methods and the player, pet and step fields are not bound, so scripts
    // hand over the characters through SetPlayer.
    lua.Class<C>("GuochangCtrl")
        .Base<engine::Behaviour>()
        .Static("Init",
                [](int mapId, C::StepCallback callback, bool test) { C::Init(mapId, std::move(callback), test); })
        .StaticProperty("Instance", [] { return C::Instance(); })
        .Method("SetPlayer", &C::SetPlayer)
        .Field("oldSceneRender", &C::oldSceneRender)
        .Field("oldDressRoleTran", &C::oldDressRoleTran)
        .Field("oldDressPetTran", &C::oldDressPetTran)
        .Field("newDressRoleTran", &C::newDressRoleTran)
        .Field("newDressPetTran", &C::newDressPetTran)
        .Field("newDressTran", &C::newDressTran);

    using E = GuoChangEffectCtrl;
    // Unlike above, Init is bound as an instance method, and three of the animation-event methods
    // are callable too.
    lua.Class<E>("GuoChangEffectCtrl")
        .Base<engine::Behaviour>()
        .Method("Init", &E::Init)
        .Method("StartAnim", &E::StartAnim)
        .Method("SetPlayerPosition", &E::SetPlayerPosition)
        .Method("PlaySceneAnim", &E::PlaySceneAnim)
        .Method("SetShowNewDress", &E::SetShowNewDress)
        .Method("PlayRoleAnim", &E::PlayRoleAnim)
        .Method("SetDressAlpha", &E::SetDressAlpha)
        .Field("CameraTran", &E::CameraTran)
        .Field("oldSceneRender", &E::oldSceneRender)
        .Field("IsShowNew", &E::IsShowNew)
        .Field("newAlpha", &E::newAlpha)
        .Field("IsDone", &E::IsDone);

    lua.Class<SceneTransition>("SceneTransition").Base<engine::Behaviour>();
}

}  // namespace game
