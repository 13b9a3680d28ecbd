#include "engine/AndroidBridge.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct BridgeState {
    std::vector<AndroidBridge::Call> calls;
    std::map<std::string, AndroidBridge::Answer> answers;
};

BridgeState& State() {
    static BridgeState state;
    static const bool hooked = [] {
        Player::AddResetHook([] { AndroidBridge::Reset(); });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

std::string AndroidBridge::Invoke(const std::string& method, std::vector<std::string> args) {
    BridgeState& s = State();
    s.calls.push_back({method, args});
    auto it = s.answers.find(method);
    if (it == s.answers.end() || !it->second) return {};
    return it->second(args);
}

void AndroidBridge::SetAnswer(const std::string& method, Answer answer) { State().answers[method] = std::move(answer); }

const std::vector<AndroidBridge::Call>& AndroidBridge::Calls() { return State().calls; }

void AndroidBridge::ClearCalls() { State().calls.clear(); }

void AndroidBridge::Reset() {
    BridgeState& s = State();
    s.calls.clear();
    s.answers.clear();
}

bool AndroidBridge::DeliverMessage(const std::string& objectName, const std::string& method,
                                   const std::string& message) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Debug::LogWarning("native message " + method + " for '" + objectName + "': no such active object");
        return false;
    }
    bool taken = false;
    for (const auto& c : target->Components()) {
        auto* receiver = dynamic_cast<NativeMessageReceiver*>(c.get());
        if (!receiver) continue;
        taken = true;
        try {
            receiver->OnNativeMessage(method, message);
        } catch (const std::exception& e) {
            Debug::LogException("native message " + method + " failed: " + e.what());
        }
    }
    return taken;
}

}  // namespace engine
