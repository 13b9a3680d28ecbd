/*
 * Checks loading, sharing and unloading of assets and scenes from bundles built for each test.
 * Assets::Initialize reads the manifest, a search path completes short names, and loads return
 * request objects that carry the asset or an error. Loads of the same asset share one counted
 * request, and the last release unloads it. Other tests cover damaged or absent bundle data, atlas
 * paths and repeatable builds.
 */
#include <string>
#include <typeindex>

#include <gtest/gtest.h>

#include "core/content/Assets.h"
#include "core/content/BundleFiles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SpriteAtlas.h"
#include "engine/TextAsset.h"
#include "tests/core/content/BundleTestUtil.h"

using engine::LogCapture;
using engine::LogType;
using game::Assets;

namespace {

const std::type_index kText(typeid(engine::TextAsset));
const std::type_index kTemplate(typeid(engine::GameObject));

class AssetsTest : public test::BundleTest {
protected:
    // The bundles must be built before Initialize, which reads their manifest. Short paths such as
    // "Level/1" are found only through the search path added last.
    void SetUp() override {
        BundleTest::SetUp();
        Build(packaged, 1);
        ASSERT_TRUE(Assets::Initialize()->error.empty());
        Assets::AddSearchPath("Assets/Res");
    }
};

// The request is named after the full path, whichever form was asked for. "Lua/Main.lua" shows
// that an ending is also tried when the path seems to have one: it resolves to Main.lua.bytes.
TEST_F(AssetsTest, AssetsLoadByFullPathShortPathOrWithoutExtension) {
    struct Case {
        const char* path;
        std::type_index type;
        const char* resolved;
    };
    for (const Case& c :
         {Case{"Assets/Res/Level/1.json", kText, "Assets/Res/Level/1.json"},
          Case{"Level/1.json", kText, "Assets/Res/Level/1.json"}, Case{"Level/1", kText, "Assets/Res/Level/1.json"},
          Case{"Modules/Match/Prefabs/Board", kTemplate, "Assets/Res/Modules/Match/Prefabs/Board.prefab"},
          Case{"Lua/Main.lua", kText, "Assets/Res/Lua/Main.lua.bytes"}}) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        auto request = Assets::LoadAsset(c.path, c.type, [&](game::AssetRequest&) { ++calls; });
        // A synchronous load calls back before it returns, so no frame is needed.
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->error, "");
        EXPECT_EQ(request->name, c.resolved);
        EXPECT_NE(request->asset(), nullptr);
    }
    auto board = Assets::LoadAsset("Modules/Match/Prefabs/Board", kTemplate);
    EXPECT_EQ(board->Get<engine::GameObject>()->name, "Board");
}

// A failed load still returns a finished request whose error names the path as it was asked for.
// It is not registered, so a later lookup finds nothing.
TEST_F(AssetsTest, AMissingAssetIsAnErrorAndNothingIsKept) {
    auto request = Assets::LoadAsset("Level/404", kText);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_NE(request->error.find("Level/404"), std::string::npos);
    EXPECT_EQ(Assets::FindLoaded("Level/404"), nullptr);
}

TEST_F(AssetsTest, AsynchronousLoadsCallBackExactlyOnceInALaterFrame) {
    for (const char* path : {"Level/1", "Level/404"}) {
        SCOPED_TRACE(path);
        int calls = 0;
        auto request = Assets::LoadAssetAsync(path, kText, [&](game::AssetRequest&) { ++calls; });
        // Nothing may call back inside LoadAssetAsync, even for a path that is certain to fail.
        // The three extra frames below show that the callback is not repeated.
        EXPECT_EQ(calls, 0);
        Frames(1);
        EXPECT_EQ(calls, 1);
        Frames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(request->asset() != nullptr, std::string(path) == "Level/1");
    }
}

// The short and the full path resolve to one name, so both loads return the same request with a
// count of 2. Each unload gives back one use.
TEST_F(AssetsTest, LoadsOfOnePathShareARequestAndTheLastReleaseUnloadsIt) {
    auto first = Assets::LoadAsset("Modules/Match/Prefabs/Board", kTemplate);
    auto second = Assets::LoadAsset("Assets/Res/Modules/Match/Prefabs/Board.prefab", kTemplate);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->refCount(), 2);
    // Turns false when the template is destroyed, which makes the moment of unloading visible.
    engine::Ref<engine::GameObject> templ(first->Get<engine::GameObject>());

    EXPECT_TRUE(Assets::UnloadAsset(first->name, true));
    EXPECT_TRUE(templ) << "one user is left";
    EXPECT_TRUE(Assets::UnloadAsset(first->name, true));
    EXPECT_FALSE(templ);
    EXPECT_EQ(Assets::FindLoaded(first->name), nullptr);
    // With the count used up there is nothing to release, so the call returns false. `first` keeps
    // the request object alive, so its name can still be read here.
    EXPECT_FALSE(Assets::UnloadAsset(first->name, true));
    EXPECT_FALSE(Assets::UnloadAsset("", true));
}

// Loaded assets are registered under their full path. UnloadAsset compares the name as given,
// while UnloadResAsset tries it with the search paths first.
TEST_F(AssetsTest, UnloadResAssetCompletesAShortPathWithTheSearchPaths) {
    auto request = Assets::LoadAsset("Level/1.json", kText);
    EXPECT_FALSE(Assets::UnloadAsset("Level/1.json", true)) << "not loaded under the short path";
    EXPECT_TRUE(Assets::UnloadResAsset("Level/1.json", true));
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

TEST_F(AssetsTest, UnloadAllAssetsByPartOfTheName) {
    Assets::LoadAsset("Level/1", kText);
    Assets::LoadAsset("Modules/Match/Prefabs/Board", kTemplate);
    // Matches anywhere in the full name: "/Level/" is found in "Assets/Res/Level/1.json" but not
    // in the board's path. Without an argument everything goes.
    Assets::UnloadAllAssets("/Level/");
    EXPECT_EQ(Assets::LoadedCount(), 1u);
    Assets::UnloadAllAssets();
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

TEST_F(AssetsTest, ABundleThatDoesNotMatchItsRecordIsNotRead) {
    std::string bytes = *game::BundleFiles::ReadText(packaged / "lua.bundle");
    // Flips a single bit and keeps the length, so a size comparison would not notice and only the
    // digest can.
    bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 1);
    root.Write("packaged/lua.bundle", bytes);
    Assets::Initialize();

    auto request = Assets::LoadAsset("Lua/Main.lua", kText);
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_NE(request->error.find("lua.bundle fails its digest check against"), std::string::npos) << request->error;
}

// Reset drops what SetUp loaded, so the old manifest can't answer. Later loads still return a
// request, with no asset in it, and not a null pointer.
TEST_F(AssetsTest, WithoutAManifestInitializeReportsAnError) {
    Assets::Reset();
    engine::Application::streamingAssetsPath = (root.Path() / "nothing").string();
    LogCapture log;
    auto request = Assets::Initialize();
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->error.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "manifest.json"));
    EXPECT_EQ(Assets::LoadAsset("Level/1", kText)->asset(), nullptr);
}

// An empty path gives no request at all. Otherwise the scene is ready only after a frame, and
// unloading the request takes the scene with it.
TEST_F(AssetsTest, ScenesLoadFromBundlesAndUnloadWithTheirRequest) {
    EXPECT_EQ(Assets::LoadSceneAsync("", true), nullptr);
    auto scene = Assets::LoadSceneAsync("Scenes/Match.json", true);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isDone());
    Frames(1);
    ASSERT_TRUE(scene->isDone()) << scene->error;
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Match").IsValid());
    EXPECT_NE(engine::GameObject::Find("MatchRoot/Camera"), nullptr);

    Assets::UnloadScene(scene);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Match").IsValid());

    // The engine's load by name finds the scene in the bundles too.
    EXPECT_TRUE(engine::SceneManager::LoadScene("Match", engine::LoadSceneMode::Additive).IsValid());
}

TEST_F(AssetsTest, AtlasPathsComeFromTheManifest) {
    EXPECT_EQ(Assets::GetSpriteAtlaPath("Main"), "Assets/Res/Modules/Atlas/Main.spriteatlas");
    // An atlas the manifest doesn't know is returned unchanged, so the caller gets its own name
    // back and not an empty path.
    EXPECT_EQ(Assets::GetSpriteAtlaPath("Unknown"), "Unknown");
    auto atlas = Assets::LoadAsset(Assets::GetSpriteAtlaPath("Main"), std::type_index(typeid(engine::SpriteAtlas)));
    ASSERT_NE(atlas->Get<engine::SpriteAtlas>(), nullptr);
    EXPECT_EQ(atlas->Get<engine::SpriteAtlas>()->GetSprite("star")->rect.width, 32.0f);
}

// Builds the same content into a second folder and compares digests by file name with the list
// written in SetUp. A timestamp or an unstable order inside a bundle would show up here as a
// different digest.
TEST_F(AssetsTest, TheBuilderGivesTheSameBytesForTheSameContent) {
    const auto again = Build(root.Path() / "again", 1);
    const auto first = game::BundleVersionList::Load(packaged / "vercdn");
    for (const game::BundleFile& f : again.list.files) EXPECT_EQ(first->Find(f.name)->sha256, f.sha256) << f.name;
}

}  // namespace
