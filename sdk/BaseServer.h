#pragma once

#include "sdk/BaseModule.h"

namespace game {

/// The base of the game-server modules (itself roster entry 14): the
/// two-argument message handler forwards with fromCmdId 0.
class BaseServer : public BaseModule {
public:
    using BaseModule::OnNetMsgEvent;
    void OnNetMsgEvent(int cmdId, const NetWork::Bytes& bytes) override { OnNetMsgEvent(cmdId, bytes, 0); }
};

}  // namespace game
