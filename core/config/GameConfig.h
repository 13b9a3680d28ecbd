#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/CommonParam.h"
#include "core/config/GameParam.h"
#include "core/config/GameSetting.h"
#include "engine/AudioSource.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Rect.h"

namespace game {

/// What the configuration needs from the platform SDK layer, which installs it
/// before the boot scene loads. The defaults are the neutral answers.
class GameConfigSdk {
public:
    virtual ~GameConfigSdk() = default;
    /// Receives the web API's base address at creation.
    virtual void SetServerUrl(const std::string& /*url*/) {}
    /// Asks the platform for the screen safe area (x = left, y = top, in
    /// pixels); none without a platform layer.
    virtual std::optional<engine::Rect> GetSafeArea() { return std::nullopt; }
    /// Receives the content version the updater reports.
    virtual void SetResVersion(int /*version*/) {}

    /// Installs the SDK layer's part; null puts the neutral one back.
    static void Install(std::shared_ptr<GameConfigSdk> sdk);
    /// The installed part, else the neutral one. Valid until the next Install.
    static GameConfigSdk& Current();
};

/// Implemented by the start-up component so that GameConfig::HideLoadingView
/// can reach it on the same object.
class LoadingViewHost {
public:
    virtual ~LoadingViewHost() = default;
    virtual void HideLoadingView() = 0;
};

/// Implemented by the in-game log viewer so that the configuration can find it
/// among its object's children.
class InGameLogViewer {
public:
    virtual ~InGameLogViewer() = default;
};

/// The build and server configuration: switches set in the boot scene plus the
/// values derived from the configuration asset at creation. Publishes itself
/// as Instance when it wakes. Scene type name "GameConfig".
class GameConfig : public engine::MonoBehaviour {
public:
    /// Registers the component type so scene files can name it.
    static void Register();

    /// The published configuration; null before creation or once destroyed.
    static GameConfig* Instance();

    /// The cached screen safe area; asked of the SDK while its width is 0.
    static engine::Rect safeArea();
    static void SetSafeArea(const engine::Rect& value);
    static bool IsGameStart();
    static void SetIsGameStart(bool value);
    /// Quits the application.
    static void QuitGame();

    inline static engine::Rect area;
    inline static bool isGameStart = false;

    /// The configuration asset; null when the scene sets none.
    std::shared_ptr<GameSetting> setting;
    /// The sound table as the scene wrote it (read by the sound manager).
    nlohmann::json soundSetting;
    bool IsOGame = true;
    bool useLog = true;
    bool UseAssetBundle = true;
    GameSetting::GameParamType paramType = GameSetting::GameParamType::Eidtor;
    bool UseLuaBytes = false;
    int VisitFriendId = 0;
    int MyUserId = 0;
    bool ShowFps = false;
    bool ForAnchor = false;
    bool UseTestModel = false;
    std::string projectVersion;
    bool IsCanCharacterRote = true;
    bool HideFunction = false;
    int localLevelVersion = 100000;
    int localFindLvVersion = 100000;
    bool ShoppingActivityOn = false;
    bool UnlockAllClothes = false;
    bool HideFindDifference = false;
    bool OpenFindGM = false;
    bool HideFindTest = false;
    bool UnlimitFind = false;
    bool UseOfficialServer = false;
    bool closeDailyAct = false;
    bool isNet = false;
    bool closePuzzel = false;
    bool unLockAllPuzzelEvent = false;
    bool useDefalutDynamicRule = false;
    std::string projectCdnPath;
    std::string cdnDirName = "/app/lumadra/";
    float screenScale = 1.0f;
    float screenRadio = 1.78f;
    int MaxLevel = 265;
    bool SafeMode = true;
    /// The parameter set in use (shared with the asset); null when there is none.
    std::shared_ptr<GameParam> gameParam;
    std::shared_ptr<CommonParam> commonParam;
    /// The loading music player on the same object, taken at creation.
    engine::Ref<engine::AudioSource> loadBgSource;
    bool ShowJumpBtn = false;
    std::string CDNRootPath;

    const std::string& ProjectCdnPath() const { return projectCdnPath; }
    /// Persistent data folder + "/TGame/35129".
    std::string OGSavePath() const;
    /// Persistent data folder + "/OGame/".
    std::string OGZipPath() const;
    /// The set in use's PlatWin; false without a set.
    bool TestApk() const;
    void SetTestApk(bool value);
    bool IsIPhonePlat() const { return false; }

    /// Asks the start-up component on this object to hide the loading view.
    void HideLoadingView();
    /// Destroys the loading music player, if any, and forgets it.
    void RemoveAudioSource();
    /// Plays or stops the loading music player, if any.
    void SetSoundState(bool isOn);
    /// Shows or hides the in-game log viewer among the children; hiding destroys it.
    void SetReporterState(bool isOn);

    /// Creation step: picks the parameter set in use from the asset.
    void SetGameParam();
    /// Creation step: derives the server addresses and switches from the set.
    void RefreshGameSettingParam();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    inline static engine::Ref<GameConfig> instance;
};

}  // namespace game
