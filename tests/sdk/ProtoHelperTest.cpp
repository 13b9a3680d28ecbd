/*
 * Holds ProtoHelper to exact wire bytes: small messages are serialized and compared byte by byte,
 * and hand-written bytes are decoded back. The expected bytes are tags (field number shifted left
 * by three, or'ed with the wire type) followed by values, so a change in which fields get written
 * shows at once. One test walks the descriptors of the whole message set instead, so an added,
 * dropped or relabelled field changes its totals.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <algorithm>

#include "sdk/ProtoHelper.h"
#include "sdk/proto/common.pb.h"
#include "sdk/proto/gamecfg.pb.h"
#include "sdk/proto/match.pb.h"
#include "sdk/proto/table.pb.h"

namespace game::net {
namespace {

using google::protobuf::FieldDescriptor;

TEST(ProtoHelperTest, MessageSetTotals) {
    int messages = 0;
    int fields = 0;
    int required = 0;
    int optional = 0;
    int repeated = 0;
    for (const auto* file : ProtoHelper::MessageSet()) {
        EXPECT_EQ(file->package(), "tavelon");
        // This counts top-level messages; types nested inside another message are not part of the
        // totals.
        for (int m = 0; m < file->message_type_count(); ++m) {
            const auto* msg = file->message_type(m);
            ++messages;
            for (int f = 0; f < msg->field_count(); ++f) {
                ++fields;
                const auto label = msg->field(f)->label();
                required += label == FieldDescriptor::LABEL_REQUIRED;
                optional += label == FieldDescriptor::LABEL_OPTIONAL;
                repeated += label == FieldDescriptor::LABEL_REPEATED;
            }
        }
    }
    EXPECT_EQ(messages, 174);
    EXPECT_EQ(fields, 859);
    EXPECT_EQ(required, 459);
    EXPECT_EQ(optional, 301);
    EXPECT_EQ(repeated, 99);
}

TEST(ProtoHelperTest, OptionalAtItsDefaultIsLeftOutRequiredNumberAlwaysWritten) {
    tavelon::Req_GetUserInfo get;
    get.set_userid(-1);
    EXPECT_TRUE(ProtoHelper::Serialize(get).empty());
    get.set_userid(0);
    // Zero differs from the default of -1, so it is written: tag 0x08 is field 1 as a varint, then
    // the value.
    EXPECT_EQ(ProtoHelper::Serialize(get), (Bytes{0x08, 0x00}));

    tavelon::ErrorMes error;
    error.set_errorcode(-1);
    // A negative number is sign-extended to 64 bits, so ten varint bytes follow the tag.
    const Bytes ten = {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    EXPECT_EQ(ProtoHelper::Serialize(error), ten);

    // Required number never set: still written; required text without a value: not.
    tavelon::Ans_Login login;
    login.set_isgameing(0);
    EXPECT_EQ(ProtoHelper::Serialize(login), (Bytes{0x08, 0x00, 0x18, 0x00}));
    const auto back = ProtoHelper::Deserialize<tavelon::Ans_Login>(Bytes{0x08, 0x00, 0x18, 0x00});
    EXPECT_FALSE(back.has_retmsg());
    EXPECT_EQ(back.isgameing(), 0);

    tavelon::Req_Login req;
    req.set_lang("zh_CN");
    req.set_imei("0");
    auto written = ProtoHelper::Deserialize<tavelon::Req_Login>(ProtoHelper::Serialize(req));
    EXPECT_FALSE(written.has_lang());
    EXPECT_FALSE(written.has_imei());
    req.set_lang("");
    written = ProtoHelper::Deserialize<tavelon::Req_Login>(ProtoHelper::Serialize(req));
    EXPECT_TRUE(written.has_lang());
    EXPECT_EQ(written.lang(), "");
}

TEST(ProtoHelperTest, NestedRepeatedAndFloatFollowTheRules) {
    tavelon::Ans_TablePlayerInfo player;
    player.set_seatid(3);
    player.set_userid(9);
    player.set_win(-999999999);
    EXPECT_EQ(ProtoHelper::Serialize(player), (Bytes{0x08, 0x03, 0x10, 0x09}));
    const auto decoded = ProtoHelper::Deserialize<tavelon::Ans_TablePlayerInfo>(Bytes{0x08, 0x03});
    // A field missing from the input reads as its schema default, not as zero.
    EXPECT_EQ(decoded.win(), -999999999);

    tavelon::Req_Pro_Chat chat;
    chat.add_pubtouserid(1);
    chat.add_pubtouserid(2);
    const Bytes chatBytes = ProtoHelper::Serialize(chat);
    // 5 << 3 is the varint tag of field 5. Seeing it twice means one tag per element; a packed
    // list would have a single tag of wire type 2.
    EXPECT_EQ(std::count(chatBytes.begin(), chatBytes.end(), std::uint8_t{5 << 3}), 2);

    tavelon::Ans_GameStartToNotify start;
    const Bytes startBytes = ProtoHelper::Serialize(start);
    EXPECT_NE(std::find(startBytes.begin(), startBytes.end(), std::uint8_t{2 << 3 | 5}), startBytes.end());
}

TEST(ProtoHelperTest, UnknownFieldsAreKeptAndWrittenAfterTheKnown) {
    // Field 99 as a varint has the tag 99 * 8 = 792, which takes two bytes: 792 % 128 + 128 =
    // 0x98, then 792 / 128 = 6.
    const Bytes input = {0x98, 0x06, 0x05, 0x08, 0x04};  // field 99 = 5, then field 1 = 4
    const auto msg = ProtoHelper::Deserialize<tavelon::Req_GetUserInfo>(input);
    EXPECT_EQ(msg.userid(), 4);
    EXPECT_EQ(ProtoHelper::Serialize(msg), (Bytes{0x08, 0x04, 0x98, 0x06, 0x05}));
}

TEST(ProtoHelperTest, ABodyThatDoesNotDecodeThrows) {
    // Tag 0x0A announces a length-delimited field 1 of five bytes, but one byte follows.
    EXPECT_THROW(ProtoHelper::Deserialize<tavelon::ErrorMes>(Bytes{0x0A, 0x05, 0x01}), ProtoDecodeError);
}

}  // namespace
}  // namespace game::net
