/*
 * Exposes RoleAvatarControl to Lua scripts with engine::Behaviour as its base. The three methods
 * are bound by member pointer, which carries no default arguments.
 */
#include "avatar/AvatarLua.h"
#include "avatar/RoleAvatarControl.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterRoleAvatarControlLua(engine::lua::LuaState& lua) {
    using C = RoleAvatarControl;
    lua.Class<C>("RoleAvatarControl")
        .Base<engine::Behaviour>()
        .Method("Init", &C::Init)
        .Method("AttachAvatarParts", &C::AttachAvatarParts)
        .Method("DetachAvatarParts", &C::DetachAvatarParts);
}

}  // namespace game
