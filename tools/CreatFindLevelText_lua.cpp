/*
 * Exposes CreatFindLevelText to Lua, where scripts can construct their own object or use the
 * shared one. Instance yields a pointer to the C++ static, not a new object.
 */
#include "engine/lua/Binding.h"
#include "tools/CreatFindLevelText.h"
#include "tools/ToolComponents.h"

namespace game {

void RegisterCreatFindLevelTextLua(engine::lua::LuaState& lua) {
    lua.Class<CreatFindLevelText>("CreatFindLevelText")
        .Constructor<>()
        .StaticProperty("Instance", []() -> CreatFindLevelText* { return &CreatFindLevelText::Instance(); })
        .Method("SaveLevelText", &CreatFindLevelText::SaveLevelText)
        .Field("savepath", &CreatFindLevelText::savepath);
}

}  // namespace game
