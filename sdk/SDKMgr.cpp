/*
 * Reads the SDK configuration into the static fields of SDKMgr, connects the event handlers and
 * starts the SDK host. Init does this in one pass and parks the parsed document; the "RunLua"
 * message later takes it out and hands its A/B switches to SwMgr. The remaining functions are thin
 * routes to the platform layer, where a request goes out as an action id with a text and a reply,
 * if used, comes back as text. Init has to run before IsInited can be true.
 */
#include "sdk/SDKMgr.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "core/util/JsonRecord.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GFW_QhKey.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "sdk/HostText.h"
#include "sdk/HttpProxy.h"
#include "sdk/ModuleManager.h"
#include "sdk/ScreenSafeRect.h"
#include "sdk/SdkSettings.h"
#include "sdk/SwMgr.h"

namespace game {
namespace {

// A number is accepted and returned as its JSON text, so 12 and "12" both give "12". Absent keys
// and other types give the empty string.
std::string Text(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

// Takes an integer or a text that starts with one: 7, "7" and "7x" all give 7. A fractional number
// such as 1.5, an absent key, or a text that std::stoi rejects as non-numeric or out of range
// gives 0.
int Int(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return 0;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_string()) {
        try {
            return std::stoi(it->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

// A free function gives the delegate a fixed address, so Init can build an equal handler again to
// remove it.
void OnSwitchArrival(bool ret, const nlohmann::json& value) {
    SDKMgr::Ins().InitSwKey(ret, value);
}

}  // namespace

SDKMgr::SDKMgr() : deviceImei_(engine::SystemInfo::deviceUniqueIdentifier) {
    const SdkSettings& settings = SdkSettings::Current();
    // The bases are static and filled only while empty, so a value assigned before the singleton
    // is constructed is kept.
    if (VornHttp.empty()) VornHttp = "https://" + settings.vornHttpHost + "/custom/vorn/";
    if (VornServ.empty()) VornServ = "https://" + settings.vornServHost + "/";
}

void SDKMgr::Init(const std::function<void()>& /*callback*/) {
    // The switch arrival completes a platform login; the roster (and with it
    // the platform layer) exists from here on.
    if (auto* qhKey = GameSDK::ModuleMgr().Module<GFW_QhKey>()) {
        const GFW_QhKey::Handler arrival(&OnSwitchArrival);
        // Removing before adding keeps a single subscription when Init runs again. This happens
        // ahead of the configuration checks, so the switch arrival is connected even if loading
        // then fails.
        qhKey->gfw_QhKeyHandle.Remove(arrival);
        qhKey->gfw_QhKeyHandle.Add(arrival);
    }
    auto* asset = engine::Resources::TryLoad<engine::TextAsset>("AppConfig/AppConfig");
    if (!asset) {
        engine::Debug::LogError("Load Sdk AppConfig Error...");
        return;
    }
    const std::string text = asset->text();
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches together with valid JSON that is not an object. Either way Init returns with the
    // fields untouched and the host not started.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Debug::LogError("Load Sdk AppConfig Error... (AppConfig/AppConfig is not a JSON object)");
        return;
    }
    // From here each field is overwritten: a key absent from the document resets its field to ""
    // or 0.
    appKey = Text(doc, "appKey");
    appId = Int(doc, "appId");
    gameId = Int(doc, "gameId");
    gameVersion = Int(doc, "gameVersion");
    domain = Text(doc, "domain");
    channel = Text(doc, "channel");
    secretKey = Text(doc, "secretKey");
    openId = Text(doc, "openId");
    token = Text(doc, "token");
    serverUrl = Text(doc, "serverUrl");
    // The request digest's salt is a deployment value: none is built in.
    HttpProxy::serviceSalt = secretKey;
    if (secretKey.empty())
        engine::Debug::LogWarning("sdk -> AppConfig/AppConfig has no secretKey; requests are signed without a salt");
    inited_ = true;
    // The handler is connected before StartUp, so platform results raised during the start already
    // reach OnActionBack.
    const BaseGamePlat::PlatHandler handler(&SDKMgr::OnActionBack);
    GameSDK::GamePlat().gamePlatEvent.Remove(handler);
    GameSDK::GamePlat().gamePlatEvent.Add(handler);
    GameSDKBehaviour::StartUp(text, true);
    // The switches follow the login, which the scripts start: they arrive once Lua runs.
    pendingSwitches_ = std::move(doc);
    MessageCenter::Add(MsgKey::RunLua, MsgListener(&SDKMgr::OnRunLua));
}

void SDKMgr::OnRunLua(BaseMsg& /*msg*/) {
    // The listener runs once: it unsubscribes first, then the exchange takes the document and
    // leaves a null value behind.
    MessageCenter::Remove(MsgKey::RunLua, MsgListener(&SDKMgr::OnRunLua));
    const nlohmann::json config = std::exchange(Ins().pendingSwitches_, nlohmann::json());
    ApplySwitches(config);
}

void SDKMgr::ApplySwitches(const nlohmann::json& config) {
    // "ABcfg" as the switch service sends it: an object, or the text of one.
    // Without a network no switches arrive, as after a failed login.
    nlohmann::json abCfg;
    // The ABcfg member may be an object, {"a":1}, or its text, "{\"a\":1}"; both end up as the
    // same object. Offline, or with the member absent or of another type, abCfg stays null.
    const bool online = engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
    if (auto it = config.find("ABcfg"); online && it != config.end()) {
        if (it->is_object()) {
            abCfg = *it;
        } else if (it->is_string()) {
            abCfg = nlohmann::json::parse(it->get<std::string>(), nullptr, false);
            if (!abCfg.is_object()) {
                engine::Debug::LogError("sdk -> AppConfig/AppConfig: ABcfg is not a JSON object; no switches applied");
                abCfg = nullptr;
            }
        }
    }
    // Called in every case, with a null pointer meaning no switches. The pointer refers to a local
    // and is valid only during this call.
    SwMgr::Ins().InitAbTestKey(abCfg.is_object() ? &abCfg : nullptr);
}

void SDKMgr::DoAction(int id, const std::string& msg) {
    GameSDK::GamePlat().DoAction(id, msg);
}

void SDKMgr::HideFirstScene() {
    GameSDK::GamePlat().DoAction(static_cast<platActionID>(1123), "");
}

void SDKMgr::SetGameVersion(const std::string& version) {
    // The JSON library escapes the version text; "1.2" is sent as {"gameVersion":"1.2"}.
    GameSDK::GamePlat().DoAction(platActionID::action_SetGameVersion, nlohmann::json{{"gameVersion", version}}.dump());
}

engine::Rect SDKMgr::GetSafeArea() {
    const std::string reply = GameSDK::GamePlat().DoAction(static_cast<platActionID>(1143), "");
    LogCtrl::Log("safe area str = " + reply);
    // The fallback for an empty or unreadable reply is the full screen, from the origin to the
    // engine's width and height.
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(engine::Screen::width),
                             static_cast<float>(engine::Screen::height)};
    if (reply.empty()) return whole;
    ScreenSafeRect safe;
    if (const JsonReadResult read = JsonRecord::ReadText(reply, safe, JsonRecord::Policy::Loose); !read) {
        engine::Debug::LogError("safe area reply is not readable (" + read.Message() + "): " + reply);
        return whole;
    }
    // The reply's numbers are passed on unscaled and with no axis flipped: left 0, top 90, width
    // 1080, height 2250 becomes the rectangle (0, 90, 1080, 2250).
    engine::Rect r{static_cast<float>(safe.left), static_cast<float>(safe.top), static_cast<float>(safe.width),
                   static_cast<float>(safe.height)};
    LogCtrl::Log("safe area = (x=" + std::to_string(safe.left) + ",y=" + std::to_string(safe.top) +
                 ",width=" + std::to_string(safe.width) + ",height=" + std::to_string(safe.height) + ")");
    return r;
}

int SDKMgr::levelVersion() const {
    return SwMgr::Ins().LevelVersion;
}
int SDKMgr::findLevelVersion() const {
    return SwMgr::Ins().FindLevelVersion;
}

}  // namespace game
