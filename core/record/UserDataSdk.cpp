#include "core/record/UserDataSdk.h"

#include <utility>

namespace game {
namespace {

std::shared_ptr<UserDataSdk>& Installed() {
    static std::shared_ptr<UserDataSdk> sdk;
    return sdk;
}

}  // namespace

void UserDataSdk::AddUpdata(const std::string& /*key*/, const std::string& /*userData*/) {}
void UserDataSdk::SaveProp(const std::string& /*key*/, const std::string& /*value*/) {}
int UserDataSdk::UserId() const {
    return 0;
}
bool UserDataSdk::IsNewUser() const {
    return false;
}
bool UserDataSdk::GetOtherPacks() const {
    return true;
}

UserDataSdk& UserDataSdk::Get() {
    static UserDataSdk fallback;
    std::shared_ptr<UserDataSdk>& sdk = Installed();
    return sdk ? *sdk : fallback;
}

void UserDataSdk::Install(std::shared_ptr<UserDataSdk> sdk) {
    Installed() = std::move(sdk);
}

}  // namespace game
