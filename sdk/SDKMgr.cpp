#include "sdk/SDKMgr.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/log/LogCtrl.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "core/util/JsonRecord.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/GameSDKBehaviour.h"
#include "sdk/ScreenSafeRect.h"
#include "sdk/HttpProxy.h"
#include "sdk/SwMgr.h"

namespace game {
namespace {

std::string Text(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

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

// A switch member as the switch service sends it: an object, or the text of
// one; null when absent or unreadable (logged).
nlohmann::json SwitchBlob(const nlohmann::json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end()) return nullptr;
    if (it->is_object()) return *it;
    if (it->is_string()) {
        nlohmann::json blob = nlohmann::json::parse(it->get<std::string>(), nullptr, false);
        if (blob.is_object()) return blob;
    }
    engine::Debug::LogError(std::string("sdk -> AppConfig/AppConfig: ") + key +
                            " is not a JSON object; no switches applied");
    return nullptr;
}

}  // namespace

void SDKMgr::Init(const std::function<void()>& callback) {
    auto* asset = engine::Resources::TryLoad<engine::TextAsset>("AppConfig/AppConfig");
    if (!asset) {
        engine::Debug::LogError("Load Sdk AppConfig Error...");
        return;
    }
    const std::string text = asset->text();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Debug::LogError("Load Sdk AppConfig Error... (AppConfig/AppConfig is not a JSON object)");
        return;
    }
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
    if (secretKey.empty()) engine::Debug::LogWarning("sdk -> AppConfig/AppConfig has no secretKey; requests are signed without a salt");
    inited_ = true;
    GameSDK::ModuleMgr();
    const BaseGamePlat::PlatHandler handler(&SDKMgr::OnPlatEvent);
    GameSDK::GamePlat().gamePlatEvent.Remove(handler);
    GameSDK::GamePlat().gamePlatEvent.Add(handler);
    GameSDKBehaviour::StartUp(text, true);
    // The switches follow the login, which the scripts start: they arrive once Lua runs.
    pendingSwitches_ = std::move(doc);
    MessageCenter::Add(MsgKey::RunLua, MsgListener(&SDKMgr::OnRunLua));
    if (callback) callback();
}

void SDKMgr::OnRunLua(BaseMsg& /*msg*/) {
    MessageCenter::Remove(MsgKey::RunLua, MsgListener(&SDKMgr::OnRunLua));
    const nlohmann::json config = std::exchange(Ins().pendingSwitches_, nlohmann::json());
    ApplySwitches(config);
}

void SDKMgr::ApplySwitches(const nlohmann::json& config) {
    // Without a network no switches arrive, as after a failed login.
    const bool online = engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
    const nlohmann::json swCfg = online ? SwitchBlob(config, "VelmoCfg") : nlohmann::json();
    const nlohmann::json abCfg = online ? SwitchBlob(config, "ABcfg") : nlohmann::json();
    SwMgr::Ins().InitSwKey(swCfg.is_object() ? &swCfg : nullptr);
    SwMgr::Ins().InitAbTestKey(abCfg.is_object() ? &abCfg : nullptr);
}

void SDKMgr::DoAction(int id, const std::string& msg) { GameSDK::GamePlat().DoAction(id, msg); }

void SDKMgr::OnPlatEvent(const std::string& methonName, int code, const std::string& data) {
    if (methonName == "action") Ins().DoActionCallback(code, data);
}

void SDKMgr::DoActionCallback(int code, const std::string& data) {
    if (code != 2023) return;
    nlohmann::json doc = nlohmann::json::parse(data, nullptr, false);
    bool ok = false;
    if (doc.is_object()) {
        auto it = doc.find("ret");
        ok = it != doc.end() && it->is_number() && it->get<double>() == 1.0;
    }
    MessageCenter::Dispatch(MsgKey::OnUnzipResult, ok);
}

void SDKMgr::HideFirstScene() { GameSDK::GamePlat().DoAction(static_cast<platActionID>(1123), ""); }

void SDKMgr::SetGameVersion(const std::string& version) {
    GameSDK::GamePlat().DoAction(platActionID::action_SetGameVersion, nlohmann::json{{"gameVersion", version}}.dump());
}

engine::Rect SDKMgr::GetSafeArea() {
    const std::string reply = GameSDK::GamePlat().DoAction(static_cast<platActionID>(1143), "");
    LogCtrl::Log("safe area str = " + reply);
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(engine::Screen::width),
                             static_cast<float>(engine::Screen::height)};
    if (reply.empty()) return whole;
    ScreenSafeRect safe;
    if (const JsonReadResult read = JsonRecord::ReadText(reply, safe, JsonRecord::Policy::Loose); !read) {
        engine::Debug::LogError("safe area reply is not readable (" + read.Message() + "): " + reply);
        return whole;
    }
    engine::Rect r{static_cast<float>(safe.left), static_cast<float>(safe.top), static_cast<float>(safe.width),
                   static_cast<float>(safe.height)};
    LogCtrl::Log("safe area = (x=" + std::to_string(r.x) + ",y=" + std::to_string(r.y) +
                 ",width=" + std::to_string(r.width) + ",height=" + std::to_string(r.height) + ")");
    return r;
}

int SDKMgr::levelVersion() const { return SwMgr::Ins().LevelVersion; }
int SDKMgr::findLevelVersion() const { return SwMgr::Ins().FindLevelVersion; }

int SDKMgr::PlayGameTimes() const {
    if (!engine::PlayerPrefs::HasKey("playGameTimes")) return playGameTimes_;
    return engine::PlayerPrefs::GetInt("playGameTimes", playGameTimes_);
}

void SDKMgr::SetPlayGameTimes(int value) {
    playGameTimes_ = value;
    engine::PlayerPrefs::SetInt("playGameTimes", value);
}

std::string SDKMgr::deviceImei() const { return engine::SystemInfo::deviceUniqueIdentifier; }

}  // namespace game
