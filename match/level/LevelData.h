#pragma once

#include <string>
#include <vector>

#include "core/util/JsonRecord.h"
#include "match/level/DynamicCtrl.h"
#include "match/level/FlyData.h"
#include "match/level/GuideData.h"
#include "match/level/IntMap.h"
#include "match/level/LevelType.h"
#include "match/level/ObstacleInfo.h"
#include "match/level/RuleData.h"
#include "match/level/VectorPos.h"

namespace game {

/// The record of one level, read from its level file (`LevelFile`). Cells
/// are named by cell index: column + row × columns + 1, rows from the top.
/// The loader keeps the raw record; the level controller works on a deep
/// copy that it pretreats.
struct LevelData {
    int id = 0;
    LevelType levelType = LevelType::Normal;
    /// Moves allowed; −1 (unlimited) becomes 9999 at pretreatment.
    int limitStep = 0;
    /// Reward item id → amount; a file's entries overlay the defaults.
    IntMap<int> rewards{{3, 10}, {1, 100}};
    /// Height (`row`) and width (`col`) in cells.
    VectorPos boardSize;
    /// −1 seeds the level's generator from the clock.
    int randomSeed = -1;
    /// Element id → amount to collect or clear, in the file's order.
    IntMap<int> target;
    /// Cell indexes that have no cell.
    std::vector<int> emptyPos;
    /// One element id per cell by 0-based index (0: drawn from the starting
    /// rules); row × col entries.
    std::vector<int> initElements;
    IntMap<RuleData> initRules;
    /// Cell index → ids of its starting rules.
    IntMap<std::vector<int>> initGridWeight;
    /// Spawn rules; rule 101 is the one dynamic difficulty drives.
    IntMap<RuleData> dropRules;
    /// Cell index → ids of its spawn rules; the cells listed are spawners.
    IntMap<std::vector<int>> dropGridWeight;
    /// Fly-bomb priorities: "[c1,e1,c2,e2],[c3,e3]".
    std::string flyTarget;
    /// Derived: the fly bomb's priority groups.
    std::vector<std::vector<FlyData>> flyTargetData;
    /// Element ids separated by ',' whose spawning stops once the board holds
    /// what the target still needs.
    std::string dropElemLimit;
    /// Derived from `dropElemLimit`.
    std::vector<int> dropLimitElems;
    /// Cell index → obstacles placed there, spawned in list order.
    IntMap<std::vector<ObstacleInfo>> obsInfos;
    std::vector<GuideData> guideDatas;
    std::vector<DynamicCtrl> dynamicRule;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("id", d.id);
        v("levelType", d.levelType);
        v("limitStep", d.limitStep);
        v("rewards", d.rewards);
        v("boardSize", d.boardSize);
        v("randomSeed", d.randomSeed);
        v("target", d.target);
        v("emptyPos", d.emptyPos);
        v("initElements", d.initElements, JsonRecord::Fill::Replace);
        v("initRules", d.initRules);
        v("initGridWeight", d.initGridWeight);
        v("dropRules", d.dropRules);
        v("dropGridWeight", d.dropGridWeight);
        v("flyTarget", d.flyTarget);
        v("flyTargetData", d.flyTargetData);
        v("dropElemLimit", d.dropElemLimit);
        v("dropLimitElems", d.dropLimitElems);
        v("obsInfos", d.obsInfos);
        v("guideDatas", d.guideDatas);
        v("dynamicRule", d.dynamicRule);
    }

    /// Derives the working members and registers the generation rules with
    /// dynamic difficulty (`rules`, when given); pretreating twice gives the
    /// same result.
    void PretreatData(RuleRegistry* rules = nullptr);
    /// A copy made through the record's JSON form; shares nothing.
    LevelData DeepClone() const;
};

}  // namespace game
