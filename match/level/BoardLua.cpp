/*
 * Runs the five class registrations one after another on the same Lua state.
 */
#include "match/level/BoardLua.h"

namespace game {

void RegisterBoardLua(engine::lua::LuaState& lua) {
    RegisterGridConfigLua(lua);
    RegisterLevelDataLua(lua);
    RegisterUtilsLua(lua);
    RegisterLoadLevelMgrLua(lua);
    RegisterLoadFindLevelMgrLua(lua);
}

}  // namespace game
