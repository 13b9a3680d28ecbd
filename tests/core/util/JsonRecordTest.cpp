/*
 * Checks how records are written to and read from JSON when each type lists its members in a
 * static JsonFields function. A visitor is handed the names and fields in order, so that one list
 * settles both the output order and what a read looks for. Reads run under a strict or a loose
 * policy and report the path of the field that failed. The last tests cover the parser beneath:
 * key order, repeated keys and the nesting limit.
 */
#include "core/util/JsonRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::JsonReadResult;
using game::JsonRecord;
using Policy = JsonRecord::Policy;

// Appears in JSON as its number, so B is written and read as 1.
enum class Kind : int { A = 0, B = 1 };

// The least an int-keyed map needs: ordered entries and Set.
template <class V>
struct TinyMap {
    using Entry = std::pair<int, V>;
    // Kept in insertion order, which is why key 12 is written before -4 in the test below.
    std::vector<Entry> entries;
    // Replaces the value of a known key in place, so a key repeated in the text ends up as one
    // entry with the last value, at its first position.
    void Set(int key, V value) {
        for (Entry& e : entries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        entries.emplace_back(key, std::move(value));
    }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
};

struct Inner {
    int n = 0;
    std::string s;

    // Self may be const or not, so the same member list can serve both writing and reading.
    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("n", r.n);
        v("s", r.s);
    }
};

// Holds one member of each supported kind. Several defaults are deliberately not empty or zero, so
// that a test can tell a kept default from a value that was read.
struct Outer {
    int i = 1;
    std::int64_t big = 0;
    bool b = false;
    double d = 0.5;
    std::string t = "t";
    std::optional<std::string> o;
    Kind k = Kind::A;
    // The 7 makes it visible whether a read adds to the list or replaces it.
    std::vector<int> list{7};
    std::vector<int> pair{0, 0};
    std::vector<Inner> inners;
    TinyMap<Inner> byId;

    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("i", r.i);
        v("big", r.big);
        v("b", r.b);
        v("d", r.d);
        v("t", r.t);
        v("o", r.o);
        v("k", r.k);
        v("list", r.list);
        // Marks a list whose default has a fixed length. Without Replace, a strict read of [3,4]
        // would give 0, 0, 3, 4.
        v("pair", r.pair, JsonRecord::Fill::Replace);
        v("inners", r.inners);
        v("byId", r.byId);
    }
};

TEST(JsonRecordTest, WritesMembersInListOrderCompactly) {
    Outer r;
    r.o = "ü";
    r.k = Kind::B;
    r.inners = {{2, "x"}};
    r.byId.Set(12, {3, "y"});
    r.byId.Set(-4, {});
    // A whole number in a double is still written with its decimal part, as 12.0.
    r.d = 12.0;
    EXPECT_EQ(JsonRecord::WriteText(r),
              R"({"i":1,"big":0,"b":false,"d":12.0,"t":"t","o":"ü","k":1,"list":[7],"pair":[0,0],)"
              R"("inners":[{"n":2,"s":"x"}],"byId":{"12":{"n":3,"s":"y"},"-4":{"n":0,"s":""}}})");
    Outer none;
    // An empty optional is written as null and not left out.
    EXPECT_NE(JsonRecord::WriteText(none).find(R"("o":null)"), std::string::npos);

    // A copy reads back what was written; a strict read fills the lists the
    // new record already holds unless the member says Replace.
    Outer copy = JsonRecord::Clone(r);
    EXPECT_EQ(copy.list, (std::vector<int>{7, 7}));
    // Puts right the one member that the clone doubled, so the remaining members can be compared
    // through their text.
    copy.list = r.list;
    EXPECT_EQ(JsonRecord::WriteText(copy), JsonRecord::WriteText(r));
}

TEST(JsonRecordTest, PoliciesConvertAndFailAsDocumented) {
    struct Case {
        Policy policy;
        const char* text;
        const char* field;  // null: the read succeeds
        std::function<bool(const Outer&)> check;
    };
    // Failure paths use dots for members and map keys and brackets for zero-based positions, as in
    // inners[1].n. Map keys must be plain integers, so " 12" and "+1" are refused and reported
    // exactly as spelled. 3000000000 fails because it exceeds the largest 32-bit int, 2147483647.
    // Loose reading cuts 2.5 down to 2 for an int, and turns null into an empty string but refuses
    // it for a number.
    const std::vector<Case> cases = {
        // strict: kinds must match; null keeps the default
        {Policy::Strict, R"({"i":5,"b":true,"t":"a","o":"z","k":1,"unknown":[1]})", nullptr,
         [](const Outer& r) { return r.i == 5 && r.b && r.t == "a" && r.o == "z" && r.k == Kind::B; }},
        {Policy::Strict, R"({"i":null,"t":null,"list":null})", nullptr,
         [](const Outer& r) { return r.i == 1 && r.t == "t" && r.list == std::vector<int>{7}; }},
        {Policy::Strict, R"({"list":[8,9],"pair":[3,4]})", nullptr,
         [](const Outer& r) {
             // The default 7 stays in front of the two values read, while pair, marked Replace,
             // loses its zeros.
             return r.list == std::vector<int>{7, 8, 9} && r.pair == std::vector<int>{3, 4};
         }},
        {Policy::Strict, R"({"byId":{"5":{"n":1},"5":{"n":2},"6":{}}})", nullptr,
         [](const Outer& r) { return r.byId.entries.size() == 2 && r.byId.entries[0].second.n == 2; }},
        {Policy::Strict, R"({"i":"5"})", "i", nullptr},
        {Policy::Strict, R"({"i":2.0})", "i", nullptr},
        {Policy::Strict, R"({"i":3000000000})", "i", nullptr},
        {Policy::Strict, R"({"b":1})", "b", nullptr},
        {Policy::Strict, R"({"t":5})", "t", nullptr},
        {Policy::Strict, R"({"list":[1,null]})", "list[1]", nullptr},
        {Policy::Strict, R"({"inners":[{"n":1},{"n":"x"}]})", "inners[1].n", nullptr},
        {Policy::Strict, R"({"byId":{"12":{"s":4}}})", "byId.12.s", nullptr},
        {Policy::Strict, R"({"byId":{" 12":{}}})", "byId. 12", nullptr},
        {Policy::Strict, R"({"byId":{"+1":{}}})", "byId.+1", nullptr},
        {Policy::Strict, R"({"byId":{"1":null}})", "byId.1", nullptr},
        // loose: today's conversions for player and platform texts
        {Policy::Loose, R"({"i":"5","big":1700000000123,"b":"TRUE","d":"2.5","t":42,"o":7})", nullptr,
         [](const Outer& r) {
             return r.i == 5 && r.big == 1700000000123 && r.b && r.d == 2.5 && r.t == "42" && r.o == "7";
         }},
        {Policy::Loose, R"({"i":2.5,"b":0,"t":null,"o":null,"list":null})", nullptr,
         [](const Outer& r) { return r.i == 2 && !r.b && r.t.empty() && !r.o && r.list == std::vector<int>{7}; }},
        {Policy::Loose, R"({"list":[1,"2",3.0]})", nullptr,
         [](const Outer& r) {
             // The default 7 is gone: a loose read replaces a list, where a strict one adds to it.
             return r.list == std::vector<int>{1, 2, 3};
         }},
        {Policy::Loose, R"({"i":null})", "i", nullptr},
        {Policy::Loose, R"({"i":"abc"})", "i", nullptr},
        {Policy::Loose, R"({"i":1e20})", "i", nullptr},
        {Policy::Loose, R"({"b":"maybe"})", "b", nullptr},
        {Policy::Loose, R"({"list":5})", "list", nullptr},
        {Policy::Loose, R"({"list":[1,"x"]})", "list[1]", nullptr},
        // a key given twice: strict reads both, loose only the last
        {Policy::Strict, R"({"i":"x","i":4})", "i", nullptr},
        {Policy::Loose, R"({"i":"x","b":1,"i":4})", nullptr, [](const Outer& r) { return r.i == 4 && r.b; }},
        // either: the whole text
        {Policy::Strict, "[1]", "", nullptr},
        {Policy::Loose, "{broken", "", nullptr},
        {Policy::Strict, "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh record for each case, since a read builds on what the record already holds.
        Outer r;
        const JsonReadResult read = JsonRecord::ReadText(c.text, r, c.policy);
        // Cases that expect a failure carry no check function, so check may be called only in this
        // branch.
        if (!c.field) {
            EXPECT_TRUE(read.ok()) << read.Message();
            EXPECT_TRUE(c.check(r));
        } else {
            EXPECT_FALSE(read.ok());
            // An empty path stands for the text as a whole, as when it is malformed or its top
            // level is not an object.
            EXPECT_EQ(read.field, c.field) << read.Message();
            EXPECT_FALSE(read.problem.empty());
        }
    }
}

TEST(JsonRecordTest, ParseKeepsTextOrderAndTextOfGivesShortForms) {
    JsonRecord::Json doc;
    ASSERT_TRUE(JsonRecord::Parse(R"({"b":1,"a":2,"b":3})", doc));
    // Repeated keys are kept as separate entries in text order. A sorted map with unique keys
    // would give two entries and begin with "a". Strict reading relies on this to look at both
    // values of a repeated key.
    ASSERT_EQ(doc.size(), 3u);
    EXPECT_EQ(doc.begin().key(), "b");
    const JsonReadResult bad = JsonRecord::Parse("{\"id\": 1", doc);
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.problem.find("not valid JSON"), std::string::npos);

    // A whole number loses its decimal part here, unlike in WriteText, where 12.0 stays 12.0. Null
    // becomes an empty text, and objects or arrays become compact JSON.
    EXPECT_EQ(JsonRecord::TextOf(JsonRecord::Json(12.0)), "12");
    EXPECT_EQ(JsonRecord::TextOf(JsonRecord::Json(0.1)), "0.1");
    EXPECT_EQ(JsonRecord::TextOf(JsonRecord::Json(nullptr)), "");
    EXPECT_EQ(JsonRecord::TextOf(JsonRecord::Json::parse(R"({"x":[1]})")), R"({"x":[1]})");
}

// Nesting is capped at kMaxDepth, arrays and objects alike; a very deep value
// followed by another key (the parent's members then grow) is refused, not a
// stack overflow.
TEST(JsonRecordTest, ParseRefusesTextsNestedDeeperThanTheCap) {
    // Builds matching brackets around nothing: depth 2 gives [[]]. The object version below nests
    // around a 1, so depth 2 gives {"a":{"a":1}}.
    const auto arrays = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto objects = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
        return text + "1" + std::string(depth, '}');
    };
    const std::size_t cap = JsonRecord::kMaxDepth;
    JsonRecord::Json doc;
    // Exactly the cap is still accepted; one level more is the first to be refused.
    EXPECT_TRUE(JsonRecord::Parse(arrays(cap), doc));
    EXPECT_TRUE(JsonRecord::Parse(objects(cap), doc));
    for (const std::string& text : {arrays(cap + 1), objects(cap + 1), "{\"x\":" + arrays(100000) + ",\"y\":1}",
                                    "{\"x\":" + objects(100000) + ",\"y\":1}"}) {
        const JsonReadResult read = JsonRecord::Parse(text, doc);
        EXPECT_FALSE(read.ok());
        // The message spells out 256, so changing kMaxDepth also means changing this expected
        // text.
        EXPECT_NE(read.problem.find("values nested deeper than 256 levels"), std::string::npos) << read.problem;
    }
}

}  // namespace
