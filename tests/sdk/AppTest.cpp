/*
 * Loads a small scene text holding one App component and checks what its start leaves behind: a
 * GameSDKBehaviour fed from a config resource, or an error log and no behaviour. Both tests go
 * through LoadApp and then advance frames until the component has removed itself. The data path
 * and the resource cache are shared by the whole process, so SetUp points them at a temporary
 * directory and cached resources are unloaded before and after each test.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "sdk/App.h"
#include "sdk/GameSDKBehaviour.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class AppTest : public test::EngineTest {
protected:
    test::TempDir dir;
    void SetUp() override {
        EngineTest::SetUp();
        game::App::Register();
        engine::Application::dataPath = dir.Path().string();
        engine::Resources::SetRoot("");
        engine::Resources::UnloadAll();
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
    }
    static engine::GameObject* LoadApp(const std::string& fields) {
        const std::string scene =
            R"({"objects": [{"name": "Root", "components": [{"type": "App", "fields": )" + fields + "}]}]}";
        engine::SceneManager::LoadSceneFromText("Start", scene, "app-test");
        return engine::GameObject::Find("Root");
    }
};

TEST_F(AppTest, StartsTheSdkHostWithItsConfigurationThenRemovesItself) {
    // The field names the resource without its folder and extension: "Config/ProCfg" finds
    // Resources/Config/ProCfg.json below the data path.
    dir.Write("Resources/Config/ProCfg.json", R"({"sdk": "start"})");
    engine::GameObject* root = LoadApp(R"({"proCfg": "Config/ProCfg", "Lua": false})");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(game::GameSDKBehaviour::Instace(), nullptr);
    EXPECT_EQ(game::GameSDKBehaviour::_cfg, R"({"sdk": "start"})");
    EXPECT_FALSE(game::GameSDKBehaviour::_isLua);
    // The two waits bracket the delay: App is still there after 50 frames and gone by 70, while
    // its root object stays and can be queried.
    Frames(50);
    EXPECT_NE(root->GetComponent<game::App>(), nullptr);
    Frames(20);
    EXPECT_EQ(root->GetComponent<game::App>(), nullptr);
}

TEST_F(AppTest, WithoutAConfigurationItSaysSoAndStillGoes) {
    // A field left out and a field that names no resource must end the same way.
    const char* cases[] = {R"({})", R"({"proCfg": "Config/Missing"})"};
    for (const char* fields : cases) {
        SCOPED_TRACE(fields);
        engine::LogCapture log;
        engine::GameObject* root = LoadApp(fields);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "没有检测到启动配置,启动GameSDK失败,请检查[proCfg]是否赋值"));
        EXPECT_EQ(game::GameSDKBehaviour::Instace(), nullptr);
        Frames(70);
        EXPECT_EQ(root->GetComponent<game::App>(), nullptr);
    }
}

}  // namespace
