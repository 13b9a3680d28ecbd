#pragma once

#include <functional>
#include <map>

#include "sdk/BaseModule.h"

namespace google::protobuf {
class Message;
}

namespace game {

/// The base of the game-server modules (itself roster entry 14): a table
/// from command id to handler, run for every socket message it holds.
/// Main thread only.
class BaseServer : public BaseModule {
public:
    using NetSystemProcessDelegate = std::function<void(const NetWork::Bytes& bytes)>;
    using ProcessMap = std::map<int, NetSystemProcessDelegate>;

    const ProcessMap& SystemDicProcess() const { return _systemDicProcess; }
    void SetSystemDicProcess(ProcessMap v) { _systemDicProcess = std::move(v); }

    void OnNetMsgEvent(int cmdId, const NetWork::Bytes& bytes) override { OnNetMsgEvent(cmdId, bytes, 0); }
    /// Runs the handler of `cmdId` inside the safe-call wrapper (a failing
    /// handler is dropped silently); other ids are ignored.
    void OnNetMsgEvent(int cmdId, const NetWork::Bytes& bytes, int fromCmdId) override;
    /// Installs the module's table; each module's constructor runs its own
    /// (a virtual call from the base's constructor would reach only the base).
    virtual void RegisterNetProcess() {}

    static void SendMsg(int cmdId, const NetWork::Bytes& msg, int sceneId);
    static void SendMsg(int cmdId, const google::protobuf::Message& msg, int sceneId);

protected:
    ProcessMap _systemDicProcess;
};

}  // namespace game
