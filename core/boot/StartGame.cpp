/*
 * Takes the game from its first scene to running Lua, then serves requests for further asset
 * packs. Awake prepares the screen and the canvas, and Start sets up logging, services and the
 * framework. Without asset bundles Start goes straight to StartLua; with them the path runs
 * through the alpha test reply, OnUpdateBein, the updater and the InitZarvet coroutine before it
 * gets there. Later downloads share curLoadPackId, which the network and focus callbacks use to
 * restart a stalled one.
 */
#include "core/boot/StartGame.h"

#include <charconv>

#include "core/boot/LuaMain.h"
#include "core/boot/StartupServices.h"
#include "core/config/AppConfig.h"
#include "core/config/RPAssetMgr.h"
#include "core/config/SystemInfoMgr.h"
#include "core/content/Assets.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaManager.h"
#include "core/panels/MessageBox.h"
#include "core/panels/UIManager.h"
#include "core/panels/UpdateScreen.h"
#include "core/record/LocalDataManager.h"
#include "core/record/UserDataSdk.h"
#include "core/timers/vp_Timer.h"
#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "engine/lua/Value.h"

namespace game {
namespace {

// Reads the message's first argument as an int, either a number or text. Missing arguments and
// text that doesn't start with a number give -1; text such as "12ab" gives 12, since parsing stops
// at the first non-digit.
int FirstInt(const BaseMsg& msg) {
    if (!msg.args || msg.args->empty()) return -1;
    const engine::lua::Value& v = msg.args->front();
    if (v.IsNumber()) return static_cast<int>(v.AsInt());
    int out = -1;
    const std::string& text = v.AsText();
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace

void StartGame::Register() {
    engine::ComponentRegistry::Register<StartGame>("StartGame");
}

void StartGame::Deserialize(const engine::SerializedObject& fields) {
    if (fields.Has("developRoot")) developRoot = fields.ReadObject("developRoot");
}

// Packs "major.minor.patch" into one int: "1.2.3" becomes 100000 + 2000 + 3 = 102003. Fewer than
// three parts give nullopt, while anything after a third dot is ignored.
std::optional<int> StartGame::NumericVersion(const std::string& projectVersion) {
    int parts[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        if (start > projectVersion.size()) return std::nullopt;
        const std::size_t dot = projectVersion.find('.', start);
        const std::size_t end = dot == std::string::npos ? projectVersion.size() : dot;
        const char* first = projectVersion.data() + start;
        const char* last = projectVersion.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, parts[i]);
        // The part must be consumed to its end, so "1.2.3b" and the empty part in "1..3" are both
        // rejected.
        if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
        start = end + 1;
        if (dot == std::string::npos && i < 2) return std::nullopt;
    }
    // Summed in 64 bits so the range test sees the true value: "21475.0.0" makes 2,147,500,000,
    // which is above the int limit and is refused.
    const long long value = 100000LL * parts[0] + 1000LL * parts[1] + parts[2];
    if (value > 2147483647LL || value < 0) return std::nullopt;
    return static_cast<int>(value);
}

void StartGame::Awake() {
    if (engine::GameObject* dev = developRoot.Get()) engine::Destroy(dev);
    engine::Screen::orientation = engine::ScreenOrientation::AutoRotation;
    engine::Screen::autorotateToLandscapeLeft = true;
    engine::Screen::autorotateToLandscapeRight = true;
    engine::Screen::autorotateToPortrait = false;
    engine::Screen::autorotateToPortraitUpsideDown = false;
    if (auto* scaler = gameObject()->GetComponentInChildren<engine::CanvasScaler>(true)) {
        // Both sides are cast first, as integer division would turn 1920 / 1080 into 1. A 4:3
        // screen (1.33) gets Expand, a 16:9 one (1.78) MatchWidthOrHeight.
        const float ratio = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
        scaler->screenMatchMode = ratio < 1.7f ? engine::CanvasScaler::ScreenMatchMode::Expand
                                               : engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    }
    if (auto* canvas = gameObject()->GetComponentInChildren<engine::Canvas>(true))
        MessageBox::parent = canvas->transform();
    updater = GetComponent<Updater>();
    monitor = GetComponent<NetworkMonitor>();
    // Optional component, looked up by name: it is added only when the registry yields one.
    if (auto poco = engine::ComponentRegistry::Create("PocoManager")) gameObject()->AddComponent(std::move(poco));
}

void StartGame::OnDestroy() {
    MessageBox::Dispose();
}

void StartGame::OnEnable() {
    MessageCenter::Add(MsgKey::DownloadAssetBundle, MsgListener::Bind(this, &StartGame::OnDownloadAssetBundle));
}

void StartGame::OnDisable() {
    // Names the same object and method as OnEnable, so the two calls form a pair and must change
    // together.
    MessageCenter::Remove(MsgKey::DownloadAssetBundle, MsgListener::Bind(this, &StartGame::OnDownloadAssetBundle));
}

void StartGame::Start() {
    GameConfig* config = GameConfig::Instance();
    // Logging stays on when there is no config. The same flag drives LogCtrl, Assets and the
    // engine console.
    const bool useLog = config ? config->useLog : true;
    LogCtrl::SetIsLog(useLog);
    Assets::useLog = useLog;
    engine::Debug::SetConsoleEnabled(useLog);

    StartupServices::Current().LoadElementTable();
    GameConfig::SetIsGameStart(true);
    StartupServices::Current().InitSdk();
    vp_Timer::In(0.3f, vp_Timer::Callback([] { StartupServices::Current().HideFirstScene(); }, "HideFirstScene"), true);
    engine::DontDestroyOnLoad(gameObject());

    updateView = gameObject()->GetComponentInChildren<UpdateScreen>(true);
    InGameLogViewer* viewer = nullptr;
    // The search includes inactive objects, because the log viewer may be switched off in the
    // scene; it is switched on only when logging is.
    for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(true))
        if ((viewer = dynamic_cast<InGameLogViewer*>(c))) {
            LogCtrl::Log(std::string("LogCtrl.IsLog=") + LogCtrl::BoolText(LogCtrl::IsLog()));
            if (LogCtrl::IsLog() && !c->gameObject()->activeSelf()) c->gameObject()->SetActive(true);
            break;
        }
    if (!viewer) LogCtrl::Log(std::string("LogCtrl.IsLog=") + LogCtrl::BoolText(LogCtrl::IsLog()));
    if (config && config->ShowFps) {
        if (auto fps = engine::ComponentRegistry::Create("FPSShow")) gameObject()->AddComponent(std::move(fps));
    }

    // The managers must exist before either path below reaches StartLua, which looks up LuaManager
    // and UIManager.
    LuaMain::Instance()->StartFramework();
    SystemInfoMgr::Instance().Init();
    if (RPAssetMgr* rp = RPAssetMgr::instance()) rp->SetRpAsset(true);

    if (!config || !config->UseAssetBundle) {
        ResetProjectVersion();
        StartLua();
        return;
    }
    // A missing update screen, or one that is no IUpdater, casts to null, and the updater then
    // gets a null listener.
    if (Updater* u = updater.Get()) u->SetListener(dynamic_cast<IUpdater*>(updateView.Get()));
    Assets::runtimeMode = true;
    LogCtrl::Log("AppConfig.ServerUrl=" + AppConfig::ServerUrl);
    // The reply may arrive after this object is gone, so the callback holds a Ref and checks it
    // rather than capturing this.
    engine::Ref<StartGame> self(this);
    auto onReply = [self](const std::optional<AlpTestInfo>& info) {
        if (StartGame* live = self.Get()) live->OnUpdateBein(live->SetAlpTest(info));
    };
    StartupServices::Current().GetAlphaTest(onReply);
}

// Picks the extra update directory for this device: the reply's dir when o_f is 1 and the device
// id is listed. No reply, another o_f or an unlisted device gives an empty string, and the update
// still goes ahead with that.
std::string StartGame::SetAlpTest(const std::optional<AlpTestInfo>& info) {
    if (!info) return {};
    const std::string device = StartupServices::Current().DeviceImei();
    LogCtrl::Log("SetAlpTest deviceImei= " + device);
    if (info->o_f != 1) return {};
    for (const std::string& id : info->ids)
        if (id == device) return info->dir;
    return {};
}

void StartGame::OnUpdateBein(const std::string& adddir) {
    LogCtrl::Log("OnUpdateBein adddir=" + adddir);
    Updater* u = updater.Get();
    engine::Ref<StartGame> self(this);
    // The updater's result is ignored, so initialization follows a failed update as well. With no
    // updater the callback is run directly to keep the same path.
    auto done = [self](bool) {
        if (StartGame* live = self.Get()) live->StartCoroutine(live->InitZarvet());
    };
    if (!u) {
        done(false);
        return;
    }
    u->OnBegin(AppConfig::ServerUrl, adddir, done);
}

// Polls the asset initialization once a frame, then either starts Lua or shows the error and
// quits. The request is released on both paths.
engine::Routine StartGame::InitZarvet() {
    AssetRequestPtr request = Assets::Initialize();
    while (!request->isDone()) co_await engine::NextFrame{};
    if (!request->error.empty()) {
        // Copied out before Release, since the text is still needed for the log and the dialog.
        const std::string error = request->error;
        request->Release();
        LogCtrl::EngineError("Initialization exception error:" + error);
        // Either button quits.
        std::shared_ptr<MessageBox> box =
            MessageBox::Show("Tips", "Initialization exception error:" + error, "确定", "取消");
        // Without a box there is nothing to wait for, and the game quits at once.
        if (box) {
            auto open = [box] { return box->keepWaiting(); };
            co_await engine::WaitWhile{open};
        }
        Quit();
        co_return;
    }
    Assets::AddSearchPath("Assets/Res");
    request->Release();
    ResetProjectVersion();
    StartLua();
}

void StartGame::ResetProjectVersion() {
    GameConfig* config = GameConfig::Instance();
    const std::string version = config ? config->projectVersion : std::string();
    LogCtrl::Log("version = " + version);
    // A version that can't be packed leaves the service's game version as it was.
    const std::optional<int> numeric = NumericVersion(version);
    if (!numeric) return;
    StartupServices::Current().SetGameVersion(std::to_string(*numeric));
}

void StartGame::StartLua() {
    if (LuaManager* lua = LuaManager::Instance()) lua->StartLua();
    if (LuaFramework::UIManager* ui = LuaFramework::UIManager::Instance()) ui->ClearRaycastResults();
}

void StartGame::HideLoadingView() {
    // The listener is cleared before the screen is destroyed, so the updater doesn't keep a
    // pointer to a dead object.
    if (Updater* u = updater.Get()) u->SetListener(nullptr);
    updateView.Reset();
    if (auto* screen = gameObject()->GetComponentInChildren<UpdateScreen>(true)) engine::Destroy(screen->gameObject());
}

void StartGame::Quit() {
    engine::Application::Quit();
}

// Downloads the requested pack only when bundles are in use and the user data's GetOtherPacks
// allows it. Otherwise DownloadComplete goes out immediately, so the requester isn't left waiting.
void StartGame::DownloadAssetBundle(BaseMsg& msg) {
    const int packId = FirstInt(msg);
    GameConfig* config = GameConfig::Instance();
    if (config && config->UseAssetBundle && UserDataSdk::Get().GetOtherPacks()) {
        curLoadPackId = packId;
        StartDownload();
        if (NetworkMonitor* m = monitor.Get()) m->SetListener(this);
        return;
    }
    MessageCenter::Dispatch(MsgKey::DownloadComplete, packId);
}

// Starts, or starts again, the download of curLoadPackId. Pack 0 or a missing updater ends it
// after the log line; the scene id serves only that line.
void StartGame::StartDownload() {
    int sceneId = 0;
    if (LocalDataManager* data = LocalDataManager::instance())
        if (GameUserInfo* user = data->UserInfo()) sceneId = user->CurSceneId();
    LogCtrl::Log("curMapId=" + std::to_string(sceneId) + " loadPackId=" + std::to_string(curLoadPackId));
    Updater* u = updater.Get();
    if (curLoadPackId == 0 || !u) return;
    // Kept as a local copy because curLoadPackId may name another pack by the time the callback
    // runs.
    const int packId = curLoadPackId;
    engine::Ref<Updater> up(u);
    u->LoadAssetBundleByPackId(packId, [up, packId](bool ok) {
        LogCtrl::Log("listener " + std::string(up ? "updater" : "none") + " " + std::to_string(packId) + " " +
                     LogCtrl::BoolText(ok));
        // Cleared before the dispatch, so a listener that requests the next pack does so after the
        // cleanup. A failed download is cleared too, but sends no message.
        if (Updater* live = up.Get()) live->ClearDownlloader();
        if (ok) MessageCenter::Dispatch(MsgKey::DownloadComplete, packId, true);
    });
}

// Looks at the speed one second from now, leaving the connection time to pick up, and restarts the
// download if nothing is flowing. A missing updater counts as speed 0, and StartDownload then
// returns early.
void StartGame::ScheduleSpeedCheck() {
    engine::Ref<StartGame> self(this);
    vp_Timer::In(1.0f,
                 vp_Timer::Callback(
                     [self] {
                         StartGame* live = self.Get();
                         if (!live) return;
                         Updater* u = live->updater.Get();
                         const float speed = u ? u->DownlloadSpeed() : 0.0f;
                         LogCtrl::Log("cur download speed = " + std::to_string(speed));
                         if (speed <= 0.0f) live->StartDownload();
                     },
                     "CheckDownloadSpeed"),
                 false);
}

void StartGame::OnReachablityChanged(engine::NetworkReachability reachability) {
    Updater* u = updater.Get();
    if (u && u->step() == Updater::Step::Downlload) {
        MessageCenter::Dispatch(MsgKey::NetStateChanged);
        if (reachability != engine::NetworkReachability::NotReachable) ScheduleSpeedCheck();
    }
    // Sent on each change, whether or not a download is running.
    MessageCenter::Dispatch(MsgKey::OnNetChange, static_cast<int>(reachability));
}

void StartGame::OnApplicationFocus(bool hasFocus) {
    Updater* u = updater.Get();
    if (u && u->step() == Updater::Step::Downlload) {
        const bool reachable = engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
        // Needs an earlier focus event during the download to have set outFocus. Regaining focus
        // while offline leaves it set, so the check waits for a later focus gain with a network.
        if (hasFocus && outFocus && reachable) {
            outFocus = false;
            ScheduleSpeedCheck();
        } else {
            outFocus = true;
        }
    }
    // Focus changes in the first ten seconds are not passed on.
    if (engine::Time::time() > 10.0f) MessageCenter::Dispatch(MsgKey::OnAppFocusChange, hasFocus);
}

}  // namespace game
