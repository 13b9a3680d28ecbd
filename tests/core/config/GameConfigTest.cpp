#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/AppConfig.h"
#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::Application;
using engine::LogCapture;
using engine::LogType;
using engine::Screen;
using game::GameConfig;
using game::GameParam;
using game::GameSetting;

namespace {

// The fixture folder, also when the test runs outside ctest (no GAME_FIXTURES).
std::filesystem::path ConfigFixtures() {
    std::filesystem::path dir = test::FixturesDir() / "config";
    if (std::filesystem::exists(dir)) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "config";
}

// The SDK layer's part, answering through the functions it is given.
struct PlatformProbe : game::GameConfigSdk {
    // Either callback may be empty. Without `url` the server address is dropped, and without
    // `area` the probe answers like an SDK that knows no safe area.
    explicit PlatformProbe(std::function<void(const std::string&)> url, std::function<engine::Rect()> area = nullptr)
        : onUrl(std::move(url)), onArea(std::move(area)) {}
    void SetServerUrl(const std::string& url) override {
        if (onUrl) onUrl(url);
    }
    std::optional<engine::Rect> GetSafeArea() override {
        if (!onArea) return std::nullopt;
        return onArea();
    }
    std::function<void(const std::string&)> onUrl;
    std::function<engine::Rect()> onArea;
};

class GameConfigTest : public test::EngineTest {
protected:
    // The scenes name their components by type string, so GameConfig and the engine's own
    // components are registered before a test loads one. The SDK hook, the cached safe area, the
    // game-start flag and the server address are static and would otherwise carry over from an
    // earlier test.
    void SetUp() override {
        test::EngineTest::SetUp();
        GameConfig::Register();
        engine::RegisterEngineComponents();
        game::GameConfigSdk::Install(nullptr);
        GameConfig::SetSafeArea({});
        GameConfig::SetIsGameStart(false);
        game::AppConfig::ServerUrl = GameParam::kDefaultCdnServerPath;
        game::LogCtrl::SetIsLog(true);
        // Has to be read before the next line overwrites it, because TearDown restores the folder
        // from this copy.
        savedDataPath = Application::dataPath;
        Application::dataPath = ConfigFixtures().string();
        Screen::width = 1920;
        Screen::height = 1080;
    }
    void TearDown() override {
        // Probes hold lambdas that capture a test's locals by reference, so one left installed
        // would call into a dead stack frame in a later test.
        game::GameConfigSdk::Install(nullptr);
        GameConfig::SetSafeArea({});
        game::LogCtrl::SetIsLog(true);
        Application::dataPath = savedDataPath;
        Screen::width = 1920;
        Screen::height = 1080;
        test::EngineTest::TearDown();
    }

    /// Loads a scene holding one GameConfig with `fields` and returns it.
    static GameConfig* LoadConfig(const std::string& fields) {
        // `fields` is spliced in as raw JSON and must itself be a complete object: "{}" gives a
        // component with nothing set. The configuration is derived during the load, so whatever it
        // reads, such as Screen, has to be set before this call.
        const std::string scene =
            R"({"objects": [{"name": "StartGame", "components": [{"type": "GameConfig", "fields": )" + fields + "}]}]}";
        engine::SceneManager::LoadSceneFromText("Boot", scene, "boot-test");
        return GameConfig::Instance();
    }

    std::string savedDataPath;
};

// Loads the Boot scene from the fixture folder and checks each group of derived values without
// stepping a frame. The probe is installed first because the web address is passed to the SDK
// during creation.
TEST_F(GameConfigTest, BootSceneDerivesTheConfigurationAtCreation) {
    std::string webApi;
    game::GameConfigSdk::Install(std::make_shared<PlatformProbe>([&](const std::string& url) { webApi = url; }));
    LogCapture capture;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot").IsValid());

    // Published at creation, before any frame ran.
    GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(webApi, "http://api.test/");
    // The server address is the project path on the next line with "123008/" appended.
    // DefaultParameterSetGivesTheDocumentedAddresses expects the same suffix on the default path.
    EXPECT_EQ(game::AppConfig::ServerUrl, "http://cdn.test/gameModule/quimbel/app/lumadra/123008/");
    EXPECT_EQ(config->ProjectCdnPath(), "http://cdn.test/gameModule/quimbel/app/lumadra/");
    EXPECT_EQ(config->CDNRootPath, "http://cdn.test/gameModule/quimbel/app/lumadra/");
    EXPECT_EQ(config->projectVersion, "1.2.3");
    // Forced or reset whatever the scene and the set say.
    EXPECT_TRUE(config->UseAssetBundle);
    EXPECT_TRUE(config->UseLuaBytes);
    EXPECT_FALSE(config->ShoppingActivityOn);
    EXPECT_EQ(config->VisitFriendId, 0);
    EXPECT_EQ(config->MyUserId, 0);
    EXPECT_FALSE(config->isNet);
    // Copied from the set in use (index 1).
    EXPECT_TRUE(config->ShowJumpBtn);
    EXPECT_TRUE(config->UseTestModel);
    EXPECT_FALSE(config->useLog);
    EXPECT_TRUE(config->UnlockAllClothes);
    EXPECT_TRUE(config->TestApk());
    EXPECT_EQ(config->localLevelVersion, 100123);
    EXPECT_EQ(config->localFindLvVersion, 100456);
    // Editor switches stay as the scene set them.
    EXPECT_TRUE(config->ShowFps);
    EXPECT_TRUE(config->ForAnchor);
    EXPECT_TRUE(config->closeDailyAct);
    EXPECT_TRUE(config->HideFunction);
    EXPECT_EQ(config->MaxLevel, 300);
    EXPECT_EQ(config->paramType, GameSetting::GameParamType::AndroidTest);
    EXPECT_EQ(config->soundSetting["sounds"][0]["name"], "click");
    ASSERT_NE(config->gameParam, nullptr);
    // Pointer equality: the configuration refers to the chosen set itself and not to a copy, so a
    // later change through either one is seen by both.
    EXPECT_EQ(config->gameParam, config->setting->Settings[1]);
    EXPECT_EQ(config->commonParam, config->setting->commonParam);
    EXPECT_TRUE(capture.Contains("RefreshGameSettingParam setting TestApk = true"));
    EXPECT_TRUE(capture.Contains("screen scale = 1 resolution=1920 x 1080 | device=1920 x 1080"));
}

// In these cases the scale equals the width divided by 1920 and the ratio equals width by height.
// For 2560x1440 that is 2560 / 1920 = 1.3333 and 2560 / 1440 = 1.7778, and for 1280x1080 it is
// 0.6667 and 1.1852. The 1920x1200 row changes the height alone and leaves the scale at 1.
TEST_F(GameConfigTest, ScreenScaleAndRatioFollowTheScreen) {
    struct Case {
        int width, height;
        float scale, ratio;
    };
    const Case cases[] = {
        {2560, 1440, 1.3333333f, 1.7777778f},
        {1920, 1200, 1.0f, 1.6f},
        {1280, 1080, 0.6666667f, 1.1851852f},
    };
    for (const Case& c : cases) {
        // The size is set before the load and a new scene is loaded for each case, because the
        // values are worked out at creation.
        Screen::width = c.width;
        Screen::height = c.height;
        GameConfig* config = LoadConfig("{}");
        ASSERT_NE(config, nullptr);
        EXPECT_NEAR(config->screenScale, c.scale, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(config->screenRadio, c.ratio, 1e-5f) << c.width << "x" << c.height;
    }
}

// A height of zero can't be used as a divisor for the ratio. The component logs the size it was
// given and keeps scale 1 and ratio 1.78.
TEST_F(GameConfigTest, UnusableScreenSizeKeepsTheDefaults) {
    Screen::height = 0;
    LogCapture capture;
    GameConfig* config = LoadConfig("{}");
    EXPECT_FLOAT_EQ(config->screenScale, 1.0f);
    EXPECT_FLOAT_EQ(config->screenRadio, 1.78f);
    EXPECT_TRUE(capture.Contains(LogType::Error, "screen size 1920 x 0 is not usable"));
}

// Covers the ways of ending up without a parameter set: no setting, an empty list, and an index
// outside the list on either side. With two sets only 0 and 1 are valid, so ServerType 2 is
// already past the end. Each case must log its own error, leave gameParam null and still finish
// creation.
TEST_F(GameConfigTest, MissingOrUnusableSettingLeavesTheDefaults) {
    struct Case {
        const char* name;
        const char* fields;
        const char* error;
    };
    const Case cases[] = {
        {"no asset", "{}", "RefreshGameSettingParam setting is null"},
        {"empty list", R"({"setting": {"Settings": []}})", "GetGameParam Settings is error!"},
        {"type past the end", R"({"setting": {"ServerType": 2, "Settings": [{}, {}]}})",
         "GetGameParam Settings is outrange! ServerType =2"},
        {"negative type", R"({"setting": {"ServerType": -1, "Settings": [{}]}})",
         "GetGameParam Settings is outrange! ServerType =-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, so the check below shows that this load left the address alone
        // and not that an earlier one did.
        game::AppConfig::ServerUrl = GameParam::kDefaultCdnServerPath;
        LogCapture capture;
        GameConfig* config = LoadConfig(c.fields);
        ASSERT_NE(config, nullptr);
        EXPECT_TRUE(capture.Contains(LogType::Error, c.error));
        EXPECT_EQ(config->gameParam, nullptr);
        EXPECT_FALSE(config->TestApk());
        // Bundles are forced on even when there is no set to read the switch from.
        EXPECT_TRUE(config->UseAssetBundle);
        EXPECT_EQ(config->ProjectCdnPath(), "");
        EXPECT_EQ(game::AppConfig::ServerUrl, GameParam::kDefaultCdnServerPath);
        EXPECT_TRUE(capture.Contains("RefreshGameSettingParam setting TestApk = false"));
    }
}

// LogCtrl's switch silences the ordinary refresh message, but a failed selection is still
// reported, so a wrong setting shows up with logging turned off.
TEST_F(GameConfigTest, SelectionErrorsGoToTheEngineLogEvenWithTheSwitchOff) {
    game::LogCtrl::SetIsLog(false);
    LogCapture capture;
    LoadConfig(R"({"setting": {"Settings": []}})");
    EXPECT_TRUE(capture.Contains(LogType::Error, "GetGameParam Settings is error!"));
    EXPECT_FALSE(capture.Contains("RefreshGameSettingParam"));
}

// The set leaves out everything except UseAssetBundle, so the addresses and the versions of 100000
// are GameParam's own defaults. Its false is overruled, since the configuration forces bundles on.
// Unlike the cases without a set, the server address does gain its version folder here.
TEST_F(GameConfigTest, DefaultParameterSetGivesTheDocumentedAddresses) {
    GameConfig* config = LoadConfig(R"({"setting": {"Settings": [{"UseAssetBundle": false}]}})");
    EXPECT_EQ(config->ProjectCdnPath(), GameParam::kDefaultCdnServerPath);
    EXPECT_EQ(game::AppConfig::ServerUrl, std::string(GameParam::kDefaultCdnServerPath) + "123008/");
    EXPECT_TRUE(config->UseAssetBundle);
    EXPECT_EQ(config->localLevelVersion, 100000);
    EXPECT_EQ(config->localFindLvVersion, 100000);
}

// This address has no gameModule part like the one in the Boot scene. The full path then serves as
// project path and CDN root, and the absence of errors shows that this counts as a normal case.
TEST_F(GameConfigTest, ContentPathWithoutTheProjectFolderIsTheWholePath) {
    LogCapture capture;
    GameConfig* config = LoadConfig(
        R"({"setting": {"Settings": [{"CDNSeverPath": "http://cdn.test/other/", "ProjectVersion": "2.0.0"}]}})");
    EXPECT_EQ(capture.Count(LogType::Error), 0u);
    EXPECT_EQ(config->ProjectCdnPath(), "http://cdn.test/other/");
    EXPECT_EQ(config->projectVersion, "2.0.0");
    EXPECT_EQ(config->CDNRootPath, "http://cdn.test/other/");
}

// A field of the wrong JSON type is skipped on its own: MaxLevel stays 265 and setting stays null.
// One error per field names it in quotes, and the component is still created.
TEST_F(GameConfigTest, WronglyTypedFieldsAreLoggedAndKeepTheirDefaults) {
    LogCapture capture;
    GameConfig* config = LoadConfig(R"({"MaxLevel": "many", "setting": 3})");
    EXPECT_EQ(config->MaxLevel, 265);
    EXPECT_EQ(config->setting, nullptr);
    EXPECT_TRUE(capture.Contains(LogType::Error, "'MaxLevel'"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "'setting'"));
}

// The flag has no storage of its own in the configuration. SetTestApk writes PlatWin in the set in
// use, which is Settings[0] here, and TestApk then reads true.
TEST_F(GameConfigTest, TestApkWritesTheSharedSetInUse) {
    GameConfig* config = LoadConfig(R"({"setting": {"Settings": [{"PlatWin": false}]}})");
    config->SetTestApk(true);
    EXPECT_TRUE(config->setting->Settings[0]->PlatWin);
    EXPECT_TRUE(config->TestApk());
}

// The array is indexed by ServerType: 2 and 4 count as office, the other values from 0 to 5 do
// not. SystemInfoMgr's overlay test relies on the same split.
TEST_F(GameConfigTest, OnlyStoreBuildsAreOffice) {
    GameSetting setting;
    const bool office[] = {false, false, true, false, true, false};
    for (int type = 0; type < 6; ++type) {
        setting.ServerType = type;
        EXPECT_EQ(setting.IsOffice(), office[type]) << type;
    }
}

// A cached area of zero width means "not read yet". The first read with an SDK installed asks it
// and keeps the answer, a non-empty SetSafeArea replaces that answer without asking, and
// SetSafeArea({}) clears it so the next read asks again.
TEST_F(GameConfigTest, SafeAreaIsAskedOfTheSdkOnlyWhileUnread) {
    // Without the SDK layer the whole screen stands in and nothing is cached.
    engine::Rect whole = GameConfig::safeArea();
    EXPECT_EQ(whole.width, 1920.0f);
    EXPECT_EQ(GameConfig::area.width, 0.0f);

    int asked = 0;
    game::GameConfigSdk::Install(std::make_shared<PlatformProbe>(nullptr, [&] {
        ++asked;
        return engine::Rect{10, 0, 1900, 1080};
    }));
    // Two reads, one question: the first fills the cache and the second is answered from it.
    EXPECT_EQ(GameConfig::safeArea().x, 10.0f);
    EXPECT_EQ(GameConfig::safeArea().width, 1900.0f);
    EXPECT_EQ(asked, 1);
    GameConfig::SetSafeArea({0, 0, 2000, 1000});
    EXPECT_EQ(GameConfig::safeArea().width, 2000.0f);
    EXPECT_EQ(asked, 1);
    GameConfig::SetSafeArea({});
    GameConfig::safeArea();
    EXPECT_EQ(asked, 2);
}

// Carries the log viewer interface on a plain component, so the configuration can find it among
// its children by interface.
class Viewer : public engine::MonoBehaviour, public game::InGameLogViewer {};

// Counts the calls, so the test can tell one hide from several.
class StartUp : public engine::MonoBehaviour, public game::LoadingViewHost {
public:
    int hidden = 0;
    void HideLoadingView() override { ++hidden; }
};

TEST_F(GameConfigTest, ReporterStateShowsOrRemovesTheViewerAmongTheChildren) {
    GameConfig* config = LoadConfig("{}");
    config->SetReporterState(true);  // no viewer: nothing happens

    engine::GameObject* viewerObject = engine::GameObject::Create("Reporter");
    viewerObject->transform()->SetParent(config->transform());
    viewerObject->AddComponent<Viewer>();
    // Starts inactive, so the search for the viewer has to include inactive children for the next
    // call to find it.
    viewerObject->SetActive(false);
    engine::Ref<engine::GameObject> viewer(viewerObject);

    config->SetReporterState(true);
    EXPECT_TRUE(viewer->activeSelf());
    // Turning the reporter off deactivates the viewer at once, but its object is destroyed only as
    // the next frame runs. The Ref turns false at that point, where a raw pointer would dangle.
    config->SetReporterState(false);
    EXPECT_FALSE(viewer->activeSelf());
    Frames(1);
    EXPECT_FALSE(viewer);
}

TEST_F(GameConfigTest, HideLoadingViewReachesTheStartUpComponentOnTheSameObject) {
    GameConfig* config = LoadConfig("{}");
    config->HideLoadingView();  // none there: nothing happens
    StartUp* startUp = config->gameObject()->AddComponent<StartUp>();
    config->HideLoadingView();
    EXPECT_EQ(startUp->hidden, 1);
}

// The configuration picks up the AudioSource on its own object as loadBgSource, and SetSoundState
// starts or stops it. After RemoveAudioSource both calls must find nothing and do nothing.
TEST_F(GameConfigTest, LoadingMusicIsTheAudioSourceBesideTheConfiguration) {
    const std::string scene = R"({"objects": [{"name": "StartGame", "components": [
        {"type": "AudioSource", "fields": {"loop": true}}, {"type": "GameConfig"}]}]})";
    engine::SceneManager::LoadSceneFromText("Boot", scene, "boot-test");
    GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    engine::AudioSource* music = config->loadBgSource.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music, config->GetComponent<engine::AudioSource>());
    // The source is given the address of this local, so the clip has to outlive the playing below.
    engine::AudioClip clip("Loading", 10.0f);
    music->clip = &clip;
    config->SetSoundState(true);
    EXPECT_TRUE(music->isPlaying());
    config->SetSoundState(false);
    EXPECT_FALSE(music->isPlaying());

    config->RemoveAudioSource();
    // Removal takes effect with the frame, so the component lookup and the reference are checked
    // only after one has run.
    Frames(1);
    EXPECT_EQ(config->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_FALSE(config->loadBgSource);
    config->SetSoundState(true);  // nothing left to play
    config->RemoveAudioSource();
}

// A static call that needs no loaded configuration. It only records the request, which is why the
// test can go on and read the flag.
TEST_F(GameConfigTest, QuitGameAsksTheApplicationToQuit) {
    GameConfig::QuitGame();
    EXPECT_TRUE(Application::QuitRequested());
}

}  // namespace
