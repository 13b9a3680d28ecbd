/*
 * Keeps two lookup maps, from a condition type and from an element id, to the rules that depend on
 * them. Register walks a rule's conditions and files it through the two Add methods, which share
 * one null and duplicate check. The getters read the lists back in the order of registration.
 */
#include "match/level/RuleRegistry.h"

#include <algorithm>

#include "match/level/RuleData.h"

namespace game {
namespace {

void AddOnce(std::vector<RuleData*>& list, RuleData* rule) {
    if (rule && std::find(list.begin(), list.end(), rule) == list.end()) list.push_back(rule);
}

// Returned by reference for an unknown key, so a lookup adds no map entry.
const std::vector<RuleData*> kNone;

}  // namespace

void RuleRegistry::AddRuleDataToDic(RuleData* rule, ConditionType type) {
    AddOnce(ruleDataDic[type], rule);
}

void RuleRegistry::AddElemCondToDic(RuleData* rule, int elemId) {
    AddOnce(elemCondDic[elemId], rule);
}

void RuleRegistry::Register(RuleData* rule) {
    if (!rule) return;
    for (const DynamicCondition& condition : rule->conditions) {
        AddRuleDataToDic(rule, condition.condType);
        if (condition.condType == ConditionType::Element) AddElemCondToDic(rule, condition.elemId);
    }
}

const std::vector<RuleData*>& RuleRegistry::RulesOf(ConditionType type) const {
    auto it = ruleDataDic.find(type);
    return it == ruleDataDic.end() ? kNone : it->second;
}

const std::vector<RuleData*>& RuleRegistry::RulesOfElement(int elemId) const {
    auto it = elemCondDic.find(elemId);
    return it == elemCondDic.end() ? kNone : it->second;
}

void RuleRegistry::Clear() {
    ruleDataDic.clear();
    elemCondDic.clear();
}

}  // namespace game
