#include "match/level/BoardLua.h"

namespace game {

void RegisterBoardLua(engine::lua::LuaState& lua) {
    RegisterLoadLevelMgrLua(lua);
    RegisterLoadFindLevelMgrLua(lua);
}

}  // namespace game
