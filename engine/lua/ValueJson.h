#pragma once

#include <string>

#include "engine/lua/Value.h"

namespace engine::lua {

/// The values as one line of JSON: an array of null, booleans, numbers,
/// texts, vectors as number arrays, objects as "Object#<id>" texts (null once
/// destroyed), Lua values as their type names. A null array gives "[]".
std::string ToJson(const ValueArray& values);

}  // namespace engine::lua
