#include "sdk/GameSDKBehaviour.h"

#include <nlohmann/json.hpp>

#include "core/platform/Common.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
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

void GameSDKBehaviour::Update() {
    try {
        SDK::Scripts::Utils::Common::SendMessageByMainThread();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("sdk -> main-thread call failed: ") + e.what());
    }
}

}  // namespace game
