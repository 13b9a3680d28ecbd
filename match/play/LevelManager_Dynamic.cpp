// Dynamic difficulty: rules switched on and off by their conditions, and the
// weights of spawn rule 101 replaced by those of the chosen block's current
// condition, indexed by the colour order.
//
// The block, its conditions and the registered rules are pointers into
// `levelData`; they are trusted only while `dynamicLevel_` still names that
// level, so a cleared or replaced level never leaves them dangling.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/record/LocalDataManager.h"
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/RuleData.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Looked up in `dropRules` alone; a rule with this id among the init rules is never touched by the
// weight swap.
constexpr int kDynamicRuleId = 101;

// A missing manager or user counts as no fails, so blocks that ask for 0 fails still apply.
int PlayerFailTimes() {
    LocalDataManager* manager = LocalDataManager::instance();
    GameUserInfo* user = manager ? manager->UserInfo() : nullptr;
    return user ? user->FailTimes() : 0;
}

// Clamped rather than wrapped: two weights of 2,000,000,000 give 2147483647, not a negative total.
int SumWeights(const std::vector<GenRandomItem>& entries) {
    // Wide: the weights come from a level file.
    std::int64_t sum = 0;
    for (const GenRandomItem& entry : entries) sum += entry.weight;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Without a board every colour counts 0, so sorts by count leave the id order as it is.
int BoardCount(const FieldBoard* field, int elemId) {
    return field ? field->GetCount(elemId) : 0;
}

// The block's live conditions in priority order: equal priorities keep the
// file's order, and the walk ends after the first `None`.
std::vector<DynamicCondition*> LiveConditions(DynamicCtrl& block) {
    // Pointers into `block.conditions`: callers keep them, so that vector must not grow or be
    // reordered while the level is in use.
    std::vector<DynamicCondition*> sorted;
    for (DynamicCondition& condition : block.conditions) sorted.push_back(&condition);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DynamicCondition* a, const DynamicCondition* b) { return a->priority < b->priority; });
    // `None` is met without any test, so nothing behind it could be reached. Priorities Step 2,
    // None 1, Fail 3 sort to None, Step, Fail, and only None is returned.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i]->condType == ConditionType::None) {
            sorted.resize(i + 1);
            break;
        }
    return sorted;
}

}  // namespace

// The null test comes first because an expired `dynamicLevel_` locks to null and would otherwise
// compare equal to a missing level.
bool LevelManager::OwnsDynamicState() const {
    return levelData && dynamicLevel_.lock() == levelData;
}

// Does nothing while the level is unchanged, so it can be called from each entry point. On a
// change it drops everything that points into the former level before any of it is read again.
void LevelManager::AdoptDynamicLevel() {
    if (OwnsDynamicState()) return;
    dynamicLevel_ = levelData;
    dynamicRules.Clear();
    dynamicOn = false;
    curDynamicCtrl = nullptr;
    curMetCond = nullptr;
    dynamicData.clear();
    curDynamicValue.clear();
    curDynamicWeights.clear();
    initDropWeight.clear();
    curBaseElemCounts.clear();
    specialElems.clear();
    rankErrorLogged_ = false;
}

// ---- registration ------------------------------------------------------------

void LevelManager::RegisterDynamicRules() {
    if (!levelData) return;
    AdoptDynamicLevel();
    // The registry keeps addresses of the rules inside the level's maps, so these maps must not
    // move their values afterwards.
    for (IntMap<RuleData>* rules : {&levelData->initRules, &levelData->dropRules}) {
        for (auto& [ruleId, rule] : *rules) dynamicRules.Register(&rule);
    }
}

// ---- rule activation ---------------------------------------------------------

void LevelManager::CheckAllCondition() {
    // Walks the level's own maps instead of the registry, so it works before RegisterDynamicRules
    // and needs no ownership test.
    if (!levelData) return;
    for (auto& [ruleId, rule] : levelData->initRules) CheckRuleActive(rule);
    for (auto& [ruleId, rule] : levelData->dropRules) CheckRuleActive(rule);
}

// The type only selects which rules to look at; CheckRuleActive then evaluates the conditions of
// such a rule from the start, whatever their types.
void LevelManager::CheckCondition(ConditionType type) {
    if (!OwnsDynamicState()) return;
    for (RuleData* rule : dynamicRules.RulesOf(type)) CheckRuleActive(*rule);
}

void LevelManager::CheckElemCondition(int elemId) {
    if (!OwnsDynamicState()) return;
    for (RuleData* rule : dynamicRules.RulesOfElement(elemId)) CheckRuleActive(*rule);
}

// `all` is the result that lets the walk go on: an "and" rule stops at its first unmet condition,
// any other rule at its first met one. The last result evaluated is the rule's state, so true,
// false, true under "and" ends inactive at the second. A rule without conditions keeps the state
// it had.
void LevelManager::CheckRuleActive(RuleData& rule) {
    const bool wasActive = rule.active;
    const bool all = rule.isAnd == 1;
    for (const DynamicCondition& condition : rule.conditions) {
        rule.active = IsConditionMet(condition);
        if (rule.active != all) break;
    }
    // The round's allowance is refilled only when the rule turns from inactive to active; a rule
    // that stays active keeps what is left. A limit below 1 leaves `curLeftCount` alone.
    if (!wasActive && rule.active && rule.limitNumPRound >= 1) rule.curLeftCount = rule.limitNumPRound;
}

// Reduces the condition to one number, which CheckValue compares with the condition's values.
// `None` is met without a measure and an unknown type is never met.
bool LevelManager::IsConditionMet(const DynamicCondition& condition) const {
    int measure = 0;
    switch (condition.condType) {
        case ConditionType::Step:
            measure = limitStep;
            break;
        case ConditionType::Fail:
            measure = PlayerFailTimes();
            break;
        case ConditionType::Round:
            measure = curUseSteps;
            break;
        case ConditionType::Target:
            // A target that can't be read makes the condition unmet. Measuring it as 0 would
            // satisfy a "smaller" relation.
            if (!TryGetTarget(condition.elemId, measure)) return false;
            break;
        case ConditionType::Element:
            // Without a board the measure stays 0 and is still compared, so "smaller than 1" is
            // met.
            if (!field) break;
            // A layer count of -1 accepts any number of layers and can use the board's counter.
            // Other values need an exact match on each obstacle, and one square may add several.
            if (condition.layerCount == -1) {
                measure = BoardCount(field, condition.elemId);
                break;
            }
            for (const Square* sq : field->squaresArray)
                for (const BoardObstacle* obs : sq->obstacles)
                    if (obs && obs->elementIntId == condition.elemId && obs->layerCount == condition.layerCount)
                        ++measure;
            break;
        case ConditionType::None:
            return true;
        default:
            return false;
    }
    return CheckValue(condition.relaType, condition.conditionValues, measure);
}

// Both inequalities are strict and read only the first value: Bigger with {5} is met by 6, not by
// 5. Equal accepts any listed value, so {3, 6, 9} is met by 6. An empty list or an unknown
// relation is never met.
bool LevelManager::CheckValue(int relaType, const std::vector<int>& values, int target) {
    if (values.empty()) return false;
    switch (static_cast<RelationshipType>(relaType)) {
        case RelationshipType::Bigger:
            return values[0] < target;
        case RelationshipType::Equal:
            return std::find(values.begin(), values.end(), target) != values.end();
        case RelationshipType::Smaller:
            return target < values[0];
    }
    return false;
}

// ---- dynamic weights -----------------------------------------------------------

void LevelManager::InitDynamicData() {
    if (!levelData) return;
    // This resets only on a change of level; the lines after it clear the state again so that the
    // same level can be set up anew. The registered rules are kept.
    AdoptDynamicLevel();
    dynamicOn = false;
    specialElems.clear();
    curBaseElemCounts.clear();
    curMetCond = nullptr;
    curDynamicCtrl = nullptr;
    initDropWeight.clear();
    dynamicData.clear();
    rankErrorLogged_ = false;

    const int fails = PlayerFailTimes();
    // The last block that fits wins, not the largest, so the blocks must be listed by rising
    // `failTimes`. With 0, 3 and 5 in that order, a player with 4 fails gets the block of 3.
    for (DynamicCtrl& block : levelData->dynamicRule)
        if (block.failTimes <= fails) curDynamicCtrl = &block;

    // The colour order is kept on every level, so that rank keys of the
    // level's own rules resolve also when no block applies.
    for (int id = IdOf(ElementID::NormalStart); id <= IdOf(ElementID::NormalEnd); ++id) curBaseElemCounts.push_back(id);
    // The colour with the most pieces gets rank 0; equal counts keep the lower id first.
    std::stable_sort(curBaseElemCounts.begin(), curBaseElemCounts.end(),
                     [this](int a, int b) { return BoardCount(field, a) > BoardCount(field, b); });
    SetSpecialElem();

    if (!curDynamicCtrl) return;
    RuleData* rule101 = levelData->dropRules.Find(kDynamicRuleId);
    // Dropping the block here makes GetDynamicLevel return 0 and turns the later condition checks
    // into no-ops.
    if (!rule101) {
        LogCtrl::EngineError("LevelManager: dynamic difficulty needs spawn rule 101; the level keeps its odds");
        curDynamicCtrl = nullptr;
        return;
    }
    // Must be copied before the loop below, where SetCurDynamicCond overwrites these entries;
    // ResetInitWeight restores from this copy.
    initDropWeight = rule101->itemRates;

    for (DynamicCondition* condition : LiveConditions(*curDynamicCtrl)) {
        dynamicData[condition->condType].push_back(condition);
        // All live conditions get a fresh flag, even after one has been applied, because
        // CheckCondition2 later compares flags across types.
        condition->isMet = IsConditionMet(*condition);
        if (condition->isMet && !curMetCond) SetCurDynamicCond(condition);
    }
}

// Returns the threshold of the chosen block, not the player's own number of fails: 4 fails in a
// block starting at 3 give 3.
int LevelManager::GetDynamicLevel() const {
    return OwnsDynamicState() && curDynamicCtrl ? curDynamicCtrl->failTimes : 0;
}

void LevelManager::CheckCondition2(ConditionType type) {
    if (!OwnsDynamicState() || !curDynamicCtrl) return;
    auto it = dynamicData.find(type);
    if (it == dynamicData.end()) return;
    // The lists were filled in priority order. The walk ends at the first met condition, so later
    // ones of this type keep their older flag.
    for (DynamicCondition* condition : it->second) {
        condition->isMet = IsConditionMet(*condition);
        if (!condition->isMet) continue;
        // Flags of other types are those of their last evaluation.
        for (DynamicCondition* first : LiveConditions(*curDynamicCtrl)) {
            if (!first->isMet) continue;
            if (first != condition || !dynamicOn) SetCurDynamicCond(first);
            break;
        }
        return;
    }
    // Reached when no condition of this type is met. The level's own weights return only if the
    // condition in force was of this type; one of another type stays in force.
    if (curMetCond && curMetCond->condType == type) ResetInitWeight();
}

void LevelManager::SetCurDynamicCond(DynamicCondition* cond) {
    if (!cond || !OwnsDynamicState()) return;
    RuleData* rule101 = levelData->dropRules.Find(kDynamicRuleId);
    if (!rule101) return;
    curMetCond = cond;
    curDynamicValue = cond->dWeights;
    curDynamicWeights.clear();
    // Each weight is paired with its position, which is a colour rank and not an element id. {50,
    // 30, 20} gives ranks 0, 1 and 2 with a total of 100.
    for (std::size_t i = 0; i < curDynamicValue.size(); ++i)
        curDynamicWeights.emplace_back(curDynamicValue[i], static_cast<int>(i));
    rule101->itemRates = curDynamicWeights;
    // The total must change together with the entries, or draws would be made against the wrong
    // sum.
    rule101->weightCount = SumWeights(curDynamicWeights);
    dynamicOn = true;
}

void LevelManager::ResetInitWeight() {
    // Without a chosen block there are no own entries saved to bring back.
    if (!OwnsDynamicState() || !curDynamicCtrl) return;
    RuleData* rule101 = levelData->dropRules.Find(kDynamicRuleId);
    if (!rule101) return;
    rule101->itemRates = initDropWeight;
    rule101->weightCount = SumWeights(initDropWeight);
    // `curMetCond` stays set, but with this flag off CheckCondition2 applies the same condition
    // again when it is next found met.
    dynamicOn = false;
}

// A limit of -1 never ends the dynamic weights. With a limit of 3, a value of 2 keeps them and 3
// brings back the level's own. The value is stored in either case.
void LevelManager::SetDropMatchTimes(int value) {
    dropMatchTimes = value;
    if (dynamicOn && OwnsDynamicState() && curDynamicCtrl && curDynamicCtrl->dropMatchTimes != -1 &&
        value >= curDynamicCtrl->dropMatchTimes)
        ResetInitWeight();
}

// ---- colour order ----------------------------------------------------------------

void LevelManager::SetSpecialElem() {
    // Only appends, without duplicates, in the order of `obsCurtains`; InitDynamicData empties the
    // list first.
    for (const auto& [elemId, curtains] : obsCurtains)
        if (std::find(specialElems.begin(), specialElems.end(), elemId) == specialElems.end())
            specialElems.push_back(elemId);
}

// Expects the board count to be updated already. A gain moves the colour forward past smaller
// counts, a loss moves it back past larger ones, and ties do not move. In order 3, 1, 2 with
// counts 5, 4, 4, a gain for 2 makes it pass 1 but not 3, giving 3, 2, 1.
void LevelManager::ChangeElemSort(int elemId, bool add) {
    if (!OwnsDynamicState()) return;
    auto found = std::find(curBaseElemCounts.begin(), curBaseElemCounts.end(), elemId);
    if (found == curBaseElemCounts.end()) return;
    int p = static_cast<int>(found - curBaseElemCounts.begin());
    const int n = BoardCount(field, elemId);
    const int last = static_cast<int>(curBaseElemCounts.size()) - 1;
    auto at = [this](int i) -> int& { return curBaseElemCounts[static_cast<std::size_t>(i)]; };
    if (add) {
        for (int i = p - 1; i >= 0; --i)
            if (BoardCount(field, at(i)) < n) {
                at(p) = at(i);
                at(i) = elemId;
                p = i;
            }
    } else {
        for (int i = p + 1; i <= last; ++i)
            if (BoardCount(field, at(i)) > n) {
                at(p) = at(i);
                at(i) = elemId;
                p = i;
            }
    }
}

int LevelManager::GetElemIdByIndex(int index) {
    if (OwnsDynamicState() && index >= 0) {
        const auto rank = static_cast<std::size_t>(index);
        if (specialElems.empty() && rank < curBaseElemCounts.size()) return curBaseElemCounts[rank];
        if (!specialElems.empty()) {
            if (rank < specialElems.size()) return specialElems[rank];
            std::size_t count = specialElems.size();
            // Ranks past the special elements go to the remaining colours in count order. With
            // special {4} and order 2, 4, 1, rank 0 is 4, rank 1 is 2 and rank 2 is 1.
            for (int colour : curBaseElemCounts) {
                if (std::find(specialElems.begin(), specialElems.end(), colour) != specialElems.end()) continue;
                if (count == rank) return colour;
                ++count;
            }
            if (rank < curBaseElemCounts.size()) return curBaseElemCounts[rank];
        }
    }
    // Before the order is set up (the first fill) or past its end: the cell
    // falls back to a board colour.
    if (!rankErrorLogged_) {
        // One message until AdoptDynamicLevel or InitDynamicData clears the flag, since a refill
        // may ask for the same rank for many cells.
        rankErrorLogged_ = true;
        LogCtrl::EngineError("LevelManager: colour rank " + std::to_string(index) +
                             " has no colour in the colour order; a board colour is drawn instead");
    }
    return 0;
}

}  // namespace game
