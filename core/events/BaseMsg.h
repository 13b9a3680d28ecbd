#pragma once

#include <string>

#include "engine/lua/Value.h"

namespace game {

/// The record an event listener receives: the event's payload array, shared
/// by reference with the dispatcher and the other listeners.
class BaseMsg {
public:
    /// A record with a new empty payload.
    BaseMsg();
    /// Keeps the given array itself (no copy); a null array becomes a new empty one.
    explicit BaseMsg(engine::lua::ValueArray payload);

    engine::lua::ValueArray args;

    /// "LuaFramework.BaseMsg: [a,b,c]"; an empty (or null) payload gives "[]".
    std::string ToString() const;
};

}  // namespace game
