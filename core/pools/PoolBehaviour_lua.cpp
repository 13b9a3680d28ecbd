/*
 * Registers the pool marker with Lua, where `name` is the pool's name, not the object's.
 */
#include "core/lua/CoreLua.h"
#include "core/pools/PoolBehaviour.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterPoolBehaviourLua(engine::lua::LuaState& lua) {
    lua.Class<PoolBehaviour>("PoolBehaviour").Base<engine::Behaviour>().Field("name", &PoolBehaviour::name);
}

}  // namespace game
