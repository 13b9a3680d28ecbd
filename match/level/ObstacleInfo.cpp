#include "match/level/ObstacleInfo.h"

#include "match/level/LevelJson_private.h"

namespace game {

ObstacleInfo ObstacleInfo::DeepClone() const { return levelJson::Clone(*this); }

}  // namespace game
