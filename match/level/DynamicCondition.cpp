/*
 * Turns the comma-separated text into integers, clearing first so that a repeated parse adds no
 * duplicates.
 */
#include "match/level/DynamicCondition.h"

#include "match/level/LevelRecords_private.h"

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
