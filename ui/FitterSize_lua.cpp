/*
 * Exposes FitterSize to Lua as a Behaviour, adding its size query as a callable method.
 */
#include "engine/lua/Binding.h"
#include "ui/FitterSize.h"
#include "ui/UiLua.h"

namespace game {

void RegisterFitterSizeLua(engine::lua::LuaState& lua) {
    lua.Class<FitterSize>("FitterSize")
        .Base<engine::Behaviour>()
        .Method("GetContentSizeFitterPreferredSize", &FitterSize::GetContentSizeFitterPreferredSize);
}

}  // namespace game
