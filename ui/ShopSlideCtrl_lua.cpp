#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "ui/ShopSlideCtrl.h"
#include "ui/UiLua.h"

namespace game {

// The banner carousel's two entry points.
void RegisterShopSlideCtrlLua(engine::lua::LuaState& lua) {
    lua.Class<ShopSlideCtrl>("ShopSlideCtrl")
        .Base<engine::Behaviour>()
        .Method("InitScroll", &ShopSlideCtrl::InitScroll)
        .Method("SetMaskArea", &ShopSlideCtrl::SetMaskArea);
}

}  // namespace game
