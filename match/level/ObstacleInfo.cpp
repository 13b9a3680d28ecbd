/*
 * Copies an obstacle through JSON, keeping only the fields JsonFields lists.
 */
#include "match/level/ObstacleInfo.h"

#include "core/util/JsonRecord.h"

namespace game {

ObstacleInfo ObstacleInfo::DeepClone() const {
    return JsonRecord::Clone(*this);
}

}  // namespace game
