/*
 * The constructor takes the path before the pool name, both strings, so swapped arguments still
 * compile; unlisted members keep their defaults.
 */
#include "core/pools/ObjectPoolItem.h"

#include <utility>

namespace game {

ObjectPoolItem::ObjectPoolItem(std::string objectPath_, std::string poolName_, int amountToPool_, bool shouldExpand_)
    : poolName(std::move(poolName_)),
      objectPath(std::move(objectPath_)),
      amountToPool(amountToPool_),
      shouldExpand(shouldExpand_) {}

}  // namespace game
