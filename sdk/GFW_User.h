#pragma once

#include <cstdint>

#include "sdk/BaseServer.h"
#include "sdk/proto/common.pb.h"

namespace game {

/// The game-server user module (roster entry 10): keeps the last user
/// record the server sent (command 102).
class GFW_User : public BaseServer {
public:
    GFW_User() { RegisterNetProcess(); }
    void RegisterNetProcess() override;
    void OnUserInfo(const NetWork::Bytes& bytes);

    const tavelon::Ans_Pro_GetUserInfo& UserInfo() const { return _userInfo; }
    const tavelon::Ans_GameInfo& UserGameInfo() const { return _userInfo.gameinfo(); }
    const tavelon::Ans_BaseInfo& UserBaseInfo() const { return _userInfo.baseinfo(); }
    /// The game record's coin.
    std::int64_t Bean() const { return _userInfo.gameinfo().coin(); }

private:
    tavelon::Ans_Pro_GetUserInfo _userInfo;
};

}  // namespace game
