#include "sdk/GameSDKBehaviour.h"

#include <nlohmann/json.hpp>

#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "core/platform/Prefs.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "sdk/SDKMgr.h"

namespace game {
namespace {
engine::Ref<GameSDKBehaviour> host;
}

void GameSDKBehaviour::StartUp(const std::string& cfg, bool lua) {
    cfgText = cfg;
    isLua = lua;
    if (host) return;
    engine::GameObject* go = engine::GameObject::Create(hostName);
    engine::DontDestroyOnLoad(go);
    host = go->AddComponent<GameSDKBehaviour>();
}

GameSDKBehaviour* GameSDKBehaviour::Instance() { return host.Get(); }

void GameSDKBehaviour::OnNativeMessage(const std::string& method, const std::string& message) {
    // The native layer answers with {methodName, callbackId, data, errorCode}.
    if (method != "OnCallBack") return;
    nlohmann::json doc = nlohmann::json::parse(message, nullptr, false);
    if (!doc.is_object() || !doc.contains("errorCode") || !doc["errorCode"].is_number_integer()) {
        engine::Debug::LogError("sdk -> unreadable platform callback");
        return;
    }
    const auto data = doc.value("data", nlohmann::json());
    SDKMgr::Ins().DoActionCallback(doc["errorCode"].get<int>(), data.is_string() ? data.get<std::string>() : data.dump());
}

void GameSDKBehaviour::OnDebugerEvent(const std::string& methonName, const std::string& msg) {
    if (methonName == "log" || methonName == "logDebug") {
        engine::Debug::Log(msg);
    } else if (methonName == "logWarning") {
        engine::Debug::LogWarning(msg);
    } else if (methonName == "logError") {
        engine::Debug::LogError(msg);
    }
}

std::string GameSDKBehaviour::OnPrefsEvent(const std::string& type, const std::string& key, const std::string& value) {
    if (type == "SET") {
        engine::PlayerPrefs::SetString(key, value);
        return {};
    }
    if (type == "GET") return engine::PlayerPrefs::GetString(key, value);
    return {};
}

void GameSDKBehaviour::Start() {
    using namespace SDK::Scripts::Utils;
    // Kept once, also when an earlier host went without its OnDestroy.
    const Debuger::Handler log(&GameSDKBehaviour::OnDebugerEvent);
    const Prefs::Handler prefs(&GameSDKBehaviour::OnPrefsEvent);
    Debuger::debugerEvent.Remove(log);
    Debuger::debugerEvent.Add(log);
    Prefs::PrefsEvent.Remove(prefs);
    Prefs::PrefsEvent.Add(prefs);
}

void GameSDKBehaviour::OnDestroy() {
    using namespace SDK::Scripts::Utils;
    Debuger::debugerEvent.Remove(Debuger::Handler(&GameSDKBehaviour::OnDebugerEvent));
    Prefs::PrefsEvent.Remove(Prefs::Handler(&GameSDKBehaviour::OnPrefsEvent));
}

void GameSDKBehaviour::Update() {
    try {
        SDK::Scripts::Utils::Common::SendMessageByMainThread();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("sdk -> main-thread call failed: ") + e.what());
    }
}

}  // namespace game
