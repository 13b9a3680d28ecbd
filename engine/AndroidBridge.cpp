/*
 * Keeps one process-wide record of native calls, their prepared answers and the messages waiting
 * for scene objects. Invoke logs each call and answers it at once from that state. Messages go the
 * other way: PostMessage stores them under a lock, and the early-update hook takes the waiting
 * batch and hands each one to the receivers on the named object.
 */
#include "engine/AndroidBridge.h"

#include <mutex>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct Posted {
    std::string objectName;
    std::string method;
    std::string message;
};

// The lock covers posted alone; the other members are used without it, so those calls must not run
// on several threads at once.
struct BridgeState {
    std::vector<AndroidBridge::Call> calls;
    std::map<std::string, AndroidBridge::Answer> answers;
    std::map<std::string, std::deque<std::string>> queued;
    // Posted messages come from any thread.
    std::mutex postLock;
    std::deque<Posted> posted;
};

BridgeState& State() {
    static BridgeState state;
    // The static initialiser registers the hooks once, on the first use of the bridge.
    static const bool hooked = [] {
        Player::AddResetHook([] { AndroidBridge::Reset(); });
        Player::AddHook(Player::Phase::EarlyUpdate, [] { AndroidBridge::DeliverPosted(); });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

std::string AndroidBridge::Invoke(const std::string& method, std::vector<std::string> args) {
    BridgeState& s = State();
    s.calls.push_back({method, args});
    // Queued answers go first, in order: with "a" and "b" queued and a set answer giving "c",
    // three calls return a, b, c.
    if (auto queued = s.queued.find(method); queued != s.queued.end() && !queued->second.empty()) {
        std::string answer = std::move(queued->second.front());
        queued->second.pop_front();
        return answer;
    }
    auto it = s.answers.find(method);
    // An empty function counts as no answer, since calling it would throw.
    if (it == s.answers.end() || !it->second) return {};
    return it->second(args);
}

void AndroidBridge::SetAnswer(const std::string& method, Answer answer) {
    State().answers[method] = std::move(answer);
}

void AndroidBridge::QueueAnswer(const std::string& method, std::string answer) {
    State().queued[method].push_back(std::move(answer));
}

const std::vector<AndroidBridge::Call>& AndroidBridge::Calls() {
    return State().calls;
}

void AndroidBridge::ClearCalls() {
    State().calls.clear();
}

void AndroidBridge::Reset() {
    BridgeState& s = State();
    s.calls.clear();
    s.answers.clear();
    s.queued.clear();
    std::lock_guard lock(s.postLock);
    s.posted.clear();
}

void AndroidBridge::PostMessage(std::string objectName, std::string method, std::string message) {
    BridgeState& s = State();
    std::lock_guard lock(s.postLock);
    s.posted.push_back({std::move(objectName), std::move(method), std::move(message)});
}

void AndroidBridge::DeliverPosted() {
    BridgeState& s = State();
    // Only what was posted before this frame; a delivery may post again.
    std::deque<Posted> batch;
    {
        // The lock is released before delivery because a receiver may call PostMessage, which
        // takes the same non-recursive mutex.
        std::lock_guard lock(s.postLock);
        batch.swap(s.posted);
    }
    for (const Posted& p : batch) DeliverMessage(p.objectName, p.method, p.message);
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
        // Set before the call, so a receiver that throws still counts as having taken the message,
        // and the remaining components still get it.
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
