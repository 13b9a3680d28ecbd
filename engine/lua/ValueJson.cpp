/*
 * Writes a shared array of Values as compact JSON by appending to one string. ToJson adds the
 * brackets and commas, and AppendValue picks the form for each element by type, handing numbers,
 * vectors and texts to the small helpers above it. The result stays valid JSON even for input JSON
 * cannot express, such as NaN or broken UTF-8.
 */
#include "engine/lua/ValueJson.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine::lua {
namespace {

// A template so that a float is printed as a float: to_chars gives the shortest text that reads
// back to the same value, so 0.1f becomes 0.1, where widening it to double first would give
// 0.10000000149011612.
template <class N>
void AppendNumber(std::string& out, N number) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
    out.append(buffer, result.ptr);
}

void AppendVector(std::string& out, const float* components, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        AppendNumber(out, components[i]);
    }
    out += ']';
}

// Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8 bytes
// where the default handler would throw.
void AppendText(std::string& out, const std::string& text) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendValue(std::string& out, const Value& value) {
    switch (value.GetType()) {
        case Value::Type::Nil:
            out += "null";
            break;
        case Value::Type::Bool:
            out += value.AsBool() ? "true" : "false";
            break;
        case Value::Type::Integer:
            // Printed as an integer, since going through double would round values beyond 2^53.
            out += std::to_string(value.AsInt());
            break;
        case Value::Type::Number:
            AppendNumber(out, value.AsNumber());
            break;
        case Value::Type::Text:
            AppendText(out, value.AsText());
            break;
        case Value::Type::Vec2: {
            glm::vec2 v = value.AsVec2();
            AppendVector(out, &v.x, 2);
            break;
        }
        case Value::Type::Vec3: {
            glm::vec3 v = value.AsVec3();
            AppendVector(out, &v.x, 3);
            break;
        }
        case Value::Type::Vec4: {
            glm::vec4 v = value.AsVec4();
            AppendVector(out, &v.x, 4);
            break;
        }
        case Value::Type::Object:
            // Tested first because ToString gives the word null for a destroyed object, which
            // AppendText would write as a quoted string instead of a JSON null.
            if (value.AsObject()) {
                AppendText(out, value.ToString());
            } else {
                out += "null";
            }
            break;
        case Value::Type::Lua:
            AppendText(out, value.ToString());
            break;
    }
}

}  // namespace

std::string ToJson(const ValueArray& values) {
    std::string out = "[";
    if (values) {
        for (std::size_t i = 0; i < values->size(); ++i) {
            if (i > 0) out += ',';
            AppendValue(out, (*values)[i]);
        }
    }
    return out + "]";
}

}  // namespace engine::lua
