#pragma once

#include <vector>

#include "match/level/DynamicCondition.h"

namespace game {

/// One dynamic-difficulty block of a level.
struct DynamicCtrl {
    /// The block applies from this many failures on the level.
    int failTimes = 1;
    /// Cascade matches in one move after which the dynamic weights switch off; −1 never.
    int dropMatchTimes = -1;
    std::vector<DynamicCondition> conditions;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("failTimes", d.failTimes);
        v("dropMatchTimes", d.dropMatchTimes);
        v("conditions", d.conditions);
    }

    /// Derives every condition's `conditionValues`.
    void SetData();
    /// Clears every condition, then empties the list.
    void OnDestroy();
};

}  // namespace game
