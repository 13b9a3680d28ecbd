#pragma once

#include <vector>

#include "match/level/DynamicCondition.h"
#include "match/level/GenRandomItem.h"
#include "match/level/IRandomable.h"
#include "match/level/IntMap.h"
#include "match/level/RuleRegistry.h"

namespace game {

/// A generation rule of a level: weighted entries that a cell draws from,
/// switched on and off by its conditions and its draw limit.
class RuleData : public IRandomable {
public:
    bool active = true;
    /// Weight of the rule among the rules of one cell.
    int weight = 0;
    /// Entry → weight, in the file's order: a key above 1000 is an element
    /// id, 1000 or below a rank in the colour order of dynamic difficulty.
    IntMap<int> rates;
    /// Derived: sum of the weights in `itemRates`.
    int weightCount = 0;
    /// Derived from `rates`, in the same order.
    std::vector<GenRandomItem> itemRates;
    /// Draws after which the rule turns inactive; −1 or 0 = no limit.
    int limitNumPRound = -1;
    /// Derived: draws left in the current period.
    int curLeftCount = -1;
    int isRandom = 0;
    /// 1: every condition must hold; anything else: one suffices.
    int isAnd = 1;
    std::vector<DynamicCondition> conditions;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("active", d.active);
        v("weight", d.weight);
        v("rates", d.rates);
        v("weightCount", d.weightCount);
        v("itemRates", d.itemRates);
        v("limitNumPRound", d.limitNumPRound);
        v("curLeftCount", d.curLeftCount);
        v("isRandom", d.isRandom);
        v("isAnd", d.isAnd);
        v("conditions", d.conditions);
    }

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    /// Derives `itemRates`, `weightCount`, `curLeftCount` and the
    /// conditions' values, and registers the rule with dynamic difficulty
    /// (`rules`, when given) under each condition's type and, for an
    /// `Element` condition, its element id.
    void SetData(RuleRegistry* rules = nullptr);
    /// A copy made through the record's JSON form.
    RuleData DeepClone() const;

    int GetWeight() const override { return weight; }
    bool IsActive() const override { return active; }
    /// Empties `rates`, `itemRates` and `conditions`.
    void OnDestroy() override;
};

}  // namespace game
