/*
 * Runs the six SDK registrations one after another on the same Lua state.
 */
#include "sdk/SdkLua.h"

namespace game {

void RegisterSdkLua(engine::lua::LuaState& lua) {
    RegisterHttpManagerLua(lua);
    RegisterHttpProxyLua(lua);
    RegisterReportMgrLua(lua);
    RegisterSDKMgrLua(lua);
    RegisterSwMgrLua(lua);
    RegisterUserInfoLua(lua);
}

}  // namespace game
