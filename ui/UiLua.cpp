/*
 * Adds the UI bindings to one Lua state, the engine toolkit's first and then those of the game's
 * classes, with the same state passed by reference to each function.
 */
#include "ui/UiLua.h"

#include "engine/lua/UiToolkitLua.h"

namespace game {

void RegisterUiLua(engine::lua::LuaState& lua) {
    engine::lua::RegisterUiToolkitLua(lua);
    RegisterBTweenLua(lua);
    RegisterLButtonLua(lua);
    RegisterEventTriggerListenerLua(lua);
    RegisterInputSubmitLua(lua);
    RegisterDOLocalMoveTweenLua(lua);
    RegisterMyUIMaskLua(lua);
    RegisterLUtilsLua(lua);
    RegisterUICircularScrollViewLua(lua);
    RegisterExpandListsLua(lua);
    RegisterAnimEventRelaysLua(lua);
    RegisterShopSlideCtrlLua(lua);
    RegisterFitterSizeLua(lua);
}

}  // namespace game
