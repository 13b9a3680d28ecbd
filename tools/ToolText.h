#pragma once

#include <string>
#include <string_view>

namespace game {

/// A float as the engine's scripts write one: up to 7 significant digits,
/// no trailing zeros ("320", "59.99999", "0.5").
std::string FloatText(float value);

/// Replaces the file at `path` with `text` (its folder made): the text goes
/// to a file beside it first, which then takes the old file's place, so a
/// failed write leaves the old file as it was. `existed` tells whether a
/// file was there. False, with an error line naming `who`, on failure.
bool ReplaceFile(const std::string& path, std::string_view text, const char* who, bool& existed);

}  // namespace game
