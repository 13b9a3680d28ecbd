/*
 * Gives scripts the two static timer calls; script and native timers share one set of ids.
 */
#include "core/timers/LTimer.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterLTimerLua(engine::lua::LuaState& lua) {
    lua.Class<LTimer>("LTimer")
        .Static("Invoke", engine::lua::Fn<&LTimer::Invoke>)
        .Static("InvokeCancel", engine::lua::Fn<&LTimer::InvokeCancel>);
}

}  // namespace game
