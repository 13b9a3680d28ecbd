#pragma once

#include <optional>
#include <string>

namespace game {

/// A native callback as the platform layer reads it from the callback text.
struct JsonData {
    std::string methodName;
    int callbackId = 0;
    std::string data;
    /// A CallBackCode, or the event id of an "action" result.
    int errorCode = 0;

    /// The record of a callback text: a JSON object whose errorCode is an
    /// integer, as a number or as text. Nothing for any other text.
    static std::optional<JsonData> Parse(const std::string& text);
};

}  // namespace game
