/*
 * Routes the user-info command to a handler that replaces the whole cached record, so nothing from
 * the previous record is merged into the new one.
 */
#include "sdk/GFW_User.h"

#include "sdk/MsgCmdID.h"
#include "sdk/ProtoHelper.h"

namespace game {

void GFW_User::RegisterNetProcess() {
    ProcessMap map;
    map[FrameWork::Scripts::Module::User::MsgCmdID::CMD_ID_USER_INFO] = [this](const NetWork::Bytes& b) {
        OnUserInfo(b);
    };
    _systemDicProcess = std::move(map);
}

void GFW_User::OnUserInfo(const NetWork::Bytes& bytes) {
    _userInfo = net::ProtoHelper::Deserialize<tavelon::Ans_Pro_GetUserInfo>(bytes);
}

}  // namespace game
