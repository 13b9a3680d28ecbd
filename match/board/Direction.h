#pragma once

namespace game {

/// A cross direction on the board: Top is row − 1, Bottom row + 1.
enum class Direction : int { None = -1, Top = 0, Bottom = 1, Left = 2, Right = 3 };

/// The shape of a match group, in precedence order (a higher value wins).
enum class ShapeType : int {
    None = 0,
    NormalThree = 1,
    FieldGlyph = 2,
    /// A vertical run of four: makes the horizontal-line bomb.
    Line4Horizontal = 3,
    /// A horizontal run of four: makes the vertical-line bomb.
    Line4Vertical = 4,
    ShapeT = 8,
    LineFive = 16,
};

/// The shape's name as the logs and text forms write it.
const char* ShapeTypeName(ShapeType type);

}  // namespace game
