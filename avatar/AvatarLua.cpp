/*
 * Runs the avatar's script registrations one after another on the same Lua state; a new class's
 * registration needs a call here.
 */
#include "avatar/AvatarLua.h"

namespace game {

void RegisterAvatarLua(engine::lua::LuaState& lua) {
    RegisterRoleMaterialCtrlLua(lua);
    RegisterRoleCtrlLua(lua);
    RegisterCharacterRotateLua(lua);
    RegisterRoleAvatarControlLua(lua);
    RegisterDressPartEffectsLua(lua);
    RegisterChangeEffectColorLua(lua);
    RegisterSceneCtrlLua(lua);
    RegisterFixupSceneTweenLua(lua);
    RegisterGuochangCtrlLua(lua);
}

}  // namespace game
