/*
 * Refills conditionValues from values, emptying it first so that parsing twice does not double the
 * entries.
 */
#include "match/board/DynamicCondition.h"

#include "match/board/LevelRecords_private.h"

namespace game {

void DynamicCondition::ParseValues() {
    conditionValues.clear();
    AppendInts(values, conditionValues);
}

void DynamicCondition::Clear() {
    conditionValues.clear();
    dWeights.clear();
}

}  // namespace game
