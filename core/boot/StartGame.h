#pragma once

#include <optional>
#include <string>

#include "core/config/GameConfig.h"
#include "core/content/NetworkMonitor.h"
#include "core/content/Updater.h"
#include "core/events/BaseMsg.h"
#include "core/platform/AlpTestInfo.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// The start-up component of the boot scene: takes the game from the
/// engine's first calls to the scripts' Main, then answers pack downloads,
/// reachability and focus changes for the whole run.
class StartGame : public engine::MonoBehaviour, public INetworkMonitorListener, public LoadingViewHost {
public:
    StartGame() = default;
    StartGame(const StartGame&) = default;

    static void Register();

    engine::Ref<Updater> updater;
    /// The update screen (an IUpdater), held by handle across frames.
    engine::Ref<engine::Component> updateView;
    engine::Ref<NetworkMonitor> monitor;
    engine::Ref<engine::GameObject> developRoot;
    int curLoadPackId = 0;
    bool outFocus = false;

    void ResetProjectVersion();
    void StartLua();
    /// The extra content folder of an alpha-test reply for this device.
    std::string SetAlpTest(const std::optional<AlpTestInfo>& info);
    void OnUpdateBein(const std::string& adddir);
    engine::Routine InitZarvet();
    void HideLoadingView() override;
    void Quit();
    void DownloadAssetBundle(BaseMsg& msg);
    void StartDownload();
    void OnReachablityChanged(engine::NetworkReachability reachability) override;

    /// a × 100000 + b × 1000 + c of "a.b.c"; nothing with fewer than three
    /// numeric parts.
    static std::optional<int> NumericVersion(const std::string& projectVersion);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void ScheduleSpeedCheck();
    void OnDownloadAssetBundle(BaseMsg& msg) { DownloadAssetBundle(msg); }
};

}  // namespace game
