/*
 * Prepares a level record for play: rules and difficulty blocks set up their own data, then the
 * fly bomb's target groups and the drop-limit ids are derived from the record's text and targets.
 */
#include "match/level/LevelData.h"

#include "core/util/JsonRecord.h"
#include "match/level/ElementID.h"
#include "match/level/LevelRecords_private.h"
#include "match/level/Utils.h"

namespace game {

namespace {
// Cell indexes start at 1, so -1 can't clash with a real cell.
constexpr int kAnyCell = -1;

int Id(ElementID id) {
    return static_cast<int>(id);
}
}  // namespace

void LevelData::PretreatData(RuleRegistry* rules) {
    if (limitStep == -1) limitStep = 9999;
    for (auto& [ruleId, rule] : initRules) rule.SetData(rules);
    for (auto& [ruleId, rule] : dropRules) rule.SetData(rules);
    for (DynamicCtrl& block : dynamicRule) block.SetData();

    Utils::FlyStrToData(flyTarget, flyTargetData);
    if (levelType == LevelType::Boonus) {
        flyTargetData.push_back({FlyData(kAnyCell, Id(ElementID::Diamond))});
    } else {
        std::vector<FlyData> targets;
        // All targets share one group: a target of Coconut alone gives Coconut, then Cushion.
        for (const auto& [elemId, amount] : target) {
            targets.emplace_back(kAnyCell, elemId);
            // Some targets are also reached through another element.
            if (elemId == Id(ElementID::Normal_6)) targets.emplace_back(kAnyCell, Id(ElementID::Incubator));
            if (elemId == Id(ElementID::Coconut)) targets.emplace_back(kAnyCell, Id(ElementID::Cushion));
            if (elemId == Id(ElementID::CoconutHalf)) targets.emplace_back(kAnyCell, Id(ElementID::Coconut));
        }
        flyTargetData.push_back(std::move(targets));
        // Curtain forms its own group, added even when it is no target.
        flyTargetData.push_back({FlyData(kAnyCell, Id(ElementID::Curtain))});
    }

    // Cleared because the list is also a JSON field and may already hold ids.
    dropLimitElems.clear();
    AppendInts(dropElemLimit, dropLimitElems);
}

LevelData LevelData::DeepClone() const {
    return JsonRecord::Clone(*this);
}

}  // namespace game
