#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sdk/BaseEvent.h"
#include "sdk/IModule.h"
#include "sdk/NetWork.h"

namespace game {

/// An SDK service module. From its construction on it hears every platform
/// result (routed to the typed handlers below) and every socket message.
/// Main thread only.
class BaseModule : public BaseEvent, public IModule {
public:
    /// The kind of a friend list.
    enum class PT_TYPE { FB = 1 };

    BaseModule();
    ~BaseModule() override;

    /// Once, after every module exists.
    virtual void OnInit() {}
    /// Not called by the socket client; the server modules forward it with fromCmdId 0.
    virtual void OnNetMsgEvent(int /*cmdId*/, const NetWork::Bytes& /*bytes*/) {}
    /// Every socket message.
    virtual void OnNetMsgEvent(int /*cmdId*/, const NetWork::Bytes& /*bytes*/, int /*fromCmdId*/) {}
    /// Every platform result, after the typed handler.
    virtual void OnPlatEventBack(const std::string& /*methonName*/, int /*code*/, const std::string& /*data*/) {}
    virtual void OnPlatEventLoginBack(int /*code*/, const std::string& /*data*/) {}
    virtual void OnPlatEventZfBack(int /*code*/, const std::string& /*data*/) {}
    /// An "action" result: `code` is the event id, `eventData` the parsed data (null when it is not JSON).
    virtual void OnPlatEventActionBack(int /*code*/, const nlohmann::json& /*eventData*/) {}

    /// The platform result router.
    void OnPEventBack(const std::string& methonName, int code, const std::string& data);

private:
    void OnNetMessage(int cmdId, const NetWork::Bytes& bytes, int fromCmdId);
};

}  // namespace game
