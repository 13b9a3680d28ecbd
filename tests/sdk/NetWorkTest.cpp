/*
 * Drives the network object against a real local socket owned by the test. Received frames are put
 * in a queue, and connection events are handed over as calls; neither reaches a handler until
 * main-thread work runs, which FrameUntil imitates by running the handed-over calls and then
 * draining the queue. The handlers record what they hear as texts in one vector. NetWork is a
 * singleton, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "sdk/NetWork.h"
#include "sdk/TCPClict.h"
#include "sdk/proto/common.pb.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/sdk/SocketPeer.h"

namespace game {
namespace {

using net::Bytes;
using SDK::Scripts::Utils::Common;

/// The network object connected to a peer of the test; its events recorded.
class NetWorkTest : public test::SdkTest {
protected:
    NetWork& net = NetWork::GetInstance();
    test::SocketPeer peer;
    std::vector<std::string> heard;
    // Handlers are members because TearDown must pass the same ones to Remove. They capture this,
    // so leaving them on the singleton would let it call into a destroyed fixture.
    const NetWork::MsgEvent::Handler onMsg{[this](int cmd, const Bytes& bytes, int from) {
        heard.push_back(std::to_string(cmd) + " " + std::to_string(bytes.size()) + " " + std::to_string(from));
    }};
    const NetWork::ConnectEvent::Handler onConnect{[this](bool ok) { heard.push_back(ok ? "connected" : "failed"); }};
    const NetWork::DisConnectEvent::Handler onDis{[this] { heard.push_back("disconnected"); }};

    void SetUp() override {
        test::SdkTest::SetUp();
        net.ResetForTests();
        net.netMsgEvent.Add(onMsg);
        net.connectEvent.Add(onConnect);
        net.disConnectEvent.Add(onDis);
    }
    void TearDown() override {
        net.netMsgEvent.Remove(onMsg);
        net.connectEvent.Remove(onConnect);
        net.disConnectEvent.Remove(onDis);
        net.ResetForTests();
        test::SdkTest::TearDown();
    }
    // Main-thread work of a frame: the handed-over calls and the drain.
    bool FrameUntil(const std::function<bool()>& done) {
        return test::WaitUntil([&] {
            Common::SendMessageByMainThread();
            net.RecvMessage();
            return done();
        });
    }
    // Expects an empty record on entry, since the wait ends as soon as something is heard, and
    // leaves it empty for the caller. A failed assertion here leaves just this helper, not the
    // calling test.
    void Connect(test::SocketPeer& to) {
        net.ConnectServer("127.0.0.1", to.Port());
        to.Accept();
        ASSERT_TRUE(FrameUntil([&] { return !heard.empty(); }));
        ASSERT_EQ(heard.back(), "connected");
        heard.clear();
    }
};

TEST_F(NetWorkTest, ErrorFramesAndAnswersReachTheModulesOnTheMainThread) {
    engine::LogCapture log;
    Connect(peer);
    Bytes both = test::ServerFrame(100, {1, 2}, net::MsgType::MSG_TYPE_ERROR);
    const Bytes answer = test::ServerFrame(101, {1, 2, 3});
    // Both frames go out in one write, so the receiver has to split them by their length fields.
    both.insert(both.end(), answer.begin(), answer.end());
    peer.Write(both);
    ASSERT_TRUE(test::WaitUntil([&] { return net.QueuedCount() == 2; }));
    // Two messages are queued and none has been delivered, so receiving alone does not call
    // handlers.
    EXPECT_TRUE(heard.empty());
    net.RecvMessage();
    // An error frame is delivered as command 0 with the failed command in the last argument, here
    // 100. A normal answer keeps its command and has 0 there.
    EXPECT_EQ(heard, (std::vector<std::string>{"0 2 100", "101 3 0"}));
    EXPECT_TRUE(log.Contains("network -> onerror ,cmdId : 100"));
}

TEST_F(NetWorkTest, PausedMessagesWaitForResumeInArrivalOrder) {
    Connect(peer);
    net.Pause();
    peer.Write(test::ServerFrame(1, {}));
    peer.Write(test::ServerFrame(2, {}));
    ASSERT_TRUE(test::WaitUntil([&] { return net.QueuedCount() == 2; }));
    // Draining while paused delivers nothing and keeps the messages for the drain after Resume.
    net.RecvMessage();
    EXPECT_TRUE(heard.empty());
    net.Resume();
    net.RecvMessage();
    EXPECT_EQ(heard, (std::vector<std::string>{"1 0 0", "2 0 0"}));
}

TEST_F(NetWorkTest, ADropStopsDeliveryAndReportsTheDisconnect) {
    Connect(peer);
    Bytes bad = test::ServerFrame(1, {});
    // A length of 8 is below the 16-byte header, so the next frame boundary cannot be found and
    // the connection is dropped instead of the message being delivered.
    bad[3] = 8;
    peer.Write(bad);
    ASSERT_TRUE(FrameUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<std::string>{"disconnected"});
    EXPECT_FALSE(net.IsRun());
}

TEST_F(NetWorkTest, SendsCarryTheRouteAndASecondAddressIsConnected) {
    Connect(peer);
    tavelon::ErrorMes body;
    body.set_errorcode(-1);
    net.SendMsg(100, body, 0);
    const Bytes head = peer.Read(16);
    // Protobuf writes a negative int32 as a ten-byte varint; with the one-byte tag 0x08 for field
    // 1 that makes a body of 11 bytes.
    EXPECT_EQ(head[3], 16 + 11);
    EXPECT_EQ(peer.Read(11).front(), 0x08);

    test::SocketPeer other;
    Connect(other);
    EXPECT_EQ(net.TCP()->Port(), other.Port());
    net.Close();
    // Connect cleared the record and no frame has run since, so this single entry comes from Close
    // itself.
    EXPECT_EQ(heard, std::vector<std::string>{"disconnected"});
    EXPECT_FALSE(net.IsRun());
}

TEST_F(NetWorkTest, ConnectToAnEmptyAddressFailsOnce) {
    engine::LogCapture log;
    net.ConnectServer("", 0);
    ASSERT_TRUE(FrameUntil([&] { return !heard.empty(); }));
    // Runs the handed-over calls once more, so a second failure report would show up in the
    // comparison.
    Common::SendMessageByMainThread();
    EXPECT_EQ(heard, std::vector<std::string>{"failed"});
    EXPECT_TRUE(log.Contains("udsocket -> warning : ip is null"));
}

}  // namespace
}  // namespace game
