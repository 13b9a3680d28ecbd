#include "match/play/PlayLua.h"

namespace game {

void RegisterPlayLua(engine::lua::LuaState& lua) {
    RegisterLevelManagerLua(lua);
    RegisterGuideManagerLua(lua);
    RegisterTargetItemLua(lua);
}

}  // namespace game
