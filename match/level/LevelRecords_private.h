#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace game {

/// A decimal int with optional sign and blanks around it; none when the text
/// is not one or does not fit an int.
std::optional<int> ParseInt(std::string_view text);

/// Splits `text` at ',' and appends each part that is an int; skips the rest.
void AppendInts(std::string_view text, std::vector<int>& out);

}  // namespace game
