/*
 * Puts the event centre's listener and dispatch operations in reach of Lua as static functions, so
 * scripts and C++ share the same keys and lists. Scripts name the key on each call.
 */
#include <string>

#include "core/events/MessageCenter.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterMessageCenterLua(engine::lua::LuaState& lua) {
    lua.Class<MessageCenter>("MessageCenter")
        .Static("Add", [](const std::string& key, const MsgListener& listener) { MessageCenter::Add(key, listener); })
        .Static("Remove",
                [](const std::string& key, const MsgListener& listener) { MessageCenter::Remove(key, listener); })
        .Static("Clear", [](const std::string& key) { MessageCenter::Clear(key); })
        .Static("ClearAll", [] { MessageCenter::ClearAll(); })
        // Exactly a key and a record: the record form; anything else is a payload.
        .Static("Dispatch", [](const std::string& key, BaseMsg& msg) { MessageCenter::Dispatch(key, msg); })
        .Static("Dispatch", [](const std::string& key, engine::lua::VarArgs payload) {
            // The values become one new array, put back into the record before each listener runs,
            // even if an earlier one replaced args.
            MessageCenter::Dispatch(key, engine::lua::MakeValueArray(std::move(payload.values)));
        });
}

}  // namespace game
