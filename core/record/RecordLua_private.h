#pragma once

// Lua forms of the records' texts that may hold no value: nil in Lua.

#include <optional>
#include <string>

#include "engine/lua/ClassInfo.h"
#include "engine/lua/Value.h"

namespace game::detail {

inline engine::lua::Value TextToLua(const std::optional<std::string>& text) {
    return text ? engine::lua::Value(*text) : engine::lua::Value();
}

/// nil gives no text, a number its decimal text; anything else is script misuse.
inline std::optional<std::string> TextFromLua(const engine::lua::Value& value, const char* what) {
    using Type = engine::lua::Value::Type;
    switch (value.GetType()) {
        case Type::Nil:
            return std::nullopt;
        case Type::Text:
            return value.AsText();
        case Type::Integer:
        case Type::Number:
            return value.ToString();
        default:
            throw engine::lua::ScriptError(std::string(what) + " expects string, got " + value.ToString());
    }
}

}  // namespace game::detail
