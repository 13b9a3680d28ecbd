/*
 * Checks the binary framing of socket messages: a 16-byte header with big-endian fields, followed
 * by the body. The length field counts header and body together. Writing refuses a length that
 * cannot hold the body. Reading distinguishes a frame that is not complete yet, with ret 1, from a
 * stream that cannot be continued, with ret -1, and the return value tells whether a message was
 * read.
 */
#include <gtest/gtest.h>

#include <climits>

#include "sdk/NetMsg.h"
#include "tests/sdk/SdkFixture.h"

namespace game::net {
namespace {

class NetMsgTest : public test::SdkTest {};

// The caller passes the total length itself, so a two-byte body needs 18. EXPECT is used because a
// gtest assertion cannot return from a function that yields a value.
Bytes Frame(std::int32_t len, std::int32_t cmd, std::uint8_t type = MsgType::MSG_TYPE_RSP, Bytes body = {}) {
    NetMsg msg;
    msg.msgHead.mLen = len;
    msg.msgHead.mType = type;
    msg.msgHead.mOption = ProtoColType::PROTO;
    msg.msgHead.mCmd = cmd;
    msg.msgHead.mSeq = 7 << 8;
    msg.msgBody = std::move(body);
    Bytes out;
    EXPECT_TRUE(msg.ObjectToBytes(out));
    return out;
}

TEST_F(NetMsgTest, FrameHeaderGoldenBytes) {
    const Bytes frame = Frame(26, 100, MsgType::MSG_TYPE_REQ, Bytes(10, 0xAB));
    const Bytes head(frame.begin(), frame.begin() + 16);
    // Length 26 is 0x1A in bytes 0 to 3, command 100 is 0x64 in bytes 8 to 11, and the sequence 7
    // << 8 fills the last four as 00 00 07 00, which shows the byte order.
    EXPECT_EQ(head,
              (Bytes{0x00, 0x00, 0x00, 0x1A, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x07, 0x00}));
    ASSERT_EQ(frame.size(), 26u);
    EXPECT_EQ(frame[16], 0xAB);
}

TEST_F(NetMsgTest, HeaderFieldsSurviveEveryValueOfTheirWidth) {
    for (int v : {INT16_MIN, -1, 0, 1, 255, 256, INT16_MAX}) {
        MsgHead head;
        head.mLen = 16;
        head.mReserve = static_cast<std::int16_t>(v);
        // Multiplying in 64 bits avoids signed overflow. For -32768 the product is -2147516416,
        // just below the 32-bit range, and it is stored as 2147450880.
        head.mCmd = static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 65537);  // wraps into the field
        head.mSeq = -v;
        Bytes bytes(16);
        ASSERT_TRUE(head.encodeHead(bytes));
        MsgHead back;
        ASSERT_TRUE(back.decodeHead(bytes));
        EXPECT_EQ(back.mReserve, head.mReserve);
        EXPECT_EQ(back.mCmd, head.mCmd);
        EXPECT_EQ(back.mSeq, head.mSeq);
    }
    ProxyMsg proxy;
    proxy.mLen = 48;
    proxy.serverid = -5;
    proxy.mCmd = 200;
    // Four different bytes, so a lost or misplaced one would change the value.
    proxy.mSeq = 0x01020304;
    Bytes bytes(16);
    ASSERT_TRUE(proxy.encodeHead(bytes));
    EXPECT_EQ(bytes[11], 200);
    ProxyMsg back;
    ASSERT_TRUE(back.decodeHead(bytes));
    EXPECT_EQ(back.serverid, -5);
    EXPECT_EQ(back.mSeq, 0x01020304);
}

TEST_F(NetMsgTest, SpliteHeadMsgPastTheEndLogsAndKeepsTheIndex) {
    engine::LogCapture log;
    const Bytes bytes(16, 0);
    // Four bytes from index 14 would end at 18, past the 16 available, so the write is refused and
    // the index stays put.
    std::size_t index = 14;
    Bytes cut;
    EXPECT_FALSE(BaseMsg::SpliteHeadMsg(std::int32_t{9}, bytes, index, cut));
    EXPECT_EQ(index, 14u);
    EXPECT_TRUE(log.Contains("SpliteHeadMsg startIndex = 14 , length =4 , bytes.Length = 16,con = 9"));
}

struct ReadCase {
    const char* name;
    Bytes bytes;
    int len;
    bool ok;
    // 1 with a failed read means more bytes are needed; -1 means the stream is broken.
    int ret;
    std::size_t offset;
};

TEST_F(NetMsgTest, ReadingFramesTable) {
    // The frames take 18 and 16 bytes, 34 together; the first read must stop at offset 18 so that
    // the next one starts on a header.
    Bytes two = Frame(18, 5, MsgType::MSG_TYPE_RSP, {1, 2});
    const Bytes second = Frame(16, 6);
    two.insert(two.end(), second.begin(), second.end());
    const Bytes whole = Frame(20, 1, MsgType::MSG_TYPE_RSP, {1, 2, 3, 4});
    const ReadCase cases[] = {
        {"header only", Frame(16, 1), 16, true, 1, 16},
        {"two frames, first read", two, 34, true, 1, 18},
        {"15 bytes", Bytes(whole.begin(), whole.begin() + 15), 15, false, 1, 0},
        {"body missing", Bytes(whole.begin(), whole.begin() + 18), 18, false, 1, 16},
        {"length below header", Frame(16, 1), 16, false, -1, 16},
        {"claimed len past the array", Frame(16, 1), 4000, true, 1, 16},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.bytes;
        // Byte 3 is the low byte of the length, so this turns 16 into 8, less than the header
        // itself.
        if (std::string(c.name) == "length below header") bytes[3] = 8;
        NetMsg msg;
        std::size_t offset = 0;
        int ret = 0;
        EXPECT_EQ(msg.BytesToObject(false, bytes, offset, c.len, ret), c.ok);
        EXPECT_EQ(ret, c.ret);
        // The offset is compared after successful reads alone; in the failing rows that column has
        // no effect.
        if (c.ok) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST_F(NetMsgTest, NegativeLengthLogsTheHeaderAndBreaksTheStream) {
    engine::LogCapture log;
    Bytes bytes = Frame(16, 100);
    // The length becomes 0xFF000010, which is -16777200 as a signed 32-bit number.
    bytes[0] = 0xFF;
    NetMsg msg;
    std::size_t offset = 0;
    int ret = 0;
    EXPECT_FALSE(msg.BytesToObject(false, bytes, offset, 16, ret));
    EXPECT_EQ(ret, -1);
    EXPECT_TRUE(log.Contains("len=-16777200,mType=2,mOption=2,mReserve=0,mCmd=100,mSeq=1792"));
}

TEST_F(NetMsgTest, WriteRefusesALengthThatCannotHoldTheBody) {
    engine::LogCapture log;
    NetMsg msg;
    // 17 leaves room for one byte after the header, but the body has ten.
    msg.msgHead.mLen = 17;
    msg.msgBody = Bytes(10, 0);
    Bytes out;
    EXPECT_FALSE(msg.ObjectToBytes(out));
    EXPECT_TRUE(log.Contains("head msg copy error"));
}

}  // namespace
}  // namespace game::net
