/*
 * Copies an obstacle record through the level JSON clone helper.
 */
#include "match/board/ObstacleInfo.h"

#include "match/board/LevelJson_private.h"

namespace game {

ObstacleInfo ObstacleInfo::DeepClone() const { return levelJson::Clone(*this); }

}  // namespace game
