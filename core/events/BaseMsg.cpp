/*
 * Builds event records that start with a non-null payload array and prints them as text.
 */
#include "core/events/BaseMsg.h"

#include <utility>

namespace game {

BaseMsg::BaseMsg() : args(engine::lua::MakeValueArray()) {}

BaseMsg::BaseMsg(engine::lua::ValueArray payload)
    : args(payload ? std::move(payload) : engine::lua::MakeValueArray()) {}

std::string BaseMsg::ToString() const {
    std::string text = "LuaFramework.BaseMsg: [";
    // The field is public, so it may have been set to null since construction.
    if (args) {
        for (std::size_t i = 0; i < args->size(); ++i) {
            if (i > 0) text += ',';
            text += (*args)[i].ToString();
        }
    }
    return text + "]";
}

}  // namespace game
