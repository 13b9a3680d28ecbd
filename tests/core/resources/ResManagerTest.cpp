#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/content/Assets.h"
#include "core/config/GameConfig.h"
#include "core/lua/LuaBehaviour.h"
#include "core/resources/ResManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SpriteAtlas.h"
#include "engine/TextAsset.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/core/content/BundleTestUtil.h"

using engine::LogCapture;
using engine::LogType;
using game::Assets;
using game::LuaFramework::ResManager;

namespace {

constexpr const char* kBoard = "Assets/Res/Modules/Match/Prefabs/Board.prefab";
constexpr const char* kAtlas = "Assets/Res/Modules/Atlas/Main.spriteatlas";

class ResManagerTest : public test::BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        ResManager::ResetTables();
        Build(packaged, 1);
        Assets::Initialize();
        Assets::AddSearchPath("Assets/Res");
        framework = engine::GameObject::Create("LuaMain");
        framework->AddComponent<ResManager>();
    }
    void TearDown() override {
        ResManager::ResetTables();
        BundleTest::TearDown();
    }
    static int Users(const std::string& path) {
        auto request = Assets::FindLoaded(path);
        return request ? request->refCount() : 0;
    }

    engine::GameObject* framework = nullptr;
};

TEST_F(ResManagerTest, SpawnsWithOrWithoutTheExtensionUseOneTemplateAndRecordTheirAsset) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* a = ResManager::SpawnPrefab("Modules/Match/Prefabs/Board", parent->transform());
    engine::GameObject* b = ResManager::SpawnPrefab("Modules/Match/Prefabs/Board.prefab", nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_EQ(Users(kBoard), 2);
    EXPECT_EQ(ResManager::instanceObjectPathDic().at(a->GetInstanceID()), kBoard);
    auto* behaviour = a->GetComponent<game::LuaBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->assetBundleName, kBoard);
    EXPECT_EQ(behaviour->prefabPath, "Modules/Match/Prefabs/Board");
    EXPECT_EQ(ResManager::SpawnPrefabAlone("Modules/Match/Prefabs/Board", nullptr)->GetComponent<game::LuaBehaviour>(),
              nullptr);

    ResManager::OnDestroy(b, false);
    EXPECT_EQ(Users(kBoard), 2);
    EXPECT_EQ(ResManager::instanceObjectPathDic().count(b->GetInstanceID()), 0u);
}

TEST_F(ResManagerTest, BadSpawnsAreLoggedAndGiveNothing) {
    LogCapture log;
    EXPECT_EQ(ResManager::SpawnPrefab("", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "prefabPath为空"));
    EXPECT_EQ(ResManager::SpawnPrefab("Modules/Nope", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "LoadAssetFromAssetBundleSyn is fail,assetBundleName=Modules/Nope.prefab"));
    std::string path = "x";
    EXPECT_EQ(ResManager::LoadAssetSyn<engine::TextAsset>("Level/404", path), nullptr);
    EXPECT_EQ(path, "");
    EXPECT_EQ(ResManager::LoadTextAssetSyn("Level/404"), "");
}

TEST_F(ResManagerTest, AsynchronousSpawnsCallBackOnceAlsoWhenTheTemplateIsMissing) {
    std::vector<engine::GameObject*> got;
    ResManager::SpawnPrefabAsyn("Modules/Match/Prefabs/Board", nullptr, [&](engine::GameObject* go) { got.push_back(go); });
    ResManager::SpawnPrefabAsyn("Modules/Nope", nullptr, [&](engine::GameObject* go) { got.push_back(go); });
    LogCapture log;
    EXPECT_TRUE(got.empty());
    Frames(3);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->GetComponent<game::LuaBehaviour>()->assetBundleName, kBoard);
    EXPECT_EQ(got[1], nullptr);
}

TEST_F(ResManagerTest, AnAtlasIsLoadedOnceAndAgainAfterItWasCleared) {
    ASSERT_NE(ResManager::LoadSprite("Main", "coin"), nullptr);
    ASSERT_NE(ResManager::LoadSprite("Main", "star"), nullptr);
    EXPECT_EQ(Users(kAtlas), 1);
    EXPECT_EQ(ResManager::fullPaths().at("Main"), kAtlas);

    ResManager::ClearAtla("Main");
    EXPECT_EQ(Users(kAtlas), 0);
    EXPECT_EQ(ResManager::fullPaths().count("Main"), 0u);
    ASSERT_NE(ResManager::LoadSprite("Main", "coin"), nullptr);
    EXPECT_EQ(Users(kAtlas), 1);

    LogCapture log;
    EXPECT_EQ(ResManager::LoadSprite("Main", "moon"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "LoadSprite spriteAtlaName=Main spriteName =moon  is null"));
    EXPECT_EQ(ResManager::LoadSprite("Main", "moon", false), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(ResManagerTest, LoadMultiAtlasCallsBackOnceWhateverTheTags) {
    struct Case {
        std::vector<std::string> tags;
        bool beforeReturn;
    };
    ResManager::LoadSprite("Main", "coin");  // "Main" is cached from here on
    for (const Case& c : {Case{{}, true}, Case{{"Main"}, true}, Case{{"Main", "Missing"}, false}}) {
        SCOPED_TRACE(c.tags.size());
        LogCapture log;
        int calls = 0;
        ResManager::LoadMultiAtlas(c.tags, [&] { ++calls; });
        EXPECT_EQ(calls, c.beforeReturn ? 1 : 0);
        Frames(3);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ResManagerTest, UnloadResAssetOfARecordedShortNameUnloadsItsPathAndKeepsTheRecord) {
    ResManager::LoadSprite("Main", "coin");
    ResManager::UnloadResAsset("Main");
    EXPECT_EQ(Users(kAtlas), 0);
    EXPECT_EQ(ResManager::fullPaths().at("Main"), kAtlas);

    Assets::LoadAsset("Level/1", std::type_index(typeid(engine::TextAsset)));
    ResManager::UnloadResAsset("Level/1.json");
    EXPECT_EQ(Users("Assets/Res/Level/1.json"), 0);
}

TEST_F(ResManagerTest, TextAssetsAreReadAndReleasedAtOnce) {
    EXPECT_NE(ResManager::LoadTextAssetSyn("Level/1").find("\"level\": 1"), std::string::npos);
    EXPECT_EQ(Users("Assets/Res/Level/1.json"), 0);
}

TEST_F(ResManagerTest, SeveralClearMemoryCallsGiveOneSweepTwoSecondsAfterTheLast) {
    for (int i = 0; i < 3; ++i) {
        ResManager::ClearMemory();
        Frames(10, 0.1f);
    }
    EXPECT_EQ(ResManager::sweeps(), 0);
    Frames(9, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 0);
    Frames(3, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 1);
    Frames(30, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 1);
}

TEST_F(ResManagerTest, CloneDropsEveryCloneSuffix) {
    engine::GameObject* original = engine::GameObject::Create("Piece(Clone)");
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* copy = ResManager::Clone(original, parent->transform(), glm::vec3(1, 2, 3),
                                                 glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy->name, "Piece");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(ResManager::Clone(nullptr), nullptr);
}

TEST_F(ResManagerTest, ScenesLoadByNameAndCallBackOnlyOnceLoaded) {
    int calls = 0;
    ResManager::LoadScene("Match", [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Match").IsValid());
    EXPECT_EQ(ResManager::scenesDic().count("Scenes/Match.json"), 1u);

    ResManager::UnloadScene("Match");
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Match").IsValid());
    EXPECT_EQ(ResManager::scenesDic().size(), 0u);
    ResManager::UnloadScene("Match");  // nothing recorded: nothing happens
}

TEST_F(ResManagerTest, DevelopmentModeReadsTheResourcesFolder) {
    LogCapture log;
    engine::GameObject* holder = engine::GameObject::Create("Config");
    holder->AddComponent<game::GameConfig>()->UseAssetBundle = false;
    ASSERT_FALSE(ResManager::BundleMode());
    const std::string savedData = engine::Application::dataPath;

    engine::Application::dataPath = (root.Path() / "project").string();
    EXPECT_EQ(ResManager::LoadTextAssetSyn("Level/1"), "");
    EXPECT_TRUE(log.Contains(LogType::Error, "导出前须配置Config.UseAssetBundle=true"));

    engine::Application::dataPath = (root.Path() / "Resources").string();
    engine::Resources::SetRoot((root.Path() / "Resources").string());
    root.Write("Resources/Res/Level/1.json", R"({"dev": true})");
    root.Write("Resources/Res/Modules/Atlas/Dev.spriteatlas", R"({"sprites": [{"name": "a"}]})");
    EXPECT_EQ(ResManager::LoadTextAssetSyn("Level/1"), R"({"dev": true})");
    EXPECT_NE(ResManager::LoadSprite("Dev", "a"), nullptr);
    EXPECT_EQ(ResManager::fullPaths().at("Dev"), "Res/Modules/Atlas/Dev");

    engine::Resources::SetRoot("");
    engine::Application::dataPath = savedData;
}

TEST_F(ResManagerTest, ScriptsSpawnLoadAtlasesAndReadTextThroughTheVm) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    ASSERT_TRUE(lua.DoString(R"lua(
        local go = ResManager.SpawnPrefab("Modules/Match/Prefabs/Board", nil)
        boardName = go.name
        level = ResManager.LoadTextAssetSyn("Level/1")
        coin = ResManager.LoadSprite("Main", "coin").name
        ResManager.LoadMultiAtlas({"Main"}, function() atlasesReady = (atlasesReady or 0) + 1 end)
        ResManager.LoadMultiAtlas({}, function() emptyReady = true end)
        sameInstance = ResManager.instance == ResManager.instance
    )lua"));
    Frames(2);
    ASSERT_TRUE(lua.DoString(R"lua(
        assert(boardName == "Board(Clone)", boardName)
        assert(level:find('"level": 1'), level)
        assert(coin == "coin")
        assert(atlasesReady == 1)
        assert(emptyReady)
        assert(sameInstance)
    )lua"));
}

}  // namespace
