/*
 * Exposes the element record and the static element table to Lua: a script builds the table with
 * Init, looks a record up by number and reads its fields.
 */
#include <string>

#include "engine/lua/Binding.h"
#include "match/level/BoardLua.h"
#include "match/level/GridConfig.h"

namespace game {

// The two paths are registered with a getter alone, which returns a new string on each read, so
// scripts get copies and never the table's own constants.
void RegisterGridConfigLua(engine::lua::LuaState& lua) {
    lua.Class<Element>("Element")
        .Constructor<>()
        .Field("ID", &Element::ID)
        .Field("prefabName", &Element::prefabName)
        .Field("icon", &Element::icon)
        .Field("name", &Element::name)
        .Field("isMutli", &Element::isMutli)
        .Field("isEntity", &Element::isEntity)
        .Field("order", &Element::order)
        .Field("atlasName", &Element::atlasName)
        .Field("worth", &Element::worth);

    // The element ids are not exposed as an enumeration, so a number always
    // selects the integer overload.
    lua.Class<GridConfig>("GridConfig")
        .Static("Init", engine::lua::Fn<&GridConfig::Init>)
        .Static("GetElementById", [](int id) { return GridConfig::GetElementById(id); })
        .StaticProperty("iconPath", []() -> std::string { return GridConfig::iconPath; })
        .StaticProperty("MatchPath", []() -> std::string { return GridConfig::MatchPath; });
}

}  // namespace game
