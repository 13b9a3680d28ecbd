/*
 * Runs the core classes' script registrations against one Lua state, in a fixed sequence.
 */
#include "core/CoreLua.h"

namespace game {

void RegisterCoreLua(engine::lua::LuaState& lua) {
    RegisterLogCtrlLua(lua);
    RegisterBaseMsgLua(lua);
    RegisterMsgKeyLua(lua);
    RegisterMessageCenterLua(lua);
    RegisterGameConfigLua(lua);
    RegisterCSExtentionLua(lua);
}

}  // namespace game
