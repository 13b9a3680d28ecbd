#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/LogCtrl.h"
#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::lua::MakeValueArray;
using engine::lua::Value;
using engine::lua::ValueArray;
using game::BaseMsg;
using game::MessageCenter;
using game::MsgListener;

namespace {

using Journal = std::vector<std::string>;

class MessageCenterTest : public ::testing::Test {
public:
    void SetUp() override { MessageCenter::ClearAll(); }
    void TearDown() override {
        MessageCenter::ClearAll();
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
    std::vector<const BaseMsg*> records;
    std::vector<MsgListener> listeners;
};

// A member-function listener: equal for the same object and method.
struct Receiver {
    int calls = 0;
    void OnEvent(BaseMsg&) { ++calls; }
};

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
    MessageCenter::Add("K", MsgListener::Bind(&receiver, &Receiver::OnEvent));
    EXPECT_TRUE(capture.Contains("K:1"));
    EXPECT_FALSE(capture.Contains("K:2"));
    MessageCenter::Dispatch("K");
    EXPECT_EQ(receiver.calls, 1);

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
    EXPECT_EQ(arrays[0], payload);
    EXPECT_EQ(arrays[1], payload);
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

    MessageCenter::Dispatch("K", "original");
    BaseMsg msg(MakeValueArray({"original"}));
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
        MessageCenter::ClearAll();
        journal.clear();
        listeners.clear();
        for (const char* label : {"A", "B", "C", "D"}) listeners.push_back(Note(label));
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
                           MessageCenter::Dispatch("Inner", 7);
                       }));
    MessageCenter::Add("Inner", Note("inner"));
    std::vector<std::string> observed;
    MessageCenter::SetDispatchObserver([&](const std::string& key, const ValueArray& payload) {
        observed.push_back(key + " " + MessageCenter::PayloadToJson(payload));
    });
    MessageCenter::Dispatch("Outer", "go");
    EXPECT_EQ(journal, (Journal{"outer-B", "inner", "outer-A"}));
    EXPECT_EQ(observed, (std::vector<std::string>{R"(Outer ["go"])", "Inner [7]"}));
}

TEST_F(MessageCenterTest, ClearForgetsTheKeyAndALaterAddStartsANewList) {
    MessageCenter::Add("K", Note("old"));
    MessageCenter::Clear("K");
    MessageCenter::Clear("unknown");
    LogCapture capture;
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
    game::LogCtrl::SetIsLog(true);
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_EQ(journal, (Journal{"A"}));
}

TEST_F(MessageCenterTest, ListenerFailureEndsTheWalkAndReachesTheDispatcher) {
    MessageCenter::Add("K", Note("A"));
    MessageCenter::Add("K", MsgListener([](BaseMsg&) { throw std::runtime_error("listener failed"); }));
    EXPECT_THROW(MessageCenter::Dispatch("K"), std::runtime_error);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageCenterTest, ObserverSeesEveryDispatchWithItsPayload) {
    std::vector<std::string> observed;
    MessageCenter::SetDispatchObserver([&](const std::string& key, const ValueArray& payload) {
        observed.push_back(key + " " + MessageCenter::PayloadToJson(payload));
    });
    MessageCenter::Dispatch("Nobody");
    MessageCenter::Dispatch("Null", ValueArray());
    BaseMsg msg(MakeValueArray({true}));
    MessageCenter::Dispatch("Record", msg);
    MessageCenter::SetDispatchObserver(nullptr);
    MessageCenter::Dispatch("After");
    EXPECT_EQ(observed, (std::vector<std::string>{"Nobody []", "Null []", "Record [true]"}));
}

class PayloadJsonTest : public test::EngineTest {};

TEST_F(PayloadJsonTest, RendersEachKindOfValue) {
    engine::GameObject* go = engine::GameObject::Create("obj");
    const std::string objectText = "\"Object#" + std::to_string(go->GetInstanceID()) + "\"";
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<Value> values;
        std::string json;
    };
    const std::vector<Case> cases = {
        {{}, "[]"},
        {{Value(), true, false}, "[null,true,false]"},
        {{42, -7, 0.5, 3.0}, "[42,-7,0.5,3]"},
        {{inf}, "[null]"},
        {{"down", 12}, R"(["down",12])"},
        {{"quote\" slash\\ line\n"}, R"(["quote\" slash\\ line\n"])"},
        {{std::string("bad \xff byte")}, "[\"bad \xEF\xBF\xBD byte\"]"},
        {{glm::vec3(0.1f, -2.0f, 0.0f)}, "[[0.1,-2,0]]"},
        {{glm::vec2(1.5f, 2.0f), glm::vec4(1, 2, 3, 4)}, "[[1.5,2],[1,2,3,4]]"},
        {{Value(go)}, "[" + objectText + "]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageCenter::PayloadToJson(MakeValueArray(c.values)), c.json);
    }
    EXPECT_EQ(MessageCenter::PayloadToJson(nullptr), "[]");

    ValueArray withObject = MakeValueArray({Value(go)});
    engine::DestroyImmediate(go);
    EXPECT_EQ(MessageCenter::PayloadToJson(withObject), "[null]");
}

}  // namespace
