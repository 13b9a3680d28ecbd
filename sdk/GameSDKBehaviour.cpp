/*
 * Hosts the SDK on a scene object and connects it to the engine. StartUp stores the arguments and
 * creates the object; Awake claims the single instance slot, and onInit attaches the log,
 * preference and framework handlers before it calls GameSDK::Run. After that, Update pumps the
 * network and the main-thread queue, native results go on to the platform layer, and framework
 * names raised by Run become components on this object.
 */
#include "sdk/GameSDKBehaviour.h"

#include <exception>
#include <memory>

#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "core/platform/Prefs.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/NetWork.h"
#include "sdk/SecretMask.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Common;
using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::Prefs;

// Names the host that claimed the slot in Awake. OnDestroy and OnNativeMessage compare against it
// to tell that host from a duplicate.
engine::Ref<GameSDKBehaviour> _instace;

using FrameWorkHandler = engine::Delegate<void(const GameSDK::FrameWorkType&)>;

}  // namespace

void GameSDKBehaviour::StartUp(const std::string& cfg, bool isLua) {
    // Both statics have to be set before AddComponent, because Awake runs inside it and onInit
    // passes them to Run.
    _cfg = cfg;
    _isLua = isLua;
    engine::GameObject* go = engine::GameObject::Create(GameSDK::sdkName);
    go->AddComponent<GameSDKBehaviour>();
}

GameSDKBehaviour* GameSDKBehaviour::Instace() {
    return _instace.Get();
}

void GameSDKBehaviour::Awake() {
    // A duplicate leaves before onInit, so it neither subscribes nor starts the SDK.
    if (_instace) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    // Claimed before onInit, since OnNativeMessage drops messages while the slot does not name
    // this host.
    _instace = this;
    onInit();
}

void GameSDKBehaviour::onInit() {
    // Kept once, also when an earlier host went without its OnDestroy.
    const Debuger::Handler log(&GameSDKBehaviour::OnDebugerEvent);
    const Prefs::Handler prefs(&GameSDKBehaviour::OnPrefsEvent);
    Debuger::debugerEvent.Remove(log);
    Debuger::debugerEvent.Add(log);
    // Comes after the log bridge is attached, so that this line reaches the engine's log.
    Debuger::Log("sdk -> 开启日志调试系统");
    Prefs::PrefsEvent.Remove(prefs);
    Prefs::PrefsEvent.Add(prefs);
    // Has to precede Run, which raises this event while starting the frameworks and skips a name
    // when nobody listens.
    GameSDK::onInitFrameWork.Add(FrameWorkHandler::Bind(this, &GameSDKBehaviour::InitFrameWork));
    GameSDK::Run(_cfg, _isLua);
}

void GameSDKBehaviour::OnDestroy() {
    // Bound to this object: removed whether or not the instance slot still names it.
    GameSDK::onInitFrameWork.Remove(FrameWorkHandler::Bind(this, &GameSDKBehaviour::InitFrameWork));
    // A duplicate going away must not detach the static log and preference bridges that the live
    // host still uses.
    if (_instace.Get() != this) return;
    Debuger::debugerEvent.Remove(Debuger::Handler(&GameSDKBehaviour::OnDebugerEvent));
    Prefs::PrefsEvent.Remove(Prefs::Handler(&GameSDKBehaviour::OnPrefsEvent));
}

void GameSDKBehaviour::Update() {
    GameSDK::Net().RecvMessage();
    // An exception from a queued call ends here as a log entry instead of leaving Update.
    try {
        Common::SendMessageByMainThread();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("sdk -> main-thread call failed: ") + e.what());
    }
}

void GameSDKBehaviour::OnNativeMessage(const std::string& method, const std::string& message) {
    // A second host lives until the frame ends; only the live one answers.
    if (method == "OnCallBack" && _instace.Get() == this) OnCallBack(message);
}

void GameSDKBehaviour::OnCallBack(const std::string& msg) {
    Debuger::Log("回调成功 " + SecretMask::Json(msg));
    // Masking affects the log line alone; the platform layer receives the full text, and is
    // created here if it does not exist yet.
    GameSDK::GamePlat().OnCallBack(msg);
}

void GameSDKBehaviour::Log(const std::string& msg) {
    engine::Debug::Log(msg);
}
void GameSDKBehaviour::LogWarning(const std::string& msg) {
    engine::Debug::LogWarning(msg);
}
void GameSDKBehaviour::LogError(const std::string& msg) {
    engine::Debug::LogError(msg);
}

void GameSDKBehaviour::setItem(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}

std::string GameSDKBehaviour::getItem(const std::string& key, const std::string& value) {
    return engine::PlayerPrefs::GetString(key, value);
}

void GameSDKBehaviour::OnDebugerEvent(const std::string& methonName, const std::string& msg) {
    if (methonName == "log" || methonName == "logDebug") {
        Log(msg);
    } else if (methonName == "logWarning") {
        LogWarning(msg);
    } else if (methonName == "logError") {
        LogError(msg);
    }
}

std::string GameSDKBehaviour::OnPrefsEvent(const std::string& type, const std::string& key, const std::string& value) {
    if (type == "SET") {
        setItem(key, value);
        return {};
    }
    if (type == "GET") return getItem(key, value);
    return {};
}

void GameSDKBehaviour::InitFrameWork(const GameSDK::FrameWorkType& type) {
    if (type.empty()) return;
    // The component arrives on a later frame, after StartUpFrameWork has logged its success line.
    StartCoroutine(AttachFrameWork(type));
}

// The name is taken by value because the coroutine outlives the caller's string across the wait.
engine::Routine GameSDKBehaviour::AttachFrameWork(GameSDK::FrameWorkType type) {
    co_await engine::NextFrame{};
    // A null component, for a name the registry cannot create, adds nothing.
    if (std::unique_ptr<engine::Component> component = engine::ComponentRegistry::Create(type))
        gameObject()->AddComponent(std::move(component));
}

}  // namespace game
