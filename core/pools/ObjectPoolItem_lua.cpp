/*
 * Exposes EffectType and the fields of ObjectPoolItem to Lua under their C++ names. Scripts reach
 * them by these texts, so changing one here also means changing the scripts that use it.
 */
#include "core/lua/CoreLua.h"
#include "core/pools/ObjectPoolItem.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterObjectPoolItemLua(engine::lua::LuaState& lua) {
    lua.Enum<EffectType>("EffectType", {{"None", EffectType::None},
                                        {"BaseElem", EffectType::BaseElem},
                                        {"DropItem", EffectType::DropItem},
                                        {"Obstacle", EffectType::Obstacle}});
    // bindEffectItems is left out: it holds raw pointers that registration resolves from
    // bindEffects, so scripts get the names only.
    lua.Class<ObjectPoolItem>("ObjectPoolItem")
        .Field("remarks", &ObjectPoolItem::remarks)
        .Field("poolName", &ObjectPoolItem::poolName)
        .Field("objectToPool", &ObjectPoolItem::objectToPool)
        .Field("effectType", &ObjectPoolItem::effectType)
        .Field("objectPath", &ObjectPoolItem::objectPath)
        .Field("amountToPool", &ObjectPoolItem::amountToPool)
        .Field("stepAddCount", &ObjectPoolItem::stepAddCount)
        .Field("maxKeepCount", &ObjectPoolItem::maxKeepCount)
        .Field("shouldExpand", &ObjectPoolItem::shouldExpand)
        .Field("bindEffects", &ObjectPoolItem::bindEffects);
}

}  // namespace game
