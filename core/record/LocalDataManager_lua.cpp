/*
 * Exposes the manager to Lua, giving scripts the record, the settings and the day flag.
 */
#include <cstdint>

#include "core/lua/CoreLua.h"
#include "core/record/LocalDataManager.h"
#include "engine/lua/Binding.h"

namespace game {

// UserInfo and LocalSetting have no setter, so scripts cannot replace the owned objects.
// CheckChangeDay is wrapped to pick the overload that uses the current time.
void RegisterLocalDataManagerLua(engine::lua::LuaState& lua) {
    lua.Class<LocalDataManager>("LocalDataManager")
        .StaticProperty("instance", &LocalDataManager::instance, &LocalDataManager::SetInstance)
        .Property("UserInfo", &LocalDataManager::UserInfo)
        .Property("LocalSetting", &LocalDataManager::LocalSetting)
        .Property("IsChangeDay", &LocalDataManager::IsChangeDay, &LocalDataManager::SetIsChangeDay)
        .Method("CheckChangeDay",
                [](LocalDataManager& self, std::int64_t lastLoginTime) { self.CheckChangeDay(lastLoginTime); })
        .Method("SaveUserInfo", &LocalDataManager::SaveUserInfo)
        .Method("ResetData", &LocalDataManager::ResetData);
}

}  // namespace game
