/*
 * Checks both directions of the Android bridge. Calls from the game are recorded and answered with
 * what the test has set up, and messages posted from other threads wait until a frame hands them
 * to the object with the given name.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AndroidBridge.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace {

// Records what the native layer sent it.
class Receiver : public engine::MonoBehaviour, public engine::NativeMessageReceiver {
public:
    std::vector<std::string> heard;
    void OnNativeMessage(const std::string& method, const std::string& message) override {
        heard.push_back(method + ":" + message);
    }
};

class AndroidBridgeTest : public test::EngineTest {};

TEST_F(AndroidBridgeTest, CallsAreRecordedAndAnsweredQueuedFirst) {
    // A standing answer, computed from the arguments. Queued answers are used up first, in order,
    // so "set c" appears once both are gone.
    engine::AndroidBridge::SetAnswer("action", [](const std::vector<std::string>& args) { return "set " + args[0]; });
    engine::AndroidBridge::QueueAnswer("action", "first");
    engine::AndroidBridge::QueueAnswer("action", "second");
    EXPECT_EQ(engine::AndroidBridge::Invoke("action", {"a"}), "first");
    // A method without an answer gives an empty string, and leaves the queue of "action"
    // untouched.
    EXPECT_EQ(engine::AndroidBridge::Invoke("login", {}), "");
    EXPECT_EQ(engine::AndroidBridge::Invoke("action", {"b"}), "second");
    EXPECT_EQ(engine::AndroidBridge::Invoke("action", {"c"}), "set c");
    ASSERT_EQ(engine::AndroidBridge::Calls().size(), 4u);
    EXPECT_EQ(engine::AndroidBridge::Calls()[1].method, "login");
}

TEST_F(AndroidBridgeTest, PostedMessagesArriveByNameOnTheMainThreadInTheNextFrame) {
    auto* receiver = engine::GameObject::Create("GameSDK")->AddComponent<Receiver>();
    std::vector<std::thread> natives;
    for (int i = 0; i < 4; ++i)
        natives.emplace_back([i] { engine::AndroidBridge::PostMessage("GameSDK", "OnCallBack", std::to_string(i)); });
    // The four threads may post in a different order on each run, so the checks below look at the
    // number of messages, not their sequence.
    for (auto& t : natives) t.join();
    // No object has this name: the message is dropped without an error.
    engine::AndroidBridge::PostMessage("Nobody", "OnCallBack", "lost");
    EXPECT_TRUE(receiver->heard.empty());
    Frames(1);
    EXPECT_EQ(receiver->heard.size(), 4u);
    // A second frame must not deliver the same messages again.
    Frames(1);
    EXPECT_EQ(receiver->heard.size(), 4u);
}

}  // namespace
