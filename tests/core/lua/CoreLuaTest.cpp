/*
 * Checks the Lua side of the core services: MessageCenter, BaseMsg, MsgKey, LogCtrl and GameConfig
 * as scripts see them. Each test registers the API in a Lua state of its own, runs script chunks
 * and compares the effect in C++, or the other way round. Run executes a chunk, Eval reads a Lua
 * expression back as text, and Recorder notes what a C++ listener on the same key received.
 * Listeners from both languages share the static MessageCenter, so it is cleared around each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/lua/CoreLua.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/lua/Logger.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogType;
using engine::lua::MakeValueArray;
using engine::lua::ValueArray;
using game::BaseMsg;
using game::MessageCenter;
using game::MsgListener;

namespace {

class CoreLuaTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        MessageCenter::ClearAll();
        game::LuaManager::RegisterApi(lua);
    }
    void TearDown() override {
        // Script listeners belong to the fixture's Lua state, so they leave the center before that
        // state is destroyed.
        MessageCenter::ClearAll();
        game::LogCtrl::SetIsLog(true);
        test::EngineTest::TearDown();
    }

    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    void Run(const std::string& code) { ASSERT_TRUE(lua.DoString(code)) << code; }

    /// The value of a Lua expression as text.
    std::string Eval(const std::string& expression) {
        // Wraps the expression in a global function because DoString reports just success.
        // tostring makes nil and numbers comparable too: a missing value reads "nil".
        Run("function __eval() return tostring(" + expression + ") end");
        engine::lua::CallResult result = lua.CallFunction("__eval");
        return result && !result.values.empty() ? result.values[0].AsText() : "<failed>";
    }

    /// A C++ listener that records each record's text.
    MsgListener Recorder() {
        return MsgListener([this](BaseMsg& msg) { seen.push_back(msg.ToString()); });
    }

    engine::lua::LuaState lua;
    std::vector<std::string> seen;
};

TEST_F(CoreLuaTest, LuaListenerAddedTwiceIsKeptOnceAndRemovedBySameFunction) {
    Run(R"(
        calls = 0
        function onKey(msg) calls = calls + 1 end
        MessageCenter.Add("K", onKey)
        MessageCenter.Add("K", onKey)
    )");
    MessageCenter::Dispatch("K");
    EXPECT_EQ(Eval("calls"), "1");
    // The same function value names the listener, as an equal delegate does in C++.
    Run(R"(MessageCenter.Remove("K", onKey))");
    MessageCenter::Dispatch("K");
    EXPECT_EQ(Eval("calls"), "1");
}

TEST_F(CoreLuaTest, LuaListenersRunLastAddedFirstAndShareThePayloadArray) {
    MessageCenter::Add("K", Recorder());
    Run(R"(
        order = ""
        MessageCenter.Add("K", function(msg) order = order .. "A" .. #msg.args end)
        MessageCenter.Add("K", function(msg)
            order = order .. "B"
            msg.args[#msg.args + 1] = "fromLua"
        end)
    )");
    ValueArray payload = MakeValueArray({3});
    // The walk runs B, A, then the recorder. B appends to the array, A then counts two elements,
    // which gives "BA2", and the recorder prints both. The caller's payload has grown as well, so
    // Lua works on the array itself and not on a copy.
    MessageCenter::Dispatch("K", payload);
    EXPECT_EQ(Eval("order"), "BA2");
    EXPECT_EQ(seen, (std::vector<std::string>{"LuaFramework.BaseMsg: [3,fromLua]"}));
    EXPECT_EQ(payload->size(), 2u);
}

TEST_F(CoreLuaTest, LuaListenersWorkOnTheDispatchersOwnRecord) {
    MessageCenter::Add("K", Recorder());
    Run(R"(
        MessageCenter.Add("K", function(msg) msg.args = { "replaced" } end)
        -- The same record dispatched again from inside a listener stays usable after it.
        MessageCenter.Add("Outer", function(msg)
            MessageCenter.Dispatch("Inner", msg)
            after = msg.args[1]
        end)
        MessageCenter.Add("Inner", function(msg) msg.args[1] = "inner" end)
    )");
    BaseMsg record(MakeValueArray({1}));
    // Assigning msg.args in Lua replaces the payload of this C++ record, so the change outlasts
    // the dispatch.
    MessageCenter::Dispatch("K", record);
    EXPECT_EQ(record.ToString(), "LuaFramework.BaseMsg: [replaced]") << "the dispatcher sees the new payload";
    EXPECT_EQ(seen, (std::vector<std::string>{"LuaFramework.BaseMsg: [replaced]"})) << "so does the next listener";
    BaseMsg outer(MakeValueArray({0}));
    // The listener on "Inner" changes the same record that the one on "Outer" is holding. After
    // the nested call returns, msg.args[1] must read "inner" and no longer 0.
    MessageCenter::Dispatch("Outer", outer);
    EXPECT_EQ(Eval("after"), "inner");
}

TEST_F(CoreLuaTest, LuaDispatchTakesAPayloadOrARecord) {
    MessageCenter::Add("K", Recorder());
    // Dispatched from Lua by its plain text: the key works although MsgKey offers scripts no entry
    // for it.
    MessageCenter::Add("RoundOver", Recorder());
    Run(R"(
        MessageCenter.Dispatch("K")
        MessageCenter.Dispatch("K", 1, "two", true)
        MessageCenter.Dispatch("K", BaseMsg.New({5, 6}))
        MessageCenter.Dispatch("K", BaseMsg.New({7}), "extra")
        MessageCenter.Dispatch("RoundOver")
    )");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "LuaFramework.BaseMsg: []",
                        "LuaFramework.BaseMsg: [1,two,true]",
                        "LuaFramework.BaseMsg: [5,6]",
                        // Not exactly two arguments: the record is just a payload value.
                        "LuaFramework.BaseMsg: [userdata,extra]",
                        "LuaFramework.BaseMsg: []",
                    }));
}

TEST_F(CoreLuaTest, RecordApiAndKeys) {
    EXPECT_EQ(Eval("BaseMsg.New({}):ToString()"), "LuaFramework.BaseMsg: []");
    Run(R"(
        rec = BaseMsg.New({1})
        rec.args = nil
    )");
    // Setting args to nil leaves an empty array, so scripts can still take its length.
    EXPECT_EQ(Eval("#rec.args"), "0");
    EXPECT_EQ(Eval("MsgKey.OnUnzipResult"), "OnCUnzipResult");
    EXPECT_EQ(Eval("MsgKey.ChangeGameStatus"), "ChangeGameStatus");
    // The C++ table has this key, but scripts read nil for it.
    EXPECT_EQ(Eval("MsgKey.RoundOver"), "nil");
    // Scripts cannot write to the key table; the assignment raises an error and the chunk fails.
    EXPECT_FALSE(lua.DoString(R"(MsgKey.RunLua = "x")"));
}

TEST_F(CoreLuaTest, ClearFromLuaForgetsListeners) {
    MessageCenter::Add("A", Recorder());
    MessageCenter::Add("B", Recorder());
    Run(R"(MessageCenter.Clear("A"))");
    MessageCenter::Dispatch("A");
    MessageCenter::Dispatch("B");
    EXPECT_EQ(seen.size(), 1u);
    Run(R"(MessageCenter.ClearAll())");
    MessageCenter::Dispatch("B");
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CoreLuaTest, FailingLuaListenerIsLoggedAndTheWalkGoesOn) {
    MessageCenter::Add("K", Recorder());
    // Added last, so it fails before the recorder's turn. An error in a Lua listener is logged and
    // the walk continues, whereas an exception from a C++ listener ends it.
    Run(R"(MessageCenter.Add("K", function() error("listener broke") end))");
    LogCapture capture;
    MessageCenter::Dispatch("K");
    EXPECT_TRUE(capture.Contains(LogType::Error, "listener broke"));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CoreLuaTest, AListenerDispatchingItsOwnKeyStopsAtTheNestingLimit) {
    Run(R"(
        calls = 0
        MessageCenter.Add("K", function(msg)
            calls = calls + 1
            MessageCenter.Dispatch("K")
        end)
    )");
    LogCapture capture;
    MessageCenter::Dispatch("K");
    // Each level counts itself before it dispatches again, so the counter ends at the number of
    // levels that ran. The dispatch past the limit logs one error, and the levels above it return
    // without adding more.
    EXPECT_EQ(Eval("calls"), std::to_string(engine::lua::LuaState::kMaxCallDepth));
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogType::Error, "nested deeper than"));
}

TEST_F(CoreLuaTest, LogCtrlFromLua) {
    LogCapture capture;
    Run(R"(
        LogCtrl.Log("lua line {0}-{1}", 5, "x")
        LogCtrl.LogWarning("lua warning")
        LogCtrl.IsLog = false
        LogCtrl.LogError("hidden")
        LogCtrl.LogException("lua boom")
    )");
    // The assignment in the script goes through to the C++ switch and the Lua logger's switch. It
    // hides the error line after it but not the exception.
    EXPECT_FALSE(game::LogCtrl::IsLog());
    EXPECT_FALSE(engine::lua::Logger::UseLog());
    EXPECT_EQ(Eval("LogCtrl.IsLog"), "false");
    EXPECT_TRUE(capture.Contains(LogType::Log, "lua line 5-x"));
    EXPECT_TRUE(capture.Contains(LogType::Warning, "lua warning"));
    EXPECT_FALSE(capture.Contains("hidden"));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "lua boom"));
}

TEST_F(CoreLuaTest, GameConfigFromLua) {
    // The scene text names the component by its type, so the type must be registered before the
    // scene is loaded.
    game::GameConfig::Register();
    game::GameConfig::SetSafeArea({});
    engine::SceneManager::LoadSceneFromText(
        "Boot",
        R"({"objects": [{"name": "StartGame", "components": [{"type": "GameConfig", "fields":
            {"setting": {"Settings": [{"ProjectVersion": "3.4.5", "PlatWin": true}]}}}]}]})",
        "lua-test");
    game::GameConfig* config = game::GameConfig::Instance();
    ASSERT_NE(config, nullptr);

    EXPECT_EQ(Eval("GameConfig.Instance.projectVersion"), "3.4.5");
    // TestApk reflects the PlatWin setting: it reads true from the loaded scene, and writing false
    // to it below clears PlatWin.
    EXPECT_EQ(Eval("GameConfig.Instance.TestApk"), "true");
    EXPECT_EQ(Eval("GameConfig.Instance:IsIPhonePlat()"), "false");
    // The scene gives no CDN path, so the default is returned.
    EXPECT_EQ(Eval("GameConfig.Instance.ProjectCdnPath"), game::GameParam::kDefaultCdnServerPath);
    Run(R"(
        local c = GameConfig.Instance
        c.ForAnchor = true
        c.MaxLevel = 400
        c.TestApk = false
        GameConfig.IsGameStart = true
        local area = Rect.New()
        area.x = 12
        area.width = 1800
        GameConfig.safeArea = area
    )");
    EXPECT_TRUE(config->ForAnchor);
    EXPECT_EQ(config->MaxLevel, 400);
    EXPECT_FALSE(config->gameParam->PlatWin);
    EXPECT_TRUE(game::GameConfig::IsGameStart());
    EXPECT_EQ(game::GameConfig::area.x, 12.0f);
    EXPECT_EQ(Eval("GameConfig.safeArea.width"), "1800");
    // Text that is not a number is refused for a numeric field, and the chunk fails.
    EXPECT_FALSE(lua.DoString(R"(GameConfig.Instance.MaxLevel = "many")"));
    // The safe area and the start flag are static and would carry over into later tests.
    game::GameConfig::SetSafeArea({});
    game::GameConfig::SetIsGameStart(false);
}

}  // namespace
