/*
 * Checks the table of message keys and the text form of a message record. A key's value is the
 * text it is dispatched under and equals its name, with one exception that scripts and C++ must
 * both use as it stands.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/events/BaseMsg.h"
#include "core/events/MsgKey.h"

using engine::lua::MakeValueArray;
using engine::lua::Value;
using game::BaseMsg;
using game::MsgKey;

namespace {

TEST(MsgKeyTest, EveryKeyHoldsItsOwnNameButTheUnzipResult) {
    const auto& all = MsgKey::All();
    EXPECT_EQ(all.size(), 55u);
    std::set<std::string_view> values;
    for (const MsgKey::Entry& entry : all) {
        values.insert(entry.value);
        if (entry.name == "OnUnzipResult") {
            EXPECT_EQ(entry.value, "OnCUnzipResult");
        } else {
            EXPECT_EQ(entry.value, entry.name);
        }
    }
    // The set drops duplicates, so equal sizes mean that no two keys share a value and so share
    // listeners.
    EXPECT_EQ(values.size(), all.size());
    EXPECT_STREQ(MsgKey::OnUnzipResult, "OnCUnzipResult");
    EXPECT_STREQ(MsgKey::MutilColorTurnOver, "MutilColorTurnOver");
    EXPECT_STREQ(MsgKey::RoundOver, "RoundOver");
}

// A null payload reads like an empty one, values are joined by commas without spaces, and an empty
// Value prints as nil.
TEST(BaseMsgTest, TextListsThePayload) {
    struct Case {
        engine::lua::ValueArray args;
        std::string text;
    };
    const Case cases[] = {
        {MakeValueArray(), "LuaFramework.BaseMsg: []"},
        {nullptr, "LuaFramework.BaseMsg: []"},
        {MakeValueArray({7}), "LuaFramework.BaseMsg: [7]"},
        {MakeValueArray({"down", 12, true, Value()}), "LuaFramework.BaseMsg: [down,12,true,nil]"},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseMsg(c.args).ToString(), c.text);
}

TEST(BaseMsgTest, KeepsTheArrayItIsGiven) {
    auto payload = MakeValueArray({1});
    BaseMsg msg(payload);
    // The record shares the caller's array; given null, it makes an array of its own, so args can
    // be used without a check.
    EXPECT_EQ(msg.args, payload);
    EXPECT_NE(BaseMsg(nullptr).args, nullptr);
}

}  // namespace
