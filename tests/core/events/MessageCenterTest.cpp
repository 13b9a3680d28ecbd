/*
 * Pins down how the static MessageCenter finds the listeners of a key and calls them. Dispatch
 * walks a key's list from the last added listener to the first, passing a record whose payload the
 * listeners can change. The tests cover key lookup, sharing of payloads and records, changes made
 * to a list while it is being walked, logging and the observer. Most listeners write a label to
 * the fixture's journal, so the order of calls can be compared as a list of texts.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "engine/Log.h"
#include "engine/lua/ValueJson.h"

using engine::LogCapture;
using engine::lua::MakeValueArray;
using engine::lua::Value;
using engine::lua::ValueArray;
using game::BaseMsg;
using game::MessageCenter;
using game::MsgListener;

namespace {

using Journal = std::vector<std::string>;

// The center's lists and its observer are static, so each test starts from an empty center and
// leaves none of its listeners behind. Listeners made here capture the fixture, which makes
// clearing them in TearDown necessary.
class MessageCenterTest : public ::testing::Test {
public:
    void SetUp() override { MessageCenter::ClearAll(); }
    void TearDown() override {
        MessageCenter::ClearAll();
        // Observers set by the tests capture local variables by reference, and these are gone once
        // the test body has ended.
        MessageCenter::SetDispatchObserver(nullptr);
    }

    /// A listener that notes `label` and the record it got.
    MsgListener Note(const std::string& label) {
        return MsgListener([this, label](BaseMsg& msg) {
            journal.push_back(label);
            records.push_back(&msg);
        });
    }

    Journal journal;
    // Addresses for comparison, not for reading: a record that Dispatch made itself need not exist
    // after the call.
    std::vector<const BaseMsg*> records;
    // Copies of the listeners given to Add. Remove matches by equality, so a test that wants to
    // remove a lambda listener has to keep a copy of it.
    std::vector<MsgListener> listeners;
};

// A member-function listener: equal for the same object and method.
struct Receiver {
    int calls = 0;
    void OnEvent(BaseMsg&) { ++calls; }
};

TEST_F(MessageCenterTest, AResolvedKeyReachesTheSameListenersAndOutlivesClearing) {
    // Resolved before the key has a listener. The handle stays tied to the text, not to a list
    // that exists at that moment.
    const MessageCenter::Key key = MessageCenter::Resolve("K");
    MessageCenter::Add("K", Note("A"));
    BaseMsg msg;
    MessageCenter::Dispatch(key, msg);
    MessageCenter::Dispatch(key, 1, "two");
    MessageCenter::Clear("K");
    // Nobody listens after Clear, so this adds nothing to the journal. The same handle finds B
    // further down, on the list made after ClearAll.
    MessageCenter::Dispatch(key);
    MessageCenter::ClearAll();
    MessageCenter::Add("K", Note("B"));
    MessageCenter::Dispatch(key, MakeValueArray());
    EXPECT_EQ(journal, (Journal{"A", "A", "B"}));
    // An empty key reaches nobody.
    MessageCenter::Dispatch(MessageCenter::Key(), msg);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(MessageCenterTest, StringKeysFindTheirListsWhateverTheTextsStorage) {
    // The same text from different storage, and different texts from one
    // buffer, each reach their own key.
    MessageCenter::Add("Alpha", Note("alpha"));
    MessageCenter::Add("Bravo", Note("bravo"));
    std::string buffer = "Alpha";
    MessageCenter::Dispatch(buffer);
    // Both texts have five letters and sit in the same string object, so a lookup that trusted
    // address and length would still find "Alpha".
    buffer = "Bravo";
    MessageCenter::Dispatch(buffer);
    MessageCenter::Dispatch(std::string("Alpha"));
    // Differs from "Alpha" in the last letter and has no listener, so the journal stays at three
    // entries.
    buffer = "Alphb";
    MessageCenter::Dispatch(buffer);
    EXPECT_EQ(journal, (Journal{"alpha", "bravo", "alpha"}));
}

TEST_F(MessageCenterTest, ManyKeysOfLikeTextsEachFindTheirOwnList) {
    // Texts that share their length and both ends, the empty text, one
    // letter, and enough keys that the table grows several times.
    std::vector<std::string> keys = {"", "a", "b", "ab", "ba", "abc", "abcd", "abce"};
    // "x" and "y" give keys of equal length that differ in one place; "xy" and "yx" hold the same
    // letters in another order.
    for (const std::string middle : {"x", "y", "xy", "yx"}) {
        keys.push_back("StartOf" + middle + "TheSameEnd");
        keys.push_back("SameStartOfAKeyThat" + middle + "EndsTheSameWayAsTheOthers");
    }
    for (int i = 0; i < 300; ++i) keys.push_back("Key" + std::to_string(i));
    for (const std::string& key : keys) MessageCenter::Add(key, Note(key));
    // Dispatches in the reverse of the order of adding, so the expected journal is the key list
    // read backwards.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) MessageCenter::Dispatch(*it);
    EXPECT_EQ(journal, Journal(keys.rbegin(), keys.rend()));
    journal.clear();
    // Near misses of existing keys: another last letter, another middle, one number past the last
    // key "Key299", and a small first letter.
    for (const std::string unknown : {"c", "abcf", "StartOfzTheSameEnd", "Key300", "key1"})
        MessageCenter::Dispatch(unknown);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageCenterTest, KeysThatDifferInOneByteAreApartAtEveryLength) {
    // For every length up to past the part a key's cell holds, the key and
    // each of its copies with one byte changed reach their own lists; the
    // changed byte walks every position.
    std::vector<std::string> keys;
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string base(length, 'k');
        // Each length adds the plain key and one changed copy per position: "k" and "q" for length
        // 1, and 41 keys for length 40.
        keys.push_back(base);
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = 'q';
            keys.push_back(other);
        }
    }
    for (const std::string& key : keys) MessageCenter::Add(key, Note(key));
    for (const std::string& key : keys) MessageCenter::Dispatch(key);
    // Equality of the whole lists shows that each dispatch reached exactly one listener, its own.
    EXPECT_EQ(journal, keys);
    journal.clear();
    // Texts with a byte no key has, at the end or in its place, reach nobody.
    for (std::size_t length = 1; length <= 40; ++length) {
        MessageCenter::Dispatch(std::string(length, 'k') + "z");
        MessageCenter::Dispatch(std::string(length - 1, 'k') + "z");
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageCenterTest, TheGamesKeysAndKeysAddedLaterKeepTheirLists) {
    // The game's own keys are in the table from the start; keys a script
    // adds later make it grow, and every key still finds its own list.
    std::vector<std::string> keys;
    // The check below needs distinct texts. A text listed twice would get two listeners, and each
    // of its two dispatches would call both.
    for (const game::MsgKey::Entry& entry : game::MsgKey::All()) keys.emplace_back(entry.value);
    for (int i = 0; i < 200; ++i) keys.push_back("ScriptEvent_" + std::to_string(i));
    for (const std::string& key : keys) MessageCenter::Add(key, Note(key));
    for (const std::string& key : keys) MessageCenter::Dispatch(key);
    EXPECT_EQ(journal, keys);
}

TEST_F(MessageCenterTest, APayloadKeptByAListenerIsNeverReused) {
    std::vector<ValueArray> kept;
    MessageCenter::Add("K", MsgListener([&](BaseMsg& msg) {
                           // Keeps a handle to the array itself, not a copy of its values.
                           if (kept.empty()) kept.push_back(msg.args);
                       }));
    MessageCenter::Dispatch("K", 1);
    // If Dispatch filled the kept array again, it would read 2 after this call and be empty after
    // the next one. It must still hold the 1 of the first dispatch.
    MessageCenter::Dispatch("K", 2);
    MessageCenter::Dispatch("K");
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0]->size(), 1u);
    EXPECT_EQ((*kept[0])[0].AsInt(), 1);
}

TEST_F(MessageCenterTest, LastAddedIsCalledFirst) {
    MessageCenter::Add("K", Note("A"));
    MessageCenter::Add("K", Note("B"));
    MessageCenter::Add("K", Note("C"));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(journal, (Journal{"C", "B", "A"}));
}

TEST_F(MessageCenterTest, ListenerAddedTwiceIsKeptOnceAndRemovedByEqualDelegate) {
    Receiver receiver;
    LogCapture capture;
    MessageCenter::Add("K", MsgListener::Bind(&receiver, &Receiver::OnEvent));
    // Bind builds a new delegate here, but it equals the first one, so the list stays at one entry
    // and the log does not reach "K:2".
    MessageCenter::Add("K", MsgListener::Bind(&receiver, &Receiver::OnEvent));
    EXPECT_TRUE(capture.Contains("K:1"));
    EXPECT_FALSE(capture.Contains("K:2"));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(receiver.calls, 1);

    // A third delegate, equal to the stored one, is enough to remove it; the caller need not keep
    // the original.
    MessageCenter::Remove("K", MsgListener::Bind(&receiver, &Receiver::OnEvent));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(receiver.calls, 1);
    // Unknown key or listener: nothing happens.
    MessageCenter::Remove("none", MsgListener::Bind(&receiver, &Receiver::OnEvent));
    MessageCenter::Remove("K", MsgListener::Bind(&receiver, &Receiver::OnEvent));
}

TEST_F(MessageCenterTest, PayloadDispatchGivesEachListenerANewRecordOverOneArray) {
    ValueArray payload = MakeValueArray({1});
    std::vector<ValueArray> arrays;
    MessageCenter::Add("K", MsgListener([&](BaseMsg& msg) {
                           arrays.push_back(msg.args);
                           records.push_back(&msg);
                       }));
    MessageCenter::Add("K", MsgListener([&](BaseMsg& msg) {
                           // Called first: its change is seen by the next listener.
                           msg.args->push_back(Value("added"));
                           arrays.push_back(msg.args);
                       }));
    MessageCenter::Dispatch("K", payload);
    ASSERT_EQ(arrays.size(), 2u);
    // Both listeners were given the caller's own array, not copies of it.
    EXPECT_EQ(arrays[0], payload);
    EXPECT_EQ(arrays[1], payload);
    // The value pushed by a listener also shows in the caller's payload: the 1 it started with and
    // "added".
    EXPECT_EQ(payload->size(), 2u);
    EXPECT_EQ((*payload)[1].AsText(), "added");
}

TEST_F(MessageCenterTest, RecordsAreNewPerListenerUnlessTheCallerGivesOne) {
    // A is called last and reports the record's payload; B, called first,
    // replaces its record's array.
    std::vector<std::string> seenByA;
    MessageCenter::Add("K", MsgListener([&](BaseMsg& msg) { seenByA.push_back(msg.ToString()); }));
    MessageCenter::Add("K", MsgListener([&](BaseMsg& msg) {
                           records.push_back(&msg);
                           msg.args = MakeValueArray({"replaced"});
                       }));

    // Each listener gets its own record here. B puts a new array into its record, and A's record
    // still points to the original.
    MessageCenter::Dispatch("K", "original");
    BaseMsg msg(MakeValueArray({"original"}));
    // The caller's record goes to both listeners, so the array B puts in is what A reads, and the
    // address B noted is that of msg.
    MessageCenter::Dispatch("K", msg);

    EXPECT_EQ(seenByA,
              (std::vector<std::string>{"LuaFramework.BaseMsg: [original]", "LuaFramework.BaseMsg: [replaced]"}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], &msg);
}

TEST_F(MessageCenterTest, ChangesToTheListDuringAWalk) {
    struct Case {
        const char* name;
        // Listeners A, B, C, D are added in order; B runs `during` when called.
        std::function<void(MessageCenterTest&)> during;
        Journal calls;
    };
    // The walk runs D, C, B, A, so a change made by B can only affect A. Remove takes effect at
    // once: A is skipped when removed, and B is not called again though it moves down a place.
    // Clear differs: the walk goes on over the old list and still calls A. An added listener waits
    // for the next dispatch.
    const std::vector<Case> cases = {
        {"B removes itself",
         [](MessageCenterTest& t) { MessageCenter::Remove("K", t.listeners[1]); },
         {"D", "C", "B", "A"}},
        {"B removes A", [](MessageCenterTest& t) { MessageCenter::Remove("K", t.listeners[0]); }, {"D", "C", "B"}},
        {"B adds E", [](MessageCenterTest& t) { MessageCenter::Add("K", t.Note("E")); }, {"D", "C", "B", "A"}},
        {"B clears the key", [](MessageCenterTest&) { MessageCenter::Clear("K"); }, {"D", "C", "B", "A"}},
        {"B clears every key", [](MessageCenterTest&) { MessageCenter::ClearAll(); }, {"D", "C", "B", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the case before left behind, such as the added E, so each case starts with
        // four listeners.
        MessageCenter::ClearAll();
        journal.clear();
        listeners.clear();
        for (const char* label : {"A", "B", "C", "D"}) listeners.push_back(Note(label));
        // Takes B's place before the listeners are added, so the copy in the list equals
        // listeners[1] and can be removed through it.
        listeners[1] = MsgListener([this, &c](BaseMsg&) {
            journal.push_back("B");
            c.during(*this);
        });
        for (const MsgListener& l : listeners) MessageCenter::Add("K", l);
        MessageCenter::Dispatch("K");
        EXPECT_EQ(journal, c.calls);
    }
}

TEST_F(MessageCenterTest, RemovalsThatOutrunTheWalkSkipThePositionsPastTheEnd) {
    // D removes itself, C and B: the walk neither reads past the end nor calls
    // anyone twice.
    listeners = {Note("A"), Note("B"), Note("C"), Note("D")};
    listeners[3] = MsgListener([this](BaseMsg&) {
        journal.push_back("D");
        // D stands at position 3. After the three removals just A is left at position 0, so
        // positions 2 and 1 no longer exist and the walk has to pass over them.
        MessageCenter::Remove("K", listeners[3]);
        MessageCenter::Remove("K", listeners[2]);
        MessageCenter::Remove("K", listeners[1]);
    });
    for (const MsgListener& l : listeners) MessageCenter::Add("K", l);
    MessageCenter::Dispatch("K");
    EXPECT_EQ(journal, (Journal{"D", "A"}));
}

TEST_F(MessageCenterTest, NestedDispatchesAreIndependentWalks) {
    MessageCenter::Add("Outer", Note("outer-A"));
    MessageCenter::Add("Outer", MsgListener([this](BaseMsg&) {
                           journal.push_back("outer-B");
                           // Runs the whole walk of "Inner" before returning, so "inner" lands
                           // between the two outer listeners.
                           MessageCenter::Dispatch("Inner", 7);
                       }));
    MessageCenter::Add("Inner", Note("inner"));
    std::vector<std::string> observed;
    // "Outer" is noted before "Inner", which shows that the observer is called before the
    // listeners of a dispatch.
    MessageCenter::SetDispatchObserver([&](const std::string& key, const ValueArray& payload) {
        observed.push_back(key + " " + engine::lua::ToJson(payload));
    });
    MessageCenter::Dispatch("Outer", "go");
    EXPECT_EQ(journal, (Journal{"outer-B", "inner", "outer-A"}));
    EXPECT_EQ(observed, (std::vector<std::string>{R"(Outer ["go"])", "Inner [7]"}));
}

TEST_F(MessageCenterTest, ListsClearedUnderNestedWalksFinishTheirWalks) {
    // A clears K, adds B and dispatches K again; B, in that inner walk, clears
    // K once more and adds C. Each walk finishes on the list it started on.
    MessageCenter::Add("K", MsgListener([this](BaseMsg&) {
                           journal.push_back("A");
                           // Clears the list this listener is being called from. The listener must
                           // stay alive until it returns, because it still uses its captured
                           // pointer below.
                           MessageCenter::Clear("K");
                           MessageCenter::Add("K", MsgListener([this](BaseMsg&) {
                                                  journal.push_back("B");
                                                  MessageCenter::Clear("K");
                                                  // C goes on a list made after the second Clear,
                                                  // which neither running walk is using, so it is not
                                                  // called yet.
                                                  MessageCenter::Add("K", Note("C"));
                                              }));
                           MessageCenter::Dispatch("K");
                           journal.push_back("A done");
                       }));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(journal, (Journal{"A", "B", "A done"}));
    // A and B went with their cleared lists, so this dispatch adds C alone.
    MessageCenter::Dispatch("K");
    EXPECT_EQ(journal, (Journal{"A", "B", "A done", "C"}));
}

TEST_F(MessageCenterTest, ClearForgetsTheKeyAndALaterAddStartsANewList) {
    MessageCenter::Add("K", Note("old"));
    MessageCenter::Clear("K");
    MessageCenter::Clear("unknown");
    // Starts after the first Add, so the "K:1" found below comes from the second one and shows the
    // count starting over.
    LogCapture capture;
    // Without listeners nothing is called, but the dispatch is still logged.
    MessageCenter::Dispatch("K");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(capture.Contains("触发事件: K"));

    MessageCenter::Add("K", Note("new"));
    EXPECT_TRUE(capture.Contains("K:1"));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(journal, (Journal{"new"}));

    MessageCenter::ClearAll();
    EXPECT_TRUE(capture.Contains(">>>>>>>>>>清空所有事件"));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(journal, (Journal{"new"}));
}

TEST_F(MessageCenterTest, LogLinesFollowTheSwitch) {
    LogCapture capture;
    game::LogCtrl::SetIsLog(false);
    MessageCenter::Add("Quiet", Note("A"));
    MessageCenter::Dispatch("Quiet");
    // The switch is static and this fixture does not restore it, so it is turned on again before
    // the test ends.
    game::LogCtrl::SetIsLog(true);
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_EQ(journal, (Journal{"A"}));
}

TEST_F(MessageCenterTest, ListenerFailureEndsTheWalkAndReachesTheDispatcher) {
    MessageCenter::Add("K", Note("A"));
    // Added last and so called first: the exception leaves Dispatch before A gets its turn.
    MessageCenter::Add("K", MsgListener([](BaseMsg&) { throw std::runtime_error("listener failed"); }));
    EXPECT_THROW(MessageCenter::Dispatch("K"), std::runtime_error);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageCenterTest, ObserverSeesEveryDispatchWithItsPayload) {
    std::vector<std::string> observed;
    MessageCenter::SetDispatchObserver([&](const std::string& key, const ValueArray& payload) {
        observed.push_back(key + " " + engine::lua::ToJson(payload));
    });
    MessageCenter::Dispatch("Nobody");
    // A null payload reaches the observer as an empty array, the same as a dispatch without
    // arguments. The key before this one has no listeners either and is still observed.
    MessageCenter::Dispatch("Null", ValueArray());
    BaseMsg msg(MakeValueArray({true}));
    MessageCenter::Dispatch("Record", msg);
    MessageCenter::SetDispatchObserver(nullptr);
    // The observer is gone by now, so this key must be missing from the list.
    MessageCenter::Dispatch("After");
    EXPECT_EQ(observed, (std::vector<std::string>{"Nobody []", "Null []", "Record [true]"}));
}

}  // namespace
