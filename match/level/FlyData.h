#pragma once

namespace game {

/// One entry of a fly-bomb priority group: a cell index (−1 = any cell) and
/// the element wanted there.
struct FlyData {
    FlyData() = default;
    FlyData(int cell, int elem) : cellId(cell), elemId(elem) {}

    int cellId = 0;
    int elemId = 0;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("cellId", d.cellId);
        v("elemId", d.elemId);
    }
};

}  // namespace game
