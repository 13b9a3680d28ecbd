#pragma once

#include <map>
#include <vector>

#include "match/level/DynamicCondition.h"

namespace game {

class RuleData;

/// Dynamic difficulty's index of a level's generation rules: by the types of
/// their conditions, and by element id for `Element` conditions, so that a
/// change of one measure re-evaluates only the rules that depend on it.
/// Rule pretreatment fills it. It points into the level record it was filled
/// from: valid while that record is neither changed in shape nor destroyed.
class RuleRegistry {
public:
    std::map<ConditionType, std::vector<RuleData*>> ruleDataDic;
    std::map<int, std::vector<RuleData*>> elemCondDic;

    /// Appends `rule` under `type` unless it is already listed there.
    void AddRuleDataToDic(RuleData* rule, ConditionType type);
    /// Appends `rule` under `elemId` unless it is already listed there.
    void AddElemCondToDic(RuleData* rule, int elemId);
    /// Lists `rule` under each of its conditions' types, and under the element
    /// id of each `Element` condition.
    void Register(RuleData* rule);
    /// The rules registered under `type` (empty when none).
    const std::vector<RuleData*>& RulesOf(ConditionType type) const;
    /// The rules registered under `elemId` (empty when none).
    const std::vector<RuleData*>& RulesOfElement(int elemId) const;
    /// Forgets every registration (a new level).
    void Clear();
};

}  // namespace game
