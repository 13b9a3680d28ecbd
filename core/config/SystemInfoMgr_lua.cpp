/*
 * Publishes the SystemInfoMgr singleton to Lua: its methods, two properties and plain fields
 * first, then the three mobile types as an enum. Scripts get the object through the static
 * Instance property, so script and C++ code work on the same state.
 */
#include "core/config/SystemInfoMgr.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {

void RegisterSystemInfoMgrLua(engine::lua::LuaState& lua) {
    using Type = SystemInfoMgr::MOBILE_TYPE;
    lua.Class<SystemInfoMgr>("SystemInfoMgr")
        .StaticProperty("Instance", []() -> SystemInfoMgr* { return &SystemInfoMgr::Instance(); })
        .Method("Init", &SystemInfoMgr::Init)
        .Method("SetSystemType", &SystemInfoMgr::SetSystemType)
        .Method("GetSystemType", [](const SystemInfoMgr& self) { return self.GetSystemType(); })
        .Method("GetMobileType", &SystemInfoMgr::GetMobileType)
        .Property("MobileType", &SystemInfoMgr::MobileType)
        .Property("IsShow", &SystemInfoMgr::IsShow)
        .Field("processorType", &SystemInfoMgr::processorType)
        .Field("processorCount", &SystemInfoMgr::processorCount)
        .Field("freeSize", &SystemInfoMgr::freeSize)
        .Field("totalMemory", &SystemInfoMgr::totalMemory)
        .Field("IMEI", &SystemInfoMgr::IMEI)
        .Field("model", &SystemInfoMgr::model)
        .Field("brand", &SystemInfoMgr::brand)
        .Field("mobileWith", &SystemInfoMgr::mobileWith)
        .Field("mobileHeight", &SystemInfoMgr::mobileHeight);
    // Scripts compare against these string keys, so a C++ enumerator can be renamed freely, while
    // a changed key breaks the scripts that use it.
    lua.Enum<Type>("SystemInfoMgr.MOBILE_TYPE", {{"low", Type::low}, {"mid", Type::mid}, {"high", Type::high}});
}

}  // namespace game
