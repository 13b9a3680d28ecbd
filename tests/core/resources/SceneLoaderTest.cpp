/*
 * Runs SceneLoader against a temporary content folder in which content.json lists three scenes and
 * each scene file creates one object. The fixture points the application's data path at that
 * folder, builds a tagged root with a child camera, and then adds the loader. Tests load and
 * unload scenes by their position in the list, and read the outcome from the scene count, the
 * camera's enabled flag, callback counters and captured errors. The last test drives the same
 * loader through its Lua binding.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/lua/CoreLua.h"
#include "core/resources/SceneLoader.h"
#include "engine/Application.h"
#include "engine/BuildSettings.h"
#include "engine/Camera.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::SceneManager;
using game::LuaFramework::SceneLoader;

namespace {

class SceneLoaderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterEngineComponents();
        content.Write("content.json", R"({"bootScene": "Boot", "scenes": ["Boot", "Home", "Game"]})");
        // Each scene holds one object named after it, for example HomeThing for Home, so finding
        // that object by name proves which scene was really loaded.
        for (const char* name : {"Boot", "Home", "Game"})
            content.Write(std::string("Scenes/") + name + ".json",
                          std::string(R"({"objects": [{"name": ")") + name + R"(Thing"}]})");
        // The data path is static and outlives the fixture, so the old value is kept here and put
        // back in TearDown; otherwise later tests would look in a deleted temporary folder.
        savedDataPath = engine::Application::dataPath;
        engine::Application::dataPath = content.Path().string();
        engine::GameObject* root = engine::GameObject::Create("Root");
        root->SetTag("GameRoot");
        engine::GameObject* cam = engine::GameObject::Create("LuaCamera");
        cam->transform()->SetParent(root->transform());
        camera = cam->AddComponent<engine::Camera>();
        loader = engine::GameObject::Create("LuaMain")->AddComponent<SceneLoader>();
    }
    void TearDown() override {
        engine::Application::dataPath = savedDataPath;
        EngineTest::TearDown();
    }

    test::TempDir content;
    std::string savedDataPath;
    engine::Camera* camera = nullptr;
    SceneLoader* loader = nullptr;
};

TEST_F(SceneLoaderTest, PublishesItselfAtCreation) {
    EXPECT_EQ(SceneLoader::instance(), loader);
}

TEST_F(SceneLoaderTest, LoadsAndUnloadsByBuildIndex) {
    const int scenesBefore = SceneManager::sceneCount();
    // The build index is the zero-based position in the "scenes" list, so 1 means Home.
    const int handle = loader->LoadScene(1);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(SceneManager::sceneCount(), scenesBefore + 1);
    EXPECT_NE(engine::GameObject::Find("HomeThing"), nullptr);
    EXPECT_TRUE(loader->UnloadSceneAsync(1));
    EXPECT_FALSE(SceneManager::GetSceneByName("Home").IsValid());
}

TEST_F(SceneLoaderTest, OnlyTheGameSceneSwitchesTheRootCamera) {
    struct Case {
        int index;
        bool enabledWhileOpen;
    };
    // Index 2 is Game, the one case expected to turn the camera off while open. The check after
    // UnloadScene also matters for the other two, because a camera left disabled by one pass would
    // spoil the next.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        loader->LoadGameScene(c.index, {}, {});
        EXPECT_EQ(camera->enabled(), c.enabledWhileOpen) << c.index;
        loader->UnloadScene(c.index);
        EXPECT_TRUE(camera->enabled()) << c.index;
    }
}

TEST_F(SceneLoaderTest, UnloadCallbackRunsOnceAndCompletionAtLoad) {
    int completions = 0;
    int unloads = 0;
    loader->LoadGameScene(
        1, [&completions] { ++completions; }, [&unloads] { ++unloads; });
    // No frame is stepped after LoadGameScene, so the completion must already have run by the time
    // the call returns.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(unloads, 0);
    loader->UnloadScene(1);
    engine::LogCapture log;
    loader->UnloadScene(1);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "scene Home is not open"));

    // No completion given: the unload callback is still kept.
    loader->LoadGameScene(1, {}, [&unloads] { ++unloads; });
    loader->UnloadScene(1);
    EXPECT_EQ(unloads, 2);
}

TEST_F(SceneLoaderTest, UnknownIndexOrBrokenListIsLoggedAndLoadsNothing) {
    struct Case {
        const char* contentJson;
        int index;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"scenes": ["Boot"]})", 3, "no scene with build index 3"},
        {R"({"scenes": ["Boot"]})", -1, "no scene with build index -1"},
        {R"({"scenes": "Boot"})", 0, "\"scenes\" is not a list"},
        {R"({"scenes": [1]})", 0, "a scene name is not a string"},
        {"{broken", 0, "is not a JSON object"},
    };
    for (const Case& c : cases) {
        // The list is rewritten while the same loader stays alive, so these cases hold only if the
        // loader reads content.json at the call and keeps no copy from an earlier pass.
        content.Write("content.json", c.contentJson);
        engine::LogCapture log;
        const int scenesBefore = SceneManager::sceneCount();
        EXPECT_EQ(loader->LoadScene(c.index), 0) << c.contentJson;
        EXPECT_FALSE(loader->UnloadSceneAsync(c.index)) << c.contentJson;
        EXPECT_EQ(SceneManager::sceneCount(), scenesBefore);
        // The capture spans both the load and the unload, so this shows that the message was
        // logged, not which of the two calls logged it.
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.logged)) << c.contentJson;
    }
}

TEST_F(SceneLoaderTest, ScriptsLoadAndUnloadWithCallbacks) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    engine::LogCapture log;
    // The counters are Lua globals because counts() is defined in a later chunk, which could not
    // see this chunk's locals. Scene 2 is unloaded twice, yet the expected text is "1 1": the
    // second call only logs an error and does not run the unload callback again.
    ASSERT_TRUE(lua.DoString(R"(
        done, unloaded = 0, 0
        local loader = SceneLoader.instance
        loader:LoadGameScene(2, function() done = done + 1 end, function() unloaded = unloaded + 1 end)
        assert(loader:LoadScene(1) ~= 0)
        assert(loader:UnloadSceneAsync(1))
        loader:UnloadScene(2)
        loader:UnloadScene(2)
        assert(SceneLoader.instance == loader)
    )"));
    ASSERT_TRUE(lua.DoString("function counts() return done .. ' ' .. unloaded end"));
    const engine::lua::CallResult result = lua.CallFunction("counts");
    ASSERT_TRUE(result && !result.values.empty());
    EXPECT_EQ(result.values[0].AsText(), "1 1");
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "scene Game is not open")) << "the second unload";
}

}  // namespace
