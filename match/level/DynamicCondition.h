#pragma once

#include <string>
#include <vector>

namespace game {

/// What a condition measures.
enum class ConditionType : int {
    Step = 0,     // moves left
    Fail = 1,     // failures on this level
    Round = 2,    // moves used
    Target = 3,   // amount still needed of target `elemId`
    Element = 4,  // board count of `elemId`
    None = 5,     // always true
};

/// How a condition compares its measure (stored as a plain int).
enum class RelationshipType : int {
    Bigger = 0,   // measure > first value
    Equal = 1,    // measure equals one of the values
    Smaller = 2,  // measure < first value
};

/// One condition of a generation rule or of a dynamic-difficulty block.
struct DynamicCondition {
    bool isMet = false;
    int priority = 1;
    ConditionType condType = ConditionType::Step;
    int relaType = static_cast<int>(RelationshipType::Smaller);
    /// Comparison values separated by ','.
    std::string values;
    /// Derived from `values`; parts that are not integers are skipped.
    std::vector<int> conditionValues;
    int elemId = -1;
    int layerCount = -1;
    /// Weights that replace rule 101's entries, one per colour-order rank.
    std::vector<int> dWeights;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("isMet", d.isMet);
        v("priority", d.priority);
        v("condType", d.condType);
        v("relaType", d.relaType);
        v("values", d.values);
        v("conditionValues", d.conditionValues);
        v("elemId", d.elemId);
        v("layerCount", d.layerCount);
        v("dWeights", d.dWeights);
    }

    /// Rebuilds `conditionValues` from `values`.
    void ParseValues();
    /// Empties `conditionValues` and `dWeights`.
    void Clear();
};

}  // namespace game
