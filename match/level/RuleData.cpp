/*
 * Derives a rule's working fields from the values read from the file, and copies or empties the
 * record.
 */
#include "match/level/RuleData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/util/JsonRecord.h"
#include "match/level/RuleRegistry.h"

namespace game {

void RuleData::SetData(RuleRegistry* rules) {
    curLeftCount = limitNumPRound;
    // Emptied first, so a repeated SetData does not double the entries.
    itemRates.clear();
    // Summed wide: the weights come from a file and must not overflow.
    std::int64_t sum = 0;
    for (const auto& [elemId, entryWeight] : rates) {
        sum += entryWeight;
        itemRates.emplace_back(entryWeight, elemId);
    }
    // Two weights of 2000000000 sum to 4000000000 and are stored as 2147483647.
    weightCount = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    for (DynamicCondition& condition : conditions) condition.ParseValues();
    // Comes last, once the derived values are ready.
    if (rules) rules->Register(this);
}

RuleData RuleData::DeepClone() const {
    return JsonRecord::Clone(*this);
}

void RuleData::OnDestroy() {
    rates.clear();
    itemRates.clear();
    conditions.clear();
}

}  // namespace game
