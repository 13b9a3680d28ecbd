#pragma once

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A shader or material value: a number (x) or an array of up to four numbers.
bool ReadShaderValue(const nlohmann::json& value, glm::vec4& out);

}  // namespace engine
