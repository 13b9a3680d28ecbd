/*
 * Loads the scene's switches, then derives the run's addresses, versions and screen scale from the
 * parameter set in use. Deserialize has to run before Awake, because Awake takes the set from the
 * setting object built there. Awake publishes the instance, picks the set, derives values from it,
 * measures the screen and takes the music player. The safe area and the game-start flag are
 * static, so they work without an instance. The SDK layer is reached through a hook slot, which
 * receives the web address and supplies the safe area.
 */
#include "core/config/GameConfig.h"

#include <algorithm>
#include <utility>

#include "core/config/AppConfig.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/HookSlot.h"
#include "engine/SerializedObject.h"

namespace game {

void GameConfig::Register() {
    engine::ComponentRegistry::Register<GameConfig>("GameConfig");
}

GameConfig* GameConfig::Instance() {
    return instance.Get();
}

engine::Rect GameConfig::safeArea() {
    // A zero width marks the cache as empty. An SDK answer that itself has zero width is stored
    // but leaves the cache empty, so the next call asks again.
    if (area.width == 0.0f) {
        // Without the SDK layer the engine's own safe area (the whole screen)
        // stands in, uncached, so the SDK is still asked once it is there.
        const std::optional<engine::Rect> platform = GameConfigSdk::Current().GetSafeArea();
        if (!platform) {
            return engine::Rect{0.0f, 0.0f, static_cast<float>(engine::Screen::width),
                                static_cast<float>(engine::Screen::height)};
        }
        area = *platform;
    }
    return area;
}

// Passing a rectangle of zero width empties the cache and makes the next safeArea call ask the
// SDK.
void GameConfig::SetSafeArea(const engine::Rect& value) {
    area = value;
}

bool GameConfig::IsGameStart() {
    return isGameStart;
}

void GameConfig::SetIsGameStart(bool value) {
    isGameStart = value;
}

void GameConfig::QuitGame() {
    engine::Application::Quit();
}

void GameConfigSdk::Install(std::shared_ptr<GameConfigSdk> sdk) {
    engine::HookSlot<GameConfigSdk>::Install(std::move(sdk));
}

GameConfigSdk& GameConfigSdk::Current() {
    return engine::HookSlot<GameConfigSdk>::Current();
}

std::string GameConfig::OGSavePath() const {
    return engine::Application::persistentDataPath + "/TGame/35129";
}

std::string GameConfig::OGZipPath() const {
    return engine::Application::persistentDataPath + "/OGame/";
}

bool GameConfig::TestApk() const {
    return gameParam ? gameParam->PlatWin : false;
}

// Writes into the shared parameter set, so other holders of that set see the change; without a set
// the value is dropped.
void GameConfig::SetTestApk(bool value) {
    if (gameParam) gameParam->PlatWin = value;
}

// Looks the host up by interface, which spares this class from including the start-up component.
// Without a host on the object nothing happens.
void GameConfig::HideLoadingView() {
    if (auto* host = GetComponent<LoadingViewHost>()) host->HideLoadingView();
}

void GameConfig::RemoveAudioSource() {
    if (engine::AudioSource* source = loadBgSource.Get()) engine::Destroy(source);
    // Forgetting the player turns later SetSoundState calls into no-ops.
    loadBgSource.Reset();
}

void GameConfig::SetSoundState(bool isOn) {
    engine::AudioSource* source = loadBgSource.Get();
    if (!source) return;
    if (isOn) {
        source->Play();
    } else {
        source->Stop();
    }
}

void GameConfig::SetReporterState(bool isOn) {
    // InGameLogViewer is not a component type, so a dynamic cast is needed to get from the
    // interface to the object that carries it. A missing viewer gives null and ends the call
    // below.
    auto* viewer = dynamic_cast<engine::Component*>(GetComponentInChildren<InGameLogViewer>(true));
    if (!viewer || !viewer->gameObject()) return;
    engine::GameObject* viewerObject = viewer->gameObject();
    if (viewerObject->activeSelf() != isOn) viewerObject->SetActive(isOn);
    // After this a later call with true has no viewer to show, so switching off is final unless
    // another viewer is added.
    if (!isOn) engine::Destroy(viewerObject);
}

// Must run before RefreshGameSettingParam, which reads both pointers. They share ownership with
// the asset and copy no values.
void GameConfig::SetGameParam() {
    if (!setting) {
        LogCtrl::LogError("RefreshGameSettingParam setting is null");
        return;
    }
    gameParam = setting->GetGameParam();
    commonParam = setting->commonParam;
}

void GameConfig::RefreshGameSettingParam() {
    if (!setting) {
        LogCtrl::LogError("RefreshGameSettingParam setting is null");
        return;
    }
    // Every step below reads the set in use; without one nothing is derived.
    if (!gameParam) {
        LogCtrl::LogError("RefreshGameSettingParam no parameter set in use; keeping the defaults");
        return;
    }
    const GameParam& param = *gameParam;
    // This is the web API address of the set; AppConfig::ServerUrl on the next line is a different
    // value, built from the content server path.
    GameConfigSdk::Current().SetServerUrl(param.ServerUrl);
    // No slash is put between the two parts, so the server path has to bring its own: host/app/
    // and res give host/app/res/.
    AppConfig::ServerUrl = param.CDNSeverPath + param.ServerResPath + "/";
    // Without the folder name in it, the whole address is the project's path.
    const std::size_t cut = cdnDirName.empty() ? std::string::npos : param.CDNSeverPath.rfind(cdnDirName);
    projectCdnPath = cut == std::string::npos ? param.CDNSeverPath : param.CDNSeverPath.substr(0, cut) + cdnDirName;
    projectVersion = param.ProjectVersion;
    CDNRootPath = param.CDNSeverPath;
    // From here on the scene's values for these switches and ids are overwritten. They survive
    // only when one of the early returns above was taken.
    UseAssetBundle = true;
    UseLuaBytes = true;
    ShoppingActivityOn = false;
    VisitFriendId = 0;
    ShowJumpBtn = param.ShowJump;
    UseTestModel = param.TestModel;
    useLog = param.useLog;
    UnlockAllClothes = param.UnlockAllClothes;
    // Without a common set both level versions keep what the scene or the field defaults gave
    // them.
    if (commonParam) localLevelVersion = commonParam->localLevelVersion;
    MyUserId = 0;
    isNet = false;
    if (commonParam) localFindLvVersion = commonParam->FindLevelVersion;
}

void GameConfig::Awake() {
    // Published first, so that code reached from the steps below can already use Instance. A
    // second component that wakes replaces the first.
    instance = this;
    SetGameParam();
    RefreshGameSettingParam();
    LogCtrl::Log("RefreshGameSettingParam setting TestApk = {0}", TestApk());

    const int width = engine::Screen::width;
    const int height = engine::Screen::height;
    // Keeps a zero height out of the division below; screenScale and screenRadio then stay as they
    // were.
    if (width <= 0 || height <= 0) {
        LogCtrl::LogError("screen size {0} x {1} is not usable; keeping screen scale {2}", width, height, screenScale);
    } else {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // The smaller ratio wins, so a 1920 x 1080 layout fits in both directions. A 2400 x 1080
        // screen gives 1.25 and 1.0, hence scale 1.0, with a screenRadio of about 2.22.
        screenScale = std::min(w / 1920.0f, h / 1080.0f);
        const std::string resolution = std::to_string(width) + " x " + std::to_string(height);
        LogCtrl::Log("screen scale = {0} resolution={1} | device={2} x {3}", {screenScale, resolution, width, height});
        screenRadio = w / h;
    }
    // Stays empty when the object has no audio source, and the sound methods then do nothing.
    loadBgSource = GetComponent<engine::AudioSource>();
}

void GameConfig::Deserialize(const engine::SerializedObject& fields) {
    // An object replaces the whole setting with a fresh one, so values from an earlier read are
    // not merged. A missing or null field keeps the current setting, and any other type is logged
    // and ignored.
    if (fields.Has("setting")) {
        const nlohmann::json& value = fields.Json().at("setting");
        if (value.is_object()) {
            setting = std::make_shared<GameSetting>();
            // The extended source text lets messages about nested fields name the place they came
            // from.
            setting->Deserialize(engine::SerializedObject(value, fields.Source() + ": field 'setting'"));
        } else if (!value.is_null()) {
            LogCtrl::EngineError(fields.Source() + ": field 'setting' is not an object; keeping its default");
        }
    }
    // Kept as raw JSON without a type check, so its reader has to validate the shape.
    if (fields.Has("soundSetting")) soundSetting = fields.Json().at("soundSetting");
    // The strings below are the keys of the scene data, unusual spellings included. Changing one
    // makes existing scenes fall back to the field's default without matching their stored value.
    fields.Read("IsOGame", IsOGame);
    fields.Read("useLog", useLog);
    fields.Read("UseAssetBundle", UseAssetBundle);
    fields.Read("paramType", paramType);
    fields.Read("UseLuaBytes", UseLuaBytes);
    fields.Read("VisitFriendId", VisitFriendId);
    fields.Read("MyUserId", MyUserId);
    fields.Read("ShowFps", ShowFps);
    fields.Read("ForAnchor", ForAnchor);
    fields.Read("UseTestModel", UseTestModel);
    fields.Read("projectVersion", projectVersion);
    fields.Read("IsCanCharacterRote", IsCanCharacterRote);
    fields.Read("HideFunction", HideFunction);
    fields.Read("localLevelVersion", localLevelVersion);
    fields.Read("localFindLvVersion", localFindLvVersion);
    fields.Read("ShoppingActivityOn", ShoppingActivityOn);
    fields.Read("UnlockAllClothes", UnlockAllClothes);
    fields.Read("HideFindDifference", HideFindDifference);
    fields.Read("OpenFindGM", OpenFindGM);
    fields.Read("HideFindTest", HideFindTest);
    fields.Read("UnlimitFind", UnlimitFind);
    fields.Read("UseOfficialServer", UseOfficialServer);
    fields.Read("closeDailyAct", closeDailyAct);
    fields.Read("isNet", isNet);
    fields.Read("closePuzzel", closePuzzel);
    fields.Read("unLockAllPuzzelEvent", unLockAllPuzzelEvent);
    fields.Read("useDefalutDynamicRule", useDefalutDynamicRule);
    fields.Read("cdnDirName", cdnDirName);
    fields.Read("MaxLevel", MaxLevel);
    fields.Read("SafeMode", SafeMode);
}

}  // namespace game
