#include "sdk/SdkLua.h"

namespace game {

void RegisterSdkLua(engine::lua::LuaState& lua) {
    RegisterSDKMgrLua(lua);
    RegisterSwMgrLua(lua);
    RegisterUserInfoLua(lua);
}

}  // namespace game
