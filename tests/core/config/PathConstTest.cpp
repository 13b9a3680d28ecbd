/*
 * Checks the folders and addresses that PathConst, AppConfig and LuaConst build from the
 * application paths, the platform and the server address. The fixture sets three fixed paths, so
 * the expected results can be written out as literals. The results are computed on each call, so a
 * test changes the static inputs and calls again. TearDown restores them for the tests that
 * follow.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/AppConfig.h"
#include "core/config/LuaConst.h"
#include "core/config/PathConst.h"
#include "engine/Application.h"

using engine::Application;
using engine::RuntimePlatform;
using game::AppConfig;
using game::LuaConst;
using game::PathConst;

namespace {

class PathConstTest : public ::testing::Test {
protected:
    // The order of the three saved paths matters, because TearDown puts them back by index.
    void SetUp() override {
        saved = {Application::dataPath, Application::persistentDataPath, Application::streamingAssetsPath};
        savedPlatform = Application::platform;
        Application::dataPath = "/app/Data";
        Application::persistentDataPath = "/sd/files";
        Application::streamingAssetsPath = "/app/Data/StreamingAssets";
    }
    void TearDown() override {
        Application::dataPath = saved[0];
        Application::persistentDataPath = saved[1];
        Application::streamingAssetsPath = saved[2];
        Application::platform = savedPlatform;
        AppConfig::ServerUrl = game::GameParam::kDefaultCdnServerPath;
    }
    std::vector<std::string> saved;
    RuntimePlatform savedPlatform{};
};

TEST_F(PathConstTest, StreamingAddressesDependOnThePlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* streamPathUrl;
        const char* appContentPath;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, "jar:file:///app/Data!/assets/", "jar:file:///app/Data!/assets/"},
        {RuntimePlatform::IPhonePlayer, "file:////app/Data/Raw/", "/app/Data/Raw/"},
        {RuntimePlatform::LinuxPlayer, "file:////app/Data/StreamingAssets", "/app/Data/StreamingAssets/"},
    };
    for (const Case& c : cases) {
        Application::platform = c.platform;
        EXPECT_EQ(PathConst::streamPathUrl(), c.streamPathUrl);
        EXPECT_EQ(AppConfig::AppContentPath(), c.appContentPath);
    }
}

// A closing slash is dropped before the parent is taken, otherwise "/app/Data/" would give
// "/app/Data/" and not "/app/". Backslashes become forward slashes, and the result ends in a slash
// so that names can be appended directly.
TEST_F(PathConstTest, ProjectPathIsTheDataFoldersParentWithForwardSlashes) {
    const std::pair<const char*, const char*> cases[] = {
        {"/app/Data", "/app/"},
        {"/app/Data/", "/app/"},
        {"C:\\Games\\Match\\Data", "C:/Games/Match/"},
    };
    for (const auto& [data, project] : cases) {
        Application::dataPath = data;
        EXPECT_EQ(PathConst::ProjectPath(), project) << data;
        EXPECT_EQ(AppConfig::luajitPath(), std::string(project) + "Luajit64/") << data;
    }
}

TEST_F(PathConstTest, FoldersAreBuiltFromTheApplicationPaths) {
    EXPECT_EQ(AppConfig::UpdateResPath(), "/app/Data/Res");
    EXPECT_EQ(PathConst::IconPath(), "/sd/files/Texture/");
    EXPECT_EQ(AppConfig::OutputPath(), "/app/ExportAssets/Android");
    EXPECT_EQ(LuaConst::logicLuaDir(), "/app/Data/Lua");
    EXPECT_EQ(LuaConst::luaResDir(), "/sd/files/Android/Lua");
    EXPECT_EQ(LuaConst::zbsDir(), "/sd/files/Android/Lua/mobdebug/");
    EXPECT_EQ(LuaConst::localABPath(), "/sd/files/LuaRes");
    AppConfig::ServerUrl = "http://cdn.test/res/";
    // The platform folder is joined without adding a slash, so ServerUrl has to end in one.
    EXPECT_EQ(AppConfig::RemoteUrl(), "http://cdn.test/res/Android");

    const std::vector<std::string> lua = AppConfig::ExportLuaPaths();
    ASSERT_EQ(lua.size(), 3u);
    EXPECT_EQ(lua[2], "/app/Data/Lua");
    const std::vector<std::string> res = AppConfig::ExportResPaths();
    ASSERT_EQ(res.size(), 16u);
    EXPECT_EQ(res.front(), "/app/Data/Res/Anim");
    EXPECT_EQ(res.back(), "/app/Data/Res/Version");
}

}  // namespace
