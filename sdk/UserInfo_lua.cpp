/*
 * Binds the user record to Lua. Plain members are exposed directly, while the JSON login reply
 * crosses as text through a getter and setter pair, so scripts see a string in both directions.
 */
#include "engine/lua/Binding.h"
#include "sdk/SdkLua.h"
#include "sdk/UserInfo.h"

namespace game {
namespace {

// The login reply travels as its JSON text ("" for none).
std::string InfoText(const UserInfo& user) {
    return user.info.is_null() ? std::string() : user.info.dump();
}

void SetInfoText(UserInfo& user, const std::string& text) {
    // Parsing with exceptions off yields a discarded value for malformed text; the next line turns
    // that into null, which reads back as an empty string.
    user.info = text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
    if (user.info.is_discarded()) user.info = nullptr;
}

}  // namespace

void RegisterUserInfoLua(engine::lua::LuaState& lua) {
    lua.Class<UserInfo>("UserInfo")
        .Constructor<int>()
        .Field("userId", &UserInfo::userId)
        .Field("gender", &UserInfo::gender)
        .Field("headIndex", &UserInfo::headIndex)
        .Field("nickName", &UserInfo::nickName)
        .Field("language", &UserInfo::language)
        .Field("picUrl", &UserInfo::picUrl)
        .Field("platCoin", &UserInfo::platCoin)
        .Field("openId", &UserInfo::openId)
        .Field("fbId", &UserInfo::fbId)
        .Field("timeExpire", &UserInfo::timeExpire)
        .Field("deviceToken", &UserInfo::deviceToken)
        .Property("info", &InfoText, &SetInfoText);
}

}  // namespace game
