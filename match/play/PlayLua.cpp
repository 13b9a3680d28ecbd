/*
 * Runs three registrations on the caller's Lua state, target items included.
 */
#include "match/play/PlayLua.h"

#include "match/pieces/PiecesLua.h"

namespace game {

void RegisterPlayLua(engine::lua::LuaState& lua) {
    RegisterLevelManagerLua(lua);
    RegisterGuideManagerLua(lua);
    RegisterTargetItemLua(lua);
}

}  // namespace game
