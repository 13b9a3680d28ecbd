/*
 * Connects a module to the platform's result event and the socket's message event for its whole
 * lifetime, and sorts what arrives. Platform results go by name to a typed handler and then to the
 * general one, while socket messages go straight to the three-argument OnNetMsgEvent. Derived
 * modules only override these hooks.
 */
#include "sdk/BaseModule.h"

#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;

// Shared by constructor and destructor so that both name the same object and method when adding
// and removing.
BaseGamePlat::PlatHandler PlatHandlerOf(BaseModule* module) {
    return BaseGamePlat::PlatHandler::Bind(module, &BaseModule::OnPEventBack);
}

}  // namespace

BaseModule::BaseModule() {
    GameSDK::GamePlat().gamePlatEvent.Add(PlatHandlerOf(this));
    GameSDK::Net().netMsgEvent.Add(NetWork::MsgEvent::Handler::Bind(this, &BaseModule::OnNetMessage));
}

BaseModule::~BaseModule() {
    // Modules live for the run; only a test's reset removes them.
    if (BaseGamePlat* plat = GameSDK::GamePlatIfCreated()) plat->gamePlatEvent.Remove(PlatHandlerOf(this));
    GameSDK::Net().netMsgEvent.Remove(NetWork::MsgEvent::Handler::Bind(this, &BaseModule::OnNetMessage));
}

void BaseModule::OnNetMessage(int cmdId, const NetWork::Bytes& bytes, int fromCmdId) {
    OnNetMsgEvent(cmdId, bytes, fromCmdId);
}

void BaseModule::OnPEventBack(const std::string& methonName, int code, const std::string& data) {
    if (methonName == "action") {
        const nlohmann::json eventData = nlohmann::json::parse(data, nullptr, false);
        // Text that fails to parse, and valid JSON such as an array or number, reaches the handler
        // as null.
        OnPlatEventActionBack(code, eventData.is_object() ? eventData : nlohmann::json());
    } else if (methonName == "login") {
        OnPlatEventLoginBack(code, data);
    } else if (methonName == "pay") {
        OnPlatEventZfBack(code, data);
    } else {
        Debuger::LogDebug("不支持的平台方法 " + methonName);
    }
    // Runs for unsupported names too.
    OnPlatEventBack(methonName, code, data);
}

}  // namespace game
