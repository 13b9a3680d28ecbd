#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

/// The platform user as the last successful login reported it.
struct UserInfo {
    int userId = 0;
    /// 0 when the platform reported "F", else 1.
    int gender = 0;
    int headIndex = 0;
    std::string nickName;
    std::string language;
    std::string picUrl;
    float platCoin = 0.0f;
    std::string openId;
    std::string fbId;
    std::int64_t timeExpire = 0;
    std::string deviceToken;
    /// The whole login reply object; null when there is none.
    nlohmann::json info;

    UserInfo() = default;
    explicit UserInfo(int id) : userId(id) {}
};

}  // namespace game
