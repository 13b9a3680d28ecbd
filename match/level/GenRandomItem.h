#pragma once

#include "match/level/IRandomable.h"

namespace game {

/// One weighted entry of a generation rule: an element id above 1000, or a
/// 0-based rank in the colour order of dynamic difficulty.
class GenRandomItem : public IRandomable {
public:
    GenRandomItem() = default;
    GenRandomItem(int weightValue, int elemIdValue) : weight(weightValue), elemId(elemIdValue) {}

    int weight = 0;
    int elemId = 0;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("weight", d.weight);
        v("elemId", d.elemId);
    }

    int GetWeight() const override { return weight; }
    bool IsActive() const override { return true; }
    void OnDestroy() override {}
};

}  // namespace game
