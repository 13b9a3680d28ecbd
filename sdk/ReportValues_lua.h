#pragma once

#include "engine/lua/LuaRef.h"
#include "sdk/GFW_Report.h"

namespace game {

/// The array part of a Lua table as report values, in order: integral
/// numbers as integers, other numbers as the float price, texts as they
/// are, booleans as 1 or 0, anything else as a missing value.
ReportValues ReportValuesOf(const engine::lua::LuaRef& table);

}  // namespace game
