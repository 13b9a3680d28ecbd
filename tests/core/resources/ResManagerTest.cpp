/*
 * Drives the static ResManager interface against asset bundles built in a temporary folder, and
 * checks what it returns together with the reference counts and lookup tables it leaves behind.
 * The base fixture clears those tables, builds and initializes the bundles, and puts a ResManager
 * component on a "LuaMain" object; a derived fixture adds shaders, materials and textures in a
 * second build. Asynchronous calls and the delayed memory sweep advance when a test steps
 * Frames(). Two tests turn bundle mode off and read the resources folder instead, and the last one
 * repeats much of this from Lua.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/content/Assets.h"
#include "core/lua/LuaBehaviour.h"
#include "core/lua/LuaManager.h"
#include "core/resources/ResManager.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Shader.h"
#include "engine/SpriteAtlas.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/lua/LuaState.h"
#include "tests/core/content/BundleTestUtil.h"

using engine::LogCapture;
using engine::LogType;
using game::Assets;
using game::LuaFramework::ResManager;

namespace {

// Full asset paths, the form in which loaded assets are looked up. The tests mostly pass shorter
// names, which ResManager has to resolve to these.
constexpr const char* kBoard = "Assets/Res/Modules/Match/Prefabs/Board.prefab";
constexpr const char* kAtlas = "Assets/Res/Modules/Atlas/Main.spriteatlas";

class ResManagerTest : public test::BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        // The tables are static and would otherwise bring entries from an earlier test. TearDown
        // clears them again before the base fixture goes down.
        ResManager::ResetTables();
        Build(packaged, 1);
        Assets::Initialize();
        // Lets names such as "Level/1" be found below Assets/Res.
        Assets::AddSearchPath("Assets/Res");
        framework = engine::GameObject::Create("LuaMain");
        framework->AddComponent<ResManager>();
    }
    void TearDown() override {
        ResManager::ResetTables();
        BundleTest::TearDown();
    }
    // Gives the number of references held on a loaded asset. An asset that is not loaded also
    // gives 0, so a result of 0 does not tell the two cases apart.
    static int Users(const std::string& path) {
        auto request = Assets::FindLoaded(path);
        return request ? request->refCount() : 0;
    }

    // Carries the ResManager component; the scripting test adds its LuaManager to the same object.
    engine::GameObject* framework = nullptr;
};

TEST_F(ResManagerTest, SpawnsWithOrWithoutTheExtensionUseOneTemplateAndRecordTheirAsset) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* a = ResManager::SpawnPrefab("Modules/Match/Prefabs/Board", parent->transform());
    engine::GameObject* b = ResManager::SpawnPrefab("Modules/Match/Prefabs/Board.prefab", nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    // Both spellings resolve to one asset, which then has one reference for each of the two
    // spawns.
    EXPECT_EQ(Users(kBoard), 2);
    EXPECT_EQ(ResManager::instanceObjectPathDic().at(a->GetInstanceID()), kBoard);
    auto* behaviour = a->GetComponent<game::LuaBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->assetBundleName, kBoard);
    // The behaviour keeps two forms: the resolved asset path in assetBundleName, and the path as
    // the caller gave it, without extension, in prefabPath.
    EXPECT_EQ(behaviour->prefabPath, "Modules/Match/Prefabs/Board");
    EXPECT_EQ(ResManager::SpawnPrefabAlone("Modules/Match/Prefabs/Board", nullptr)->GetComponent<game::LuaBehaviour>(),
              nullptr);

    // Follows two SpawnPrefab calls and one SpawnPrefabAlone call. After this one OnDestroy the
    // count must be 2 and the instance id of b must be gone from the table.
    ResManager::OnDestroy(b, false);
    EXPECT_EQ(Users(kBoard), 2);
    EXPECT_EQ(ResManager::instanceObjectPathDic().count(b->GetInstanceID()), 0u);
}

TEST_F(ResManagerTest, BadSpawnsAreLoggedAndGiveNothing) {
    LogCapture log;
    EXPECT_EQ(ResManager::SpawnPrefab("", nullptr), nullptr);
    // The logged text says that prefabPath is empty.
    EXPECT_TRUE(log.Contains(LogType::Error, "prefabPath为空"));
    EXPECT_EQ(ResManager::SpawnPrefab("Modules/Nope", nullptr), nullptr);
    // The message shows the name after ".prefab" was appended, not the name passed in.
    EXPECT_TRUE(
        log.Contains(LogType::Error, "LoadAssetFromAssetBundleSyn is fail,assetBundleName=Modules/Nope.prefab"));
    // Starts with a value so that the test can see the failed load clear it.
    std::string path = "x";
    EXPECT_EQ(ResManager::LoadAssetSyn<engine::TextAsset>("Level/404", path), nullptr);
    EXPECT_EQ(path, "");
    EXPECT_EQ(ResManager::LoadTextAssetSyn("Level/404"), "");
}

TEST_F(ResManagerTest, AsynchronousSpawnsCallBackOnceAlsoWhenTheTemplateIsMissing) {
    std::vector<engine::GameObject*> got;
    ResManager::SpawnPrefabAsyn("Modules/Match/Prefabs/Board", nullptr,
                                [&](engine::GameObject* go) { got.push_back(go); });
    ResManager::SpawnPrefabAsyn("Modules/Nope", nullptr, [&](engine::GameObject* go) { got.push_back(go); });
    LogCapture log;
    // Neither callback may run inside the call, not even the one for the missing prefab.
    EXPECT_TRUE(got.empty());
    Frames(3);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->GetComponent<game::LuaBehaviour>()->assetBundleName, kBoard);
    // A failure is still reported, as a null object, so a caller waiting for the callback does not
    // hang.
    EXPECT_EQ(got[1], nullptr);
}

TEST_F(ResManagerTest, AsynchronousSpawnOfALoadedTemplateCallsBackOnceWithoutAnError) {
    // This synchronous spawn loads the template first, so the asynchronous one below takes the
    // path for an asset already in memory.
    ASSERT_NE(ResManager::SpawnPrefab("Modules/Match/Prefabs/Board", nullptr), nullptr);
    LogCapture log;
    std::vector<engine::GameObject*> got;
    ResManager::SpawnPrefabAsyn("Modules/Match/Prefabs/Board.prefab", nullptr,
                                [&](engine::GameObject* go) { got.push_back(go); });
    Frames(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0], nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(ResManagerTest, AnAtlasIsLoadedOnceAndAgainAfterItWasCleared) {
    ASSERT_NE(ResManager::LoadSprite("Main", "coin"), nullptr);
    ASSERT_NE(ResManager::LoadSprite("Main", "star"), nullptr);
    // Two sprites cost one reference, because the second call reuses the atlas recorded under
    // "Main".
    EXPECT_EQ(Users(kAtlas), 1);
    EXPECT_EQ(ResManager::fullPaths().at("Main"), kAtlas);

    // Clearing drops both the reference and the record. If the record stayed, the next LoadSprite
    // could take the atlas for loaded and the count would not return to 1.
    ResManager::ClearAtla("Main");
    EXPECT_EQ(Users(kAtlas), 0);
    EXPECT_EQ(ResManager::fullPaths().count("Main"), 0u);
    ASSERT_NE(ResManager::LoadSprite("Main", "coin"), nullptr);
    EXPECT_EQ(Users(kAtlas), 1);

    LogCapture log;
    EXPECT_EQ(ResManager::LoadSprite("Main", "moon"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "LoadSprite spriteAtlaName=Main spriteName =moon  is null"));
    // With false as the last argument a missing sprite is not logged, so the count stays at the
    // one error from the call before.
    EXPECT_EQ(ResManager::LoadSprite("Main", "moon", false), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(ResManagerTest, LoadMultiAtlasCallsBackOnceWhateverTheTags) {
    struct Case {
        std::vector<std::string> tags;
        // Whether the callback has already run when LoadMultiAtlas returns.
        bool beforeReturn;
    };
    ResManager::LoadSprite("Main", "coin");  // "Main" is cached from here on
    // With no tags, or only cached ones, there is nothing to wait for and the callback runs at
    // once. "Missing" has to be tried first, so that case finishes during the later frames.
    for (const Case& c : {Case{{}, true}, Case{{"Main"}, true}, Case{{"Main", "Missing"}, false}}) {
        SCOPED_TRACE(c.tags.size());
        LogCapture log;
        int calls = 0;
        ResManager::LoadMultiAtlas(c.tags, [&] { ++calls; });
        EXPECT_EQ(calls, c.beforeReturn ? 1 : 0);
        Frames(3);
        // Checked again after the frames, to catch a second call in the cases that had already
        // finished.
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ResManagerTest, UnloadResAssetOfARecordedShortNameUnloadsItsPathAndKeepsTheRecord) {
    ResManager::LoadSprite("Main", "coin");
    // The short name is translated through fullPaths to the atlas path. Unlike ClearAtla, this
    // releases the asset but leaves the record in place.
    ResManager::UnloadResAsset("Main");
    EXPECT_EQ(Users(kAtlas), 0);
    EXPECT_EQ(ResManager::fullPaths().at("Main"), kAtlas);

    // Loaded through Assets directly, so ResManager has no record of it and must resolve
    // "Level/1.json" without one.
    Assets::LoadAsset("Level/1", std::type_index(typeid(engine::TextAsset)));
    ResManager::UnloadResAsset("Level/1.json");
    EXPECT_EQ(Users("Assets/Res/Level/1.json"), 0);
}

TEST_F(ResManagerTest, TextAssetsAreReadAndReleasedAtOnce) {
    EXPECT_NE(ResManager::LoadTextAssetSyn("Level/1").find("\"level\": 1"), std::string::npos);
    // The caller receives the text rather than the asset, so no reference may remain after the
    // call.
    EXPECT_EQ(Users("Assets/Res/Level/1.json"), 0);
}

TEST_F(ResManagerTest, SeveralClearMemoryCallsGiveOneSweepTwoSecondsAfterTheLast) {
    // Calls fall at 0, 1 and 2 s, and the loop ends at 3 s. A delay counted from the first call
    // would have swept at 2 s; each call must restart it.
    for (int i = 0; i < 3; ++i) {
        ResManager::ClearMemory();
        Frames(10, 0.1f);
    }
    EXPECT_EQ(ResManager::sweeps(), 0);
    // Now 1.9 s after the last call, just short of the delay.
    Frames(9, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 0);
    // Now 2.2 s after it. The margin keeps rounding in the summed 0.1 s steps from deciding the
    // result.
    Frames(3, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 1);
    // Three more seconds show that the earlier calls left no sweep of their own pending.
    Frames(30, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 1);
}

TEST_F(ResManagerTest, CloneDropsEveryCloneSuffix) {
    engine::GameObject* original = engine::GameObject::Create("Piece(Clone)");
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* copy =
        ResManager::Clone(original, parent->transform(), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    // The original already ends in "(Clone)", so removing just one newly added suffix would still
    // leave "Piece(Clone)".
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
    // The table is keyed by the scene's file path, not by the short name used to load and unload
    // it.
    EXPECT_EQ(ResManager::scenesDic().count("Scenes/Match.json"), 1u);

    ResManager::UnloadScene("Match");
    // No frame passes in between: unloading takes effect within the call.
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Match").IsValid());
    EXPECT_EQ(ResManager::scenesDic().size(), 0u);
    ResManager::UnloadScene("Match");  // nothing recorded: nothing happens
}

TEST_F(ResManagerTest, DevelopmentModeReadsTheResourcesFolder) {
    LogCapture log;
    engine::GameObject* holder = engine::GameObject::Create("Config");
    // This switch on the config component is what turns BundleMode() off.
    holder->AddComponent<game::GameConfig>()->UseAssetBundle = false;
    ASSERT_FALSE(ResManager::BundleMode());
    // dataPath is static, so it is saved here and put back at the end, together with the resources
    // root.
    const std::string savedData = engine::Application::dataPath;

    engine::Application::dataPath = (root.Path() / "project").string();
    EXPECT_EQ(ResManager::LoadTextAssetSyn("Level/1"), "");
    // The message asks for Config.UseAssetBundle=true before an export.
    EXPECT_TRUE(log.Contains(LogType::Error, "导出前须配置Config.UseAssetBundle=true"));

    // From here dataPath and the resources root name the same folder, and the files written below
    // are found.
    engine::Application::dataPath = (root.Path() / "Resources").string();
    engine::Resources::SetRoot((root.Path() / "Resources").string());
    root.Write("Resources/Res/Level/1.json", R"({"dev": true})");
    root.Write("Resources/Res/Modules/Atlas/Dev.spriteatlas", R"({"sprites": [{"name": "a"}]})");
    EXPECT_EQ(ResManager::LoadTextAssetSyn("Level/1"), R"({"dev": true})");
    EXPECT_NE(ResManager::LoadSprite("Dev", "a"), nullptr);
    // In this mode the recorded path is relative to the resources root and has no extension,
    // unlike the full "Assets/Res/..." path recorded in bundle mode.
    EXPECT_EQ(ResManager::fullPaths().at("Dev"), "Res/Modules/Atlas/Dev");

    engine::Resources::SetRoot("");
    engine::Application::dataPath = savedData;
}

// Shaders, materials and textures in the bundles (formats in docs/bundles.md).
class ResManagerAvatarTest : public ResManagerTest {
protected:
    static constexpr const char* kFace = "Assets/Res/Avatar/Textures/Face.png";

    // The base fixture has already built and initialized the bundles without these files. They are
    // therefore added first, then built, and Assets is initialized once more to pick up the new
    // build.
    void SetUp() override {
        ResManagerTest::SetUp();
        Edit("Resources/Avatar/Shaders/Toon.shader", R"({"name": "Avatar/Toon", "renderQueue": 2450,
            "properties": [{"name": "_Color", "type": "Color", "default": [1, 0.5, 0.25, 1]},
                           {"name": "_Cutoff", "type": "Range", "default": 0.5},
                           {"name": "_MainTex", "type": "Texture"}],
            "keywords": ["_FUR_ON"]})");
        // Chosen to differ from the shader: _Cutoff overrides the default 0.5 with 0.25, _Tint is
        // not declared there, and _Color is left out so that its value must come from the shader.
        Edit("Resources/Avatar/Materials/Skin.mat", R"({"shader": "Avatar/Toon", "floats": {"_Cutoff": 0.25},
            "colors": {"_Tint": [0, 1, 0, 1]}, "keywords": ["_DISSOLVE_ON"]})");
        Edit("Resources/Avatar/Textures/Face.png", test::ReadFile(test::FixturesDir() / "download" / "red_3x2.png"));
        Edit("Resources/Avatar/Textures/Eye.jpg", test::ReadFile(test::FixturesDir() / "download" / "green_4x3.jpg"));
        Build(packaged, 2);
        Assets::Initialize();
    }
};

TEST_F(ResManagerAvatarTest, TexturesAreRecordedByNameAndReleasedByName) {
    engine::Texture2D* face = ResManager::LoadTexture("Avatar/Textures/Face");
    ASSERT_NE(face, nullptr);
    // Packs both sizes into one number: 3 wide and 2 high gives 32.
    EXPECT_EQ(face->width() * 10 + face->height(), 32);
    EXPECT_EQ(ResManager::fullPaths().at("Avatar/Textures/Face"), kFace);
    EXPECT_EQ(ResManager::LoadTexture("Avatar/Textures/Face"), face);
    // Unlike sprites from one atlas, every LoadTexture call on the same name adds a reference,
    // although it returns the same texture.
    EXPECT_EQ(Users(kFace), 2);

    engine::Texture2D* eye = ResManager::LoadTexture("Assets/Res/Avatar/Textures/Eye.jpg", true);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->width() * 10 + eye->height(), 43);

    // Gives back one of the two references and forgets the name, even though the texture remains
    // loaded.
    ResManager::OnDestroy(face);
    EXPECT_EQ(Users(kFace), 1);
    EXPECT_EQ(ResManager::fullPaths().count("Avatar/Textures/Face"), 0u);
    ResManager::LoadTexture("Avatar/Textures/Face");
    // Releases one reference for each recorded name. Face went from 2 to 1, back to 2 with the
    // reload, and now to 1 again; Eye had a single one and drops to 0.
    ResManager::ClearAllAtlas();
    EXPECT_EQ(Users(kFace), 1);
    EXPECT_EQ(Users("Assets/Res/Avatar/Textures/Eye.jpg"), 0);
    EXPECT_TRUE(ResManager::fullPaths().empty());
}

TEST_F(ResManagerAvatarTest, MaterialsFindTheirShaderOnceItIsLoaded) {
    engine::Material* skin = ResManager::LoadMaterialSyn("Avatar/Materials/Skin");
    ASSERT_NE(skin, nullptr);
    // Loading a material does not load its shader. It just carries the shader's name until
    // ShaderRecover connects the two, while its own values can be read already.
    EXPECT_EQ(skin->shader(), nullptr);
    EXPECT_EQ(skin->shaderName(), "Avatar/Toon");
    EXPECT_FLOAT_EQ(skin->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(skin->GetColor("_Tint"), glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(skin->IsKeywordEnabled("_DISSOLVE_ON"));
    EXPECT_TRUE(ResManager::fullPaths().empty());

    std::vector<engine::Shader*> got;
    ResManager::LoadShader("Avatar/Shaders/Toon", [&](engine::Shader* s) { got.push_back(s); });
    EXPECT_TRUE(got.empty());
    // GetShader looks in the cache and starts no load, so it gives null while the request is
    // pending.
    EXPECT_EQ(ResManager::GetShader("Avatar/Shaders/Toon"), nullptr);
    Frames(2);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0]->name, "Avatar/Toon");
    EXPECT_EQ(ResManager::GetShader("Avatar/Shaders/Toon"), got[0]);
    ResManager::LoadShader("Avatar/Shaders/Toon", [&](engine::Shader* s) { got.push_back(s); });
    ASSERT_EQ(got.size(), 2u);  // cached: at once
    EXPECT_EQ(got[1], got[0]);

    // Finds the cached shader by the name stored in the material. This works now because the load
    // above has finished.
    ResManager::instance()->ShaderRecover(skin);
    EXPECT_EQ(skin->shader(), got[0]);
    EXPECT_EQ(skin->GetColor("_Color"), glm::vec4(1, 0.5f, 0.25f, 1));  // the shader's default
    // The material's own value must survive; taking the shader's default would give 0.5.
    EXPECT_FLOAT_EQ(skin->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(skin->renderQueue(), 2450);
    EXPECT_TRUE(skin->HasProperty("_MainTex"));

    LogCapture log;
    ResManager::LoadShader("Avatar/Shaders/Nope", [&](engine::Shader* s) { got.push_back(s); });
    Frames(2);
    ASSERT_EQ(got.size(), 3u);
    // A missing shader is reported as null and leaves no cache entry, so the size below stays 1.
    EXPECT_EQ(got[2], nullptr);
    EXPECT_EQ(ResManager::shaders().size(), 1u);
}

TEST_F(ResManagerTest, AddSuffixFindsTheFileWithAnyExtensionButMeta) {
    // "Hat.png.meta" must not win over "Hat.png", and "Hats.txt" shows that a shared beginning is
    // not a match.
    root.Write("icons/Hat.png.meta", "");
    root.Write("icons/Hat.png", "");
    root.Write("icons/Hats.txt", "");
    root.Write("icons/Only.meta", "");
    // Forward slashes on every platform, so the joined strings below compare equal.
    const std::string folder = (root.Path() / "icons").generic_string();
    EXPECT_EQ(ResManager::AddSuffix(folder + "/Hat"), folder + "/Hat.png");
    EXPECT_EQ(ResManager::AddSuffix(folder + "/Only"), "");
    EXPECT_EQ(ResManager::AddSuffix(folder + "/None"), "");
}

TEST_F(ResManagerTest, TheSweepUnloadsResourcesNothingRefersTo) {
    // Development mode: the resources folder's cache is what the sweep sees.
    engine::GameObject::Create("Config")->AddComponent<game::GameConfig>()->UseAssetBundle = false;
    const std::string savedData = engine::Application::dataPath;
    engine::Application::dataPath = (root.Path() / "Resources").string();
    engine::Resources::SetRoot((root.Path() / "Resources").string());
    // Empties the cache so that the exact counts below start from zero.
    engine::Resources::UnloadAll();
    root.Write("Resources/Res/Level/1.json", "{}");
    root.Write("Resources/Res/Modules/Atlas/Shown.spriteatlas", R"({"sprites": [{"name": "a"}]})");
    root.Write("Resources/Res/Modules/Atlas/Hidden.spriteatlas", R"({"sprites": [{"name": "b"}]})");
    root.Write("Resources/Res/Shaders/Toon.shader", R"({"name": "Toon"})");
    root.Write("Resources/Res/Shaders/Unused.shader", R"({"name": "Unused"})");

    ASSERT_NE(engine::Resources::Load<engine::TextAsset>("Res/Level/1"), nullptr);
    auto* shown = engine::Resources::Load<engine::SpriteAtlas>("Res/Modules/Atlas/Shown");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(engine::Resources::Load<engine::SpriteAtlas>("Res/Modules/Atlas/Hidden"), nullptr);
    ASSERT_NE(engine::Resources::Load<engine::Shader>("Res/Shaders/Unused"), nullptr);
    // The renderer's sprite is the one thing that ties the Shown atlas to the scene; Hidden gets
    // no such user.
    engine::GameObject::Create("Icon")->AddComponent<engine::SpriteRenderer>()->sprite = shown->GetSprite("a");
    engine::Shader* toon = nullptr;
    ResManager::LoadShader("Shaders/Toon", [&](engine::Shader* s) { toon = s; });  // held by the shader cache
    ASSERT_NE(toon, nullptr);
    // Level text, two atlases and two shaders.
    EXPECT_EQ(engine::Resources::CachedCount(), 5u);

    ResManager::ClearMemory();
    // At 1.9 s nothing may be gone yet; the two frames further down bring it to 2.1 s, past the
    // delay.
    Frames(19, 0.1f);
    EXPECT_EQ(engine::Resources::CachedCount(), 5u);
    Frames(2, 0.1f);
    EXPECT_EQ(ResManager::sweeps(), 1);
    // Shown survives through the renderer and Toon through the shader cache. The level text,
    // Hidden and Unused go.
    EXPECT_EQ(engine::Resources::CachedCount(), 2u);
    // Getting the same pointer back shows that the atlas stayed cached and was not loaded anew.
    EXPECT_EQ(engine::Resources::Load<engine::SpriteAtlas>("Res/Modules/Atlas/Shown"), shown);
    EXPECT_EQ(ResManager::GetShader("Shaders/Toon"), toon);

    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    engine::Application::dataPath = savedData;
}

TEST_F(ResManagerAvatarTest, ScriptsReachEveryMemberThroughThePlayersRegistration) {
    // The manager sits on the object that already carries ResManager, and its Lua state is the one
    // the scripts run in.
    engine::lua::LuaState& lua = *framework->AddComponent<game::LuaManager>()->lua;
    // Starts the work and keeps results in globals, since locals end with this chunk and the
    // second script has to read them. Calls with different numbers of arguments cover the
    // overloads of SpawnPrefabAsyn, Clone and LoadShader, the last one also without a callback.
    ASSERT_TRUE(lua.DoString(R"lua(
        local go = ResManager.SpawnPrefab("Modules/Match/Prefabs/Board", nil)
        boardName = go.name
        level = ResManager.LoadTextAssetSyn("Level/1")
        coin = ResManager.LoadSprite("Main", "coin").name
        ResManager.LoadMultiAtlas({"Main"}, function() atlasesReady = (atlasesReady or 0) + 1 end)
        ResManager.LoadMultiAtlas({}, function() emptyReady = true end)
        sameInstance = ResManager.instance == ResManager.instance

        spawned = {}
        ResManager.SpawnPrefabAsyn("Modules/Match/Prefabs/Board.prefab", nil, function(o) spawned[#spawned + 1] = o end)
        ResManager.SpawnPrefabAsyn("Modules/Match/Prefabs/Board.prefab", nil, function(o) spawned[#spawned + 1] = o end, true)
        ResManager.SpawnPrefabAsyn("Modules/Match/Prefabs/Board.prefab", nil, function(o) spawned[#spawned + 1] = o end, false, true)

        local parent = ResManager.Clone(go)
        clones = {
            ResManager.Clone(go, parent.transform).name,
            ResManager.Clone(go, {x = 1, y = 2, z = 3}, {x = 0, y = 0, z = 0, w = 1}).transform.position.y,
            ResManager.Clone(go, parent.transform, {x = 4, y = 5, z = 6}, {x = 0, y = 0, z = 0, w = 1}).transform.localPosition.z,
            ResManager.Clone(go, parent.transform, {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0, w = 1}, {x = 2, y = 2, z = 2}).transform.localScale.x,
        }

        local tex = ResManager.LoadTexture("Avatar/Textures/Face")
        texSize = tex.width .. "x" .. tex.height
        eye = ResManager.LoadTexture("Assets/Res/Avatar/Textures/Eye.jpg", true).width
        ResManager.OnDestroy(tex)

        skin = ResManager.LoadMaterialSyn("Avatar/Materials/Skin")
        ResManager.LoadShader("Avatar/Shaders/Toon", function(s) toon = s end)
        ResManager.LoadShader("Avatar/Shaders/Toon")
        ResManager.instance:ShaderRecover(go)
    )lua"));
    // Lets the pending spawns and the shader load deliver their callbacks before the results are
    // checked.
    Frames(3);
    // Exact counts catch a callback that ran twice. The clones give the name without its suffix,
    // then y of (1,2,3), z of (4,5,6) and the scale 2. The skin still has no shader here, though
    // Toon is loaded by now, until ShaderRecover is called on it; _Color then reads its green
    // part, 0.5, from the shader's default.
    ASSERT_TRUE(lua.DoString(R"lua(
        assert(boardName == "Board(Clone)", boardName)
        assert(level:find('"level": 1'), level)
        assert(coin == "coin")
        assert(atlasesReady == 1)
        assert(emptyReady)
        assert(sameInstance)
        assert(#spawned == 3 and spawned[3].name == "Board(Clone)")
        assert(clones[1] == "Board" and clones[2] == 2 and clones[3] == 6 and clones[4] == 2, table.concat(clones, ","))
        assert(texSize == "3x2" and eye == 4, texSize)
        assert(toon.name == "Avatar/Toon" and ResManager.GetShader("Avatar/Shaders/Toon") == toon)
        assert(IsNull(skin.shader))
        ResManager.instance:ShaderRecover(skin)
        assert(skin.shader == toon and skin.renderQueue == 2450)
        skin:SetFloat("_Fur", 0.75)
        skin:EnableKeyword("_FUR_ON")
        assert(skin:GetFloat("_Fur") == 0.75 and skin:IsKeywordEnabled("_FUR_ON"))
        assert(skin:GetColor("_Color").y == 0.5)
    )lua"));
}

}  // namespace
