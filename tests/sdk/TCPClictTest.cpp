/*
 * Runs TCPClict against a peer in the same process and checks how it cuts the byte stream into
 * frames, inflates bodies, gives up broken connections and writes its own frames. The client
 * reports through three events that run on pool threads and fill the fixture's fields under a
 * mutex. A test therefore waits for the expected count before it looks at the contents.
 * BufferedRecv tells how many received bytes are not yet part of a finished frame.
 */
#include <gtest/gtest.h>

#include "sdk/TCPClict.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/sdk/SocketPeer.h"

namespace game::net {
namespace {

/// A client on a peer of its own, recording its events (pool threads).
class TCPClictTest : public test::SdkTest {
protected:
    test::SocketPeer peer;
    std::mutex mutex;
    std::vector<bool> connects;
    std::vector<NetMsg> messages;
    int drops = 0;
    std::shared_ptr<TCPClict> client;

    // Runs f while holding the mutex and passes on its result, so f should return a copy and not a
    // reference into the guarded fields. The mutex is not recursive: f must not call Locked or
    // MessageCount.
    template <class F>
    decltype(auto) Locked(F f) {
        std::lock_guard guard(mutex);
        return f();
    }

    void SetUp() override {
        test::SdkTest::SetUp();
        client = std::make_shared<TCPClict>(
            "127.0.0.1", peer.Port(),
            TCPClict::Events{[this](bool ok) { Locked([&] { connects.push_back(ok); }); },
                             [this](NetMsg msg) { Locked([&] { messages.push_back(std::move(msg)); }); },
                             [this] { Locked([&] { ++drops; }); }});
    }
    void TearDown() override {
        // The client goes first, while the fields its events write to still exist.
        client.reset();
        test::SdkTest::TearDown();
    }
    // Connect only starts the attempt; Accept then blocks until the client has arrived. The result
    // comes on another thread, so it is waited for.
    void Connect() {
        client->Connect();
        peer.Accept();
        ASSERT_TRUE(test::WaitUntil([&] { return Locked([&] { return !connects.empty(); }); }));
        ASSERT_EQ(connects, std::vector<bool>{true});
    }
    std::size_t MessageCount() {
        return Locked([&] { return messages.size(); });
    }
    // Waits for a count of exactly one; if two drops are reported before the check sees the first,
    // it runs into the timeout and gives false.
    bool Dropped() {
        return test::WaitUntil([&] { return Locked([&] { return drops == 1; }); });
    }
};

TEST_F(TCPClictTest, TwoFramesInOneWriteArriveInOrder) {
    Connect();
    // The frames take 19 and 16 bytes with their headers, so one write brings 35 bytes that must
    // be cut after the 19th.
    Bytes both = test::ServerFrame(11, {1, 2, 3});
    const Bytes second = test::ServerFrame(12, {});
    both.insert(both.end(), second.begin(), second.end());
    peer.Write(both);
    ASSERT_TRUE(test::WaitUntil([&] { return MessageCount() == 2; }));
    EXPECT_EQ(messages[0].msgHead.mCmd, 11);
    EXPECT_EQ(messages[0].msgBody, (Bytes{1, 2, 3}));
    EXPECT_EQ(messages[1].msgHead.mCmd, 12);
    EXPECT_TRUE(messages[1].msgBody.empty());
    EXPECT_EQ(client->BufferedRecv(), 0);
}

TEST_F(TCPClictTest, ABurstLongerThanTheBufferIsCutAsItArrives) {
    Connect();
    Bytes burst;
    for (int i = 0; i < 1500; ++i) {
        const Bytes frame = test::ServerFrame(i, Bytes(64, static_cast<std::uint8_t>(i)));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    // The test means something only if the burst does not fit the buffer: 1500 frames of 80 bytes
    // make 120000 bytes.
    ASSERT_GT(burst.size(), static_cast<std::size_t>(MSGSIZE::MAX_RECV_BUF_SIZE));
    // Called directly on the test's thread, so the messages are there when it returns and no
    // waiting is needed.
    client->OnRecvMessage(burst.data(), burst.size());  // as one receive chunk would bring it
    ASSERT_EQ(MessageCount(), 1500u);
    EXPECT_EQ(messages[1499].msgHead.mCmd, 1499);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(client->BufferedRecv(), 0);
}

TEST_F(TCPClictTest, OneFrameSplitOverThreeWritesArrivesOnce) {
    Connect();
    const Bytes frame = test::ServerFrame(7, Bytes(40, 0x5A));
    // The frame has 56 bytes. The first piece ends inside the header, the second completes the
    // header alone, and the third brings the 40 bytes of body.
    const std::size_t cuts[] = {0, 9, 16, frame.size()};
    for (int i = 0; i < 3; ++i) {
        peer.Write(Bytes(frame.begin() + static_cast<long>(cuts[i]), frame.begin() + static_cast<long>(cuts[i + 1])));
        if (i < 2) {
            // Waiting until 9 and then 16 bytes are buffered keeps TCP from merging the pieces
            // into one read.
            ASSERT_TRUE(test::WaitUntil([&] { return client->BufferedRecv() == static_cast<int>(cuts[i + 1]); }));
            EXPECT_EQ(MessageCount(), 0u);
        }
    }
    ASSERT_TRUE(test::WaitUntil([&] { return MessageCount() == 1; }));
    EXPECT_EQ(messages[0].msgBody, Bytes(40, 0x5A));
    EXPECT_EQ(client->BufferedRecv(), 0);
}

TEST_F(TCPClictTest, GzipBodyArrivesInflated) {
    Connect();
    const Bytes body(5000, 0x42);
    // The header length counts the compressed bytes, while the message must hold the 5000 inflated
    // ones.
    peer.Write(test::ServerFrame(9, test::Gzip(body), 2, 2 | TCPClict::kGzipOption));
    ASSERT_TRUE(test::WaitUntil([&] { return MessageCount() == 1; }));
    EXPECT_EQ(messages[0].msgBody, body);
}

struct DropCase {
    const char* name;
    // Runs once the connection stands, with the peer of that row.
    std::function<void(test::SocketPeer&)> peerDoes;
    // Null where no particular log line is checked.
    const char* logged;
};

TEST_F(TCPClictTest, BrokenStreamsDropTheConnection) {
    const Bytes whole = test::ServerFrame(5, Bytes(100, 1));
    Bytes shortLength = test::ServerFrame(5, {});
    // The length is stored high byte first, so byte 3 is its lowest: 16 becomes 8, less than the
    // header itself.
    shortLength[3] = 8;
    Bytes truncated = test::Gzip(Bytes(3000, 7));
    // Only the gzip data is cut short. The frame around it has a correct length, so the failure
    // has to come from inflating.
    truncated.resize(truncated.size() / 2);
    Bytes huge = test::ServerFrame(5, Bytes(MSGSIZE::MAX_RECV_BUF_SIZE + 100, 3));
    const DropCase cases[] = {
        {"length below the header", [&](test::SocketPeer& p) { p.Write(shortLength); }, nullptr},
        {"truncated gzip", [&](test::SocketPeer& p) { p.Write(test::ServerFrame(5, truncated, 2, 6)); },
         "unzip error : "},
        {"frame larger than the buffer", [&](test::SocketPeer& p) { p.Write(huge); }, "tcp -> receive buffer full"},
        {"peer closes mid-frame",
         [&](test::SocketPeer& p) {
             p.Write(Bytes(whole.begin(), whole.begin() + 30));
             p.CloseClient();
         },
         nullptr},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A peer accepts one client, so each row gets a new one and OnInit points the same client
        // at it. This also shows that a dropped client can connect again.
        test::SocketPeer own;
        engine::LogCapture log;
        Locked([&] {
            connects.clear();
            messages.clear();
            drops = 0;
        });
        client->OnInit("127.0.0.1", own.Port());
        client->Connect();
        own.Accept();
        ASSERT_TRUE(test::WaitUntil([&] { return Locked([&] { return !connects.empty(); }); }));
        c.peerDoes(own);
        EXPECT_TRUE(Dropped());
        EXPECT_EQ(MessageCount(), 0u);
        EXPECT_FALSE(client->IsConnected());
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(TCPClictTest, SendWritesTheFrameAndTheSendBufferIsBounded) {
    EXPECT_EQ(client->SendMsg(100, 7 << 8, 2, Bytes(10, 0), 0), 0);  // no socket yet
    Connect();
    // The result counts the header too: 16 + 10 = 26, which is the 0x1A in the length field below.
    // Command 100 appears as 0x64, and 7 << 8 as 0x0700 in the last four bytes.
    EXPECT_EQ(client->SendMsg(100, 7 << 8, 2, Bytes(10, 0xEE), 0), 26);
    const Bytes head = peer.Read(16);
    EXPECT_EQ(head,
              (Bytes{0x00, 0x00, 0x00, 0x1A, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x07, 0x00}));
    EXPECT_EQ(peer.Read(10), Bytes(10, 0xEE));
    // The buffer takes exactly its full size and then refuses even one more byte with -1.
    EXPECT_EQ(client->CacheSendBuffer(Bytes(MSGSIZE::MAX_SEND_BUF_SIZE), MSGSIZE::MAX_SEND_BUF_SIZE),
              MSGSIZE::MAX_SEND_BUF_SIZE);
    EXPECT_EQ(client->CacheSendBuffer(Bytes(1), 1), -1);
    EXPECT_EQ(client->SendMsg(1, 0, 2, Bytes(MSGSIZE::MAX_SEND_BUF_SIZE), 0), -1);
}

TEST_F(TCPClictTest, ConnectFailuresAreReportedOnce) {
    engine::LogCapture log;
    client->OnInit("", 1);
    client->Connect();
    // This failure is reported before Connect returns, so the event can be read without waiting.
    EXPECT_EQ(connects, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("udsocket -> warning : ip is null"));

    int closedPort = 0;
    {
        // The peer picks a free port and gives it up at the end of the scope, which leaves a port
        // where nothing listens.
        test::SocketPeer gone;
        closedPort = gone.Port();
    }
    client->OnInit("127.0.0.1", closedPort);
    client->Connect();
    ASSERT_TRUE(test::WaitUntil([&] { return Locked([&] { return connects.size() == 2; }); }));
    EXPECT_EQ(connects, (std::vector<bool>{false, false}));
    EXPECT_FALSE(client->IsConnected());
    // A connection that never stood counts as a failed connect, not as a drop.
    EXPECT_EQ(drops, 0);
}

TEST(TCPClictUnZipTest, InflateLimitAndBrokenInput) {
    engine::LogCapture log;
    EXPECT_EQ(TCPClict::UnZip(test::Gzip(Bytes(100, 9))), Bytes(100, 9));
    EXPECT_FALSE(TCPClict::UnZip(Bytes{1, 2, 3, 4}));
    // One byte above the limit gives no result at all, rather than a shortened one.
    EXPECT_FALSE(TCPClict::UnZip(test::Gzip(Bytes(TCPClict::kMaxInflated + 1, 0))));
    EXPECT_FALSE(TCPClict::UnZip({}));
}

}  // namespace
}  // namespace game::net
