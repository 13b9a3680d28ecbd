#pragma once

#include <string>

namespace game {

class FieldBoard;

/// The board as text, one character a cell and one line a row (row 0 first).
std::string BoardText(const FieldBoard& field);
/// What each character of `BoardText` means, on one line.
const std::string& BoardLegend();

}  // namespace game
