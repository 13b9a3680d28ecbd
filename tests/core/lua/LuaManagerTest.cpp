/*
 * Takes a LuaManager through creation, start from plain files or bundles, calls by global name,
 * frame updates, and the end of its VM by destruction or Close. A test first sets the static
 * inputs it needs, such as the data path, the bundle source, registrations or a published
 * configuration, and then creates the manager, which picks them up. Results are read back by
 * evaluating Lua expressions as text or by capturing the log. Because static inputs outlive a
 * test, teardown clears or restores them.
 */
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/content/Assets.h"
#include "core/content/BundleBuilder.h"
#include "core/events/MessageCenter.h"
#include "core/lua/LuaManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::Application;
using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using game::GameConfig;
using game::LuaManager;
using game::MessageCenter;

namespace fs = std::filesystem;

namespace {

// The registration is a plain function that can capture nothing, so its count lives at namespace
// scope, and the test that uses it sets it to 0 first.
int registrationRuns = 0;
void CountingRegistration(engine::lua::LuaState&) {
    ++registrationRuns;
}

class LuaManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        MessageCenter::ClearAll();
        savedDataPath = Application::dataPath;
        Application::dataPath = (test::FixturesDir() / "lua").string();
        // The listener captures the fixture, which is why teardown clears the messages before
        // anything else. The count shows that RunLua reached a C++ listener, apart from what the
        // scripts record.
        MessageCenter::Add("RunLua", game::MsgListener([this](game::BaseMsg&) { ++runLuaCount; }));
    }
    void TearDown() override {
        MessageCenter::ClearAll();
        {
            LogCapture quiet;  // the manager's destruction calls the scripts once more
            test::EngineTest::TearDown();
        }
        LuaManager::SetBundleSource({});
        LuaManager::ClearRegistrations();
        Application::dataPath = savedDataPath;
    }

    /// A published configuration with the two switches the host reads.
    static void Config(bool useAssetBundle, bool useLuaBytes) {
        LogCapture quiet;  // it has no configuration asset and says so
        // This has to come before NewManager, because the loader's mode is already set when the
        // manager's AddComponent returns.
        auto* config = GameObject::Create("StartGame")->AddComponent<GameConfig>();
        config->UseAssetBundle = useAssetBundle;
        config->UseLuaBytes = useLuaBytes;
    }
    static LuaManager* NewManager() { return GameObject::Create("LuaMain")->AddComponent<LuaManager>(); }

    /// A Lua expression of the manager's VM, as text.
    static std::string Eval(LuaManager& manager, const std::string& expression) {
        // Wraps the expression in a global function that returns tostring of it, so other types
        // come back as text too: "1 + 1" gives "2" and an unset global gives "nil". A syntax error
        // or a failed call gives "<failed>", which no expectation matches.
        if (!manager.lua->DoString("function __eval() return tostring(" + expression + ") end")) return "<failed>";
        engine::lua::CallResult result = manager.lua->CallFunction("__eval");
        return result && !result.values.empty() ? result.values[0].AsText() : "<failed>";
    }
    static std::string Trace(LuaManager& manager) { return Eval(manager, "table.concat(trace, ',')"); }

    std::string savedDataPath;
    int runLuaCount = 0;
};

TEST_F(LuaManagerTest, CreationOpensTheLibrariesAndRegistersEveryList) {
    registrationRuns = 0;
    LuaManager::AddRegistration(&CountingRegistration);
    LuaManager::AddRegistration(&CountingRegistration);
    LuaManager* manager = NewManager();

    EXPECT_EQ(LuaManager::Instance(), manager);
    EXPECT_EQ(registrationRuns, 1);
    EXPECT_FALSE(manager->loader.beZip);  // no configuration: no bundle system either
    EXPECT_TRUE(manager->loader.bBytes);
    // The asserts run inside the VM, and a failed one makes DoString return false. cjson and
    // cjson.safe must be separate tables, because the safe variant returns nil and an error where
    // the plain one raises.
    EXPECT_TRUE(manager->lua->DoString(R"(
        for _, name in ipairs({"pb", "ffi", "bit", "struct", "lpeg", "socket.core", "mime.core",
                               "cjson", "cjson.safe"}) do
            assert(package.loaded[name], name .. " is not open")
        end
        assert(package.loaded["cjson"] ~= package.loaded["cjson.safe"])
        assert(GameObject and Transform and Time and MessageCenter and LuaBehaviour.SortObject)
        assert(LuaManager.instance.gameObject.name == "LuaMain")
    )"));
}

TEST_F(LuaManagerTest, StartLuaRunsMainOnceThenRunLuaAndTheLooperDrivesTheScripts) {
    LuaManager* manager = NewManager();
    manager->StartLua();

    EXPECT_EQ(Trace(*manager), "chunk,Main:hello,RunLua");
    EXPECT_EQ(runLuaCount, 1);
    ASSERT_TRUE(manager->loop);
    EXPECT_EQ(manager->loop->gameObject(), manager->gameObject());
    {
        LogCapture log;
        // The second start only warns: mainCalls stays at 1 and no second RunLua is sent.
        manager->StartLua();
        EXPECT_TRUE(log.Contains(LogType::Warning, "Main runs once"));
    }
    EXPECT_EQ(Eval(*manager, "mainCalls"), "1");
    EXPECT_EQ(runLuaCount, 1);

    Frames(3);
    EXPECT_EQ(Eval(*manager, "updates"), "3");
}

TEST_F(LuaManagerTest, SearchRootFollowsTheLuaBytesSwitch) {
    struct Case {
        bool useLuaBytes;
        std::string root;
    };
    for (const Case& c : {Case{false, "Lua"}, Case{true, "Res/Lua"}}) {
        SCOPED_TRACE(c.root);
        test::TempDir dir;
        dir.Write("Lua/Main.lua.bytes", "function Main() root = 'Lua' end");
        dir.Write("Res/Lua/Main.lua.bytes", "function Main() root = 'Res/Lua' end");
        Application::dataPath = dir.Path().string();
        Config(false, c.useLuaBytes);
        LuaManager* manager = NewManager();
        manager->StartLua();
        EXPECT_EQ(Eval(*manager, "root"), c.root);
        ASSERT_FALSE(manager->loader.searchPaths.empty());
        EXPECT_EQ(manager->loader.searchPaths.front(), (dir.Path() / c.root).string() + "/?.lua");
        engine::Player::Reset();
    }
}

TEST_F(LuaManagerTest, SearchPathsListTheTreeDepthFirstAndTheFirstMatchWins) {
    test::TempDir dir;
    const std::string root = (dir.Path() / "Lua").string();
    dir.Write("Lua/Shadow.lua.bytes", "");
    dir.Write("Lua/B/Shadow.lua.bytes", "");
    dir.Write("Lua/B/Only.lua.bytes", "");
    dir.Write("Lua/A/C/Deep.lua.bytes", "");
    dir.Write("Lua/Plain.lua", "");
    LuaManager* manager = NewManager();
    engine::lua::SourceLoader& loader = manager->loader;
    // StartLua is not called, so the list holds only this tree. A folder is followed by its own
    // subfolders before its next sibling, and A comes before B though B was written first.
    loader.AddSearchPathTree(root);
    EXPECT_EQ(loader.searchPaths,
              (std::vector<std::string>{root + "/?.lua", root + "/A/?.lua", root + "/A/C/?.lua", root + "/B/?.lua"}));

    struct Case {
        std::string name;
        std::string found;
    };
    // A name works with or without ".lua": "Deep.lua" is cut to "Deep", fills the "?" of the A/C
    // pattern and gets ".bytes" added at the end. An empty name or one without a match gives an
    // empty string.
    const Case cases[] = {
        {"", ""},
        {"Shadow", root + "/Shadow.lua.bytes"},  // the root's copy, not B's
        {"Shadow.lua", root + "/Shadow.lua.bytes"},
        {"Only", root + "/B/Only.lua.bytes"},
        {"Deep.lua", root + "/A/C/Deep.lua.bytes"},
        {"Plain", ""},  // sources carry ".bytes"
        {"Missing", ""},
        {"/abs/x", "/abs/x.lua.bytes"},  // rooted: as given, not checked
        {"/abs/x.lua", "/abs/x.lua.bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(loader.FindFile(c.name), c.found) << c.name;
}

TEST_F(LuaManagerTest, BundleKeysDropEveryLuaSuffix) {
    // A given ".lua" is removed before the full suffix is added, or "Main.lua" would become
    // "Main.lua.lua.bytes". The folder part of the name is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"Main", "Assets/Res/Lua/Main.lua.bytes"},
        {"Main.lua", "Assets/Res/Lua/Main.lua.bytes"},
        {"game/Helper.lua", "Assets/Res/Lua/game/Helper.lua.bytes"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(LuaManager::BundleKey(name), key) << name;
}

TEST_F(LuaManagerTest, BundleModeReadsSourcesByKeyAndLogsMissingOnes) {
    std::map<std::string, std::string> bundles = {
        {"Assets/Res/Lua/Main.lua.bytes", "require('game.Helper') function Main() ran = true end"},
        {"Assets/Res/Lua/game/Helper.lua.bytes", "return {}"},
    };
    std::vector<std::string> asked;
    LuaManager::SetBundleSource([&](const std::string& key) -> std::optional<std::string> {
        asked.push_back(key);
        auto it = bundles.find(key);
        return it == bundles.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    Config(true, false);
    LuaManager* manager = NewManager();
    ASSERT_TRUE(manager->loader.beZip);
    manager->StartLua();
    EXPECT_EQ(Eval(*manager, "ran"), "true");
    // Main's source is asked for first; running it executes require('game.Helper'), whose dot
    // becomes a slash in the key. Each source is asked for once, and the search paths stay empty
    // because no folder is searched in this mode.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Assets/Res/Lua/Main.lua.bytes", "Assets/Res/Lua/game/Helper.lua.bytes"}));
    EXPECT_TRUE(manager->loader.searchPaths.empty());

    LogCapture log;
    EXPECT_FALSE(manager->DoFile("Missing.lua"));
    EXPECT_TRUE(log.Contains(LogType::Error, "is null LoadLuaBundleFromCache key = Assets/Res/Lua/Missing.lua.bytes"));
}

TEST_F(LuaManagerTest, FailuresDuringStartAreLoggedAndTheFrameLoopGoesOn) {
    struct Case {
        const char* what;
        std::string main;  // Main.lua's source, or none
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"error in Main",
         "updates = 0 function Update() updates = updates + 1 end "
         "function Main() local t = nil return t.field end",
         {"Lua error: ", "attempt to index", "stack traceback", "Main.lua"}},
        {"missing Main.lua", "", {"Lua: cannot open Main.lua", "Lua function not found: Main"}},
    };
    // Drops the listener that SetUp added. Each round adds its own, and with both in place one
    // RunLua would count as 2.
    MessageCenter::ClearAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runLuaCount = 0;
        MessageCenter::Add("RunLua", game::MsgListener([this](game::BaseMsg&) { ++runLuaCount; }));
        test::TempDir dir;
        // With no source nothing is written, so even the Lua folder is absent. The start then logs
        // two errors: the file cannot be opened, and Main is not defined.
        if (!c.main.empty()) dir.Write("Lua/Main.lua.bytes", c.main);
        Application::dataPath = dir.Path().string();
        LuaManager* manager = NewManager();
        LogCapture log;
        manager->StartLua();
        for (const std::string& text : c.logged) EXPECT_TRUE(log.Contains(LogType::Error, text)) << text;
        EXPECT_EQ(runLuaCount, 1);
        ASSERT_TRUE(manager->loop);
        // LateUpdate is defined only after the failed start, and the looper still calls it in each
        // of the three frames. A failed start therefore leaves both the VM and the looper working.
        ASSERT_TRUE(manager->lua->DoString("frames = 0 function LateUpdate() frames = frames + 1 end"));
        Frames(3);
        EXPECT_EQ(Eval(*manager, "frames"), "3");
        MessageCenter::ClearAll();
        engine::Player::Reset();
    }
}

TEST_F(LuaManagerTest, BundleModeRunsMainFromABuiltBundle) {
    // The fixture scripts as a content folder ("Lua/<p>.lua") built into bundles.
    test::TempDir dir;
    const fs::path fixture = test::FixturesDir() / "lua" / "Lua";
    for (const auto& entry : fs::recursive_directory_iterator(fixture)) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), fixture);
        relative.replace_extension();  // "Main.lua.bytes" -> "Main.lua"
        dir.Write("content/Lua/" + relative.generic_string(), test::ReadFile(entry.path()));
    }
    game::BundleBuildDef def;
    def.content = dir.Path() / "content";
    def.output = dir.Path() / "packaged";
    game::BundleBuildResult built = game::BundleBuilder::Build(def);
    ASSERT_TRUE(built.ok) << built.error;
    const std::string savedStreaming = Application::streamingAssetsPath;
    const std::string savedPersistent = Application::persistentDataPath;
    Application::streamingAssetsPath = def.output.string();
    Application::persistentDataPath = (dir.Path() / "persistent").string();
    // Assets is reset after the paths change and before Initialize, so that it starts from the new
    // folders and not from earlier state.
    game::Assets::Reset();
    {
        LogCapture quiet;
        game::AssetRequestPtr init = game::Assets::Initialize();
        ASSERT_TRUE(init && init->error.empty()) << (init ? init->error : "no request");
    }

    Config(true, false);
    LuaManager* manager = NewManager();
    manager->StartLua();
    EXPECT_EQ(Trace(*manager), "chunk,Main:hello,RunLua");
    EXPECT_EQ(game::Assets::LoadedCount(), 0u);  // each source was given back

    // The manager is torn down first, while Assets and the temporary folders still exist; Assets
    // is reset next, and the static paths are put back last.
    engine::Player::Reset();
    game::Assets::Reset();
    Application::streamingAssetsPath = savedStreaming;
    Application::persistentDataPath = savedPersistent;
}

TEST_F(LuaManagerTest, CallFunctionPassesUpToFiveValuesByGlobalName) {
    LuaManager* manager = NewManager();
    ASSERT_TRUE(manager->lua->DoString(R"(
        Game = {}
        function Game.Sum(...) local s = 0 for _, v in ipairs({...}) do s = s + v end total = s end
        function Join(a, b, c) joined = tostring(a) .. tostring(b) .. tostring(c) end
    )"));
    // A dotted name is followed from the globals: first Game, then its field Sum. Five values are
    // the maximum, and 1 + 2 + 3 + 4 + 5 gives 15.
    manager->CallFunction("Game.Sum", 1, 2, 3, 4, 5);
    EXPECT_EQ(Eval(*manager, "total"), "15");
    manager->CallFunction("Join", "a", true, 2.5);
    EXPECT_EQ(Eval(*manager, "joined"), "atrue2.5");
    EXPECT_TRUE(manager->GetFunction("Join"));

    LogCapture log;
    manager->CallFunction("Nope", 1);
    EXPECT_FALSE(manager->GetFunction("AlsoNope"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Lua function not found: Nope"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Lua function not found: AlsoNope"));

    // From a script the limit is checked at run time: six values raise a Lua error, which pcall
    // turns into false and a message. pcall takes the function and its self separately, hence m
    // appears twice.
    EXPECT_TRUE(manager->lua->DoString(R"(
        local m = LuaManager.instance
        m:CallFunction("Game.Sum", 4, 5)
        assert(total == 9)
        local ok, err = pcall(m.CallFunction, m, "Game.Sum", 1, 2, 3, 4, 5, 6)
        assert(not ok and err:find("at most 5 values"), err)
        m:LuaGC()
        assert(m:GetFunction("Join") == Join)
    )"));
}

// Lua -> C++ -> Lua without end stops at the nesting limit with a Lua error
// instead of overflowing the C stack; the VM goes on.
TEST_F(LuaManagerTest, AScriptCallingItselfThroughCallFunctionStopsAtTheNestingLimit) {
    LuaManager* manager = NewManager();
    // deepest is set before the next call is made, so it ends at the last level that was entered.
    // The first call comes from C++ with n = 1, so n equals the nesting depth and stops at
    // kMaxCallDepth.
    ASSERT_TRUE(manager->lua->DoString(R"(
        deepest = 0
        function Recurse(n)
            deepest = n
            LuaManager.instance:CallFunction("Recurse", n + 1)
        end
    )"));
    LogCapture log;
    manager->CallFunction("Recurse", 1);
    EXPECT_EQ(Eval(*manager, "deepest"), std::to_string(engine::lua::LuaState::kMaxCallDepth));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "nested deeper than"));
    EXPECT_TRUE(log.Contains(LogType::Error, "stack traceback"));
    EXPECT_EQ(Eval(*manager, "1 + 1"), "2");
}

TEST_F(LuaManagerTest, DestroyingTheManagerCallsMgrOnGameExitThenClosesTheVm) {
    LuaManager* manager = NewManager();
    manager->StartLua();
    // A Ref reads as false once its object is destroyed, which a raw pointer could not tell.
    const engine::Ref<engine::lua::LuaLooperComponent> looper = manager->loop;
    LogCapture log;
    engine::Destroy(manager->gameObject());
    Frames(1);
    EXPECT_TRUE(log.Contains(LogType::Log, "Main.lua: game exit"));
    EXPECT_EQ(LuaManager::Instance(), nullptr);
    EXPECT_FALSE(looper);
}

TEST_F(LuaManagerTest, CloseForgetsTheVmAndAScriptsCloseWaitsForTheLateUpdate) {
    LuaManager* manager = NewManager();
    manager->StartLua();
    // Update asks for Close while the VM is still running it, so closing at once would take the VM
    // away from under its own call. The close is carried out later in the same frame: lua is
    // already null after Frames(1). The asked flag limits the script to one request.
    ASSERT_TRUE(
        manager->lua->DoString("function Update() if not asked then asked = true LuaManager.instance:Close() end end"));
    Frames(1);
    EXPECT_EQ(manager->lua, nullptr);
    EXPECT_FALSE(manager->loop);

    // A closed host is inert.
    LogCapture log;
    // Without a VM, DoFile and GetFunction give a false result, and StartLua logs an error instead
    // of starting. The last frame shows that the engine runs on without a looper.
    manager->CallFunction("Main");
    EXPECT_FALSE(manager->DoFile("Main.lua"));
    EXPECT_FALSE(manager->GetFunction("Main"));
    manager->LuaGC();
    manager->StartLua();
    EXPECT_TRUE(log.Contains(LogType::Error, "the VM is closed"));
    Frames(1);
}

}  // namespace
