#include "core/timers/LTimer.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterLTimerLua(engine::lua::LuaState& lua) {
    lua.Class<LTimer>("LTimer")
        .Static("Invoke", &LTimer::Invoke)
        .Static("InvokeCancel", &LTimer::InvokeCancel);
}

}  // namespace game
