/*
 * Routes the error command to a handler that decodes the message and logs its code and text.
 */
#include "sdk/ErrorMsg.h"

#include "core/platform/Debuger.h"
#include "sdk/MsgCmdID.h"
#include "sdk/ProtoHelper.h"
#include "sdk/proto/common.pb.h"

namespace game {

void ErrorMsg::RegisterNetProcess() {
    ProcessMap map;
    // The handler captures this object, so the map must not be used after the object is gone.
    map[FrameWork::Scripts::Module::Error::MsgCmdID::CMD_ID_ERROR_MSG] = [this](const NetWork::Bytes& b) {
        OnError(b);
    };
    _systemDicProcess = std::move(map);
}

void ErrorMsg::OnError(const NetWork::Bytes& bytes) {
    const auto msg = net::ProtoHelper::Deserialize<tavelon::ErrorMes>(bytes);
    SDK::Scripts::Utils::Debuger::LogDebug("errormsg -> error code : " + std::to_string(msg.errorcode()) +
                                           ",errormsg : " + msg.errormsg());
}

}  // namespace game
