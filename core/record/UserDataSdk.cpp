/*
 * Holds the answers given while no platform SDK is installed, and reaches the current
 * implementation through one HookSlot. The defaults are virtual, so an implementation overrides
 * just what it supports.
 */
#include "core/record/UserDataSdk.h"

#include <utility>

#include "engine/HookSlot.h"

namespace game {
namespace {

using Slot = engine::HookSlot<UserDataSdk>;

}  // namespace

void UserDataSdk::AddUpdata(const std::string& /*key*/, const std::string& /*userData*/) {}
void UserDataSdk::SaveProp(const std::string& /*key*/, const std::string& /*value*/) {}
int UserDataSdk::UserId() const {
    return 0;
}
bool UserDataSdk::IsNewUser() const {
    return false;
}
// Unlike the other defaults this one is permissive: separate pack downloads count as allowed.
bool UserDataSdk::GetOtherPacks() const {
    return true;
}

UserDataSdk& UserDataSdk::Get() {
    return Slot::Current();
}

void UserDataSdk::Install(std::shared_ptr<UserDataSdk> sdk) {
    Slot::Install(std::move(sdk));
}

}  // namespace game
