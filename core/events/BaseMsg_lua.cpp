/*
 * Gives Lua scripts the event record: they build one from an array, print it, and read or swap its
 * payload, which is handed over as the shared array, not copied.
 */
#include "core/events/BaseMsg.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterBaseMsgLua(engine::lua::LuaState& lua) {
    lua.Class<BaseMsg>("BaseMsg")
        .Constructor<engine::lua::ValueArray>()
        .Method("ToString", &BaseMsg::ToString)
        .Property(
            "args", [](const BaseMsg& self) { return self.args; },
            // A record never holds a null payload.
            [](BaseMsg& self, engine::lua::ValueArray value) {
                self.args = value ? std::move(value) : engine::lua::MakeValueArray();
            });
}

}  // namespace game
