/*
 * Dispatches each socket message to the handler registered for its command id, and forwards
 * outgoing messages to the shared network object. Ids without a handler end here quietly.
 */
#include "sdk/BaseServer.h"

#include "core/platform/Common.h"
#include "sdk/GameSDK.h"

namespace game {

void BaseServer::OnNetMsgEvent(int cmdId, const NetWork::Bytes& bytes, int /*fromCmdId*/) {
    const auto it = _systemDicProcess.find(cmdId);
    // An empty std::function would throw when called, so it counts as unregistered.
    if (it == _systemDicProcess.end() || !it->second) return;
    const NetSystemProcessDelegate handler = it->second;  // a handler may replace the table
    SDK::Scripts::Utils::Common::SafeCall([&] { handler(bytes); });
}

void BaseServer::SendMsg(int cmdId, const NetWork::Bytes& msg, int sceneId) {
    GameSDK::Net().SendMsg(cmdId, msg, sceneId);
}

void BaseServer::SendMsg(int cmdId, const google::protobuf::Message& msg, int sceneId) {
    GameSDK::Net().SendMsg(cmdId, msg, sceneId);
}

}  // namespace game
