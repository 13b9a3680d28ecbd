#include <string>

#include "core/events/MsgKey.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterMsgKeyLua(engine::lua::LuaState& lua) {
    auto keys = lua.Class<MsgKey>("MsgKey");
    for (const MsgKey::Entry& entry : MsgKey::All()) {
        // Scripts name this key by its string.
        if (entry.name == "RoundOver") continue;
        keys.StaticProperty(entry.name, [value = std::string(entry.value)] { return value; });
    }
}

}  // namespace game
