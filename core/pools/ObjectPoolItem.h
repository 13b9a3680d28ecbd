#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace game {

/// Which effect template folder an effect pool's template sits in.
enum class EffectType { None = 0, BaseElem = 1, DropItem = 2, Obstacle = 3 };

/// One pool definition of the pool settings asset.
class ObjectPoolItem {
public:
    ObjectPoolItem() = default;
    ObjectPoolItem(std::string objectPath, std::string poolName, int amountToPool, bool shouldExpand = true);

    /// Authors' note; not read.
    std::string remarks;
    std::string poolName;
    /// The template members are copied from; filled at run time.
    engine::Ref<engine::GameObject> objectToPool;
    EffectType effectType = EffectType::None;
    /// Resource path of the template; computed at registration for all lists but `others`.
    std::string objectPath;
    /// Members the preload creates.
    int amountToPool = 0;
    /// Members created when the pool is empty and may grow.
    int stepAddCount = 1;
    /// Members a trim keeps.
    int maxKeepCount = 10;
    bool shouldExpand = true;
    /// Names of effect pools that get one member with each member of this pool.
    std::vector<std::string> bindEffects;
    /// The bound pools, resolved at registration; owned by the pooler's settings.
    std::vector<ObjectPoolItem*> bindEffectItems;
};

}  // namespace game
