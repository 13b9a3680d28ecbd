/*
 * A small value type for board steps, with sums, scaling, equality and named directions, so a
 * neighbouring cell is reached by adding a constant. Rows come first and columns second, unlike
 * the (x, y) directions in Utils, where up is +1 in y. The directions are declared inside the
 * struct and defined after it, because an object of the struct's own type needs that type to be
 * complete.
 */
#pragma once

namespace game {

/// A board offset in rows and columns; rows grow downward.
struct VectorPos {
    int row = 0;
    int col = 0;

    constexpr VectorPos() = default;
    constexpr VectorPos(int r, int c) : row(r), col(c) {}

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        // Self is deduced, so one field list serves const and mutable records.
        v("row", d.row);
        v("col", d.col);
    }

    static const VectorPos zero;
    static const VectorPos Left;
    static const VectorPos Right;
    static const VectorPos Up;
    static const VectorPos Down;
    static const VectorPos RightUp;
    static const VectorPos RightDown;
    static const VectorPos LeftUp;
    static const VectorPos LeftDown;

    constexpr bool Equals(const VectorPos& other) const { return row == other.row && col == other.col; }
    friend constexpr bool operator==(const VectorPos& a, const VectorPos& b) { return a.Equals(b); }

    friend constexpr VectorPos operator+(const VectorPos& a, const VectorPos& b) {
        return {a.row + b.row, a.col + b.col};
    }
    friend constexpr VectorPos operator-(const VectorPos& a, const VectorPos& b) {
        return {a.row - b.row, a.col - b.col};
    }
    friend constexpr VectorPos operator-(const VectorPos& a) { return {-a.row, -a.col}; }
    friend constexpr VectorPos operator*(const VectorPos& a, int k) { return {a.row * k, a.col * k}; }
    friend constexpr VectorPos operator*(int k, const VectorPos& a) { return a * k; }
    /// Truncates toward zero; `k` is never 0.
    friend constexpr VectorPos operator/(const VectorPos& a, int k) { return {a.row / k, a.col / k}; }
};

// Rows grow downward, so Up is row -1. Each diagonal is the sum of its two sides: Right + Up = {0,
// 1} + {-1, 0} = {-1, 1}, which is RightUp.
inline const VectorPos VectorPos::zero{0, 0};
inline const VectorPos VectorPos::Left{0, -1};
inline const VectorPos VectorPos::Right{0, 1};
inline const VectorPos VectorPos::Up{-1, 0};
inline const VectorPos VectorPos::Down{1, 0};
inline const VectorPos VectorPos::RightUp{-1, 1};
inline const VectorPos VectorPos::RightDown{1, 1};
inline const VectorPos VectorPos::LeftUp{-1, -1};
inline const VectorPos VectorPos::LeftDown{1, -1};

}  // namespace game
