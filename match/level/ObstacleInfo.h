#pragma once

#include <string>
#include <vector>

namespace game {

/// One obstacle placed on a cell; also the live record of a spawned
/// obstacle, which owns its own deep copy. Kind-specific members are read by
/// the piece kinds.
struct ObstacleInfo {
    explicit ObstacleInfo(int id = 0) : ID(id) {}

    int ID = 0;
    int direction = 1;
    int layerNum = 1;
    int orderIndex = 0;
    /// Cell index of a portal's exit.
    int exitCId = 0;
    int incId = 0;
    int incCount = 3;
    std::string incArea;
    int fruRotate = 0;
    int colNum = 1;
    int rowNum = 1;
    int status = 0;
    std::vector<int> insideIds;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& d, V& v) {
        v("ID", d.ID);
        v("direction", d.direction);
        v("layerNum", d.layerNum);
        v("orderIndex", d.orderIndex);
        v("exitCId", d.exitCId);
        v("incId", d.incId);
        v("incCount", d.incCount);
        v("incArea", d.incArea);
        v("fruRotate", d.fruRotate);
        v("colNum", d.colNum);
        v("rowNum", d.rowNum);
        v("status", d.status);
        v("insideIds", d.insideIds);
    }

    /// A copy made through the record's JSON form.
    ObstacleInfo DeepClone() const;
    /// Empties `insideIds`.
    void OnDestroy() { insideIds.clear(); }
};

}  // namespace game
