#pragma once

#include "engine/Object.h"

namespace game {

class BaseElement;
class Square;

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

/// The target a fly bomb has chosen (run time only, never in a file); empty
/// when made.
struct FlyTargetData {
    engine::Ref<Square> selectSquare;
    engine::Ref<BaseElement> selectTarget;
    /// Chosen among all attackable pieces rather than from a priority group.
    bool isAnyElemTarget = false;
};

}  // namespace game
