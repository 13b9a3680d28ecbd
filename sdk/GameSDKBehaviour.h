#pragma once

#include <string>

#include "engine/AndroidBridge.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// The SDK host component on the object the native layer talks back to. At
/// its start it routes the SDK logger to the engine log and the SDK's
/// key-value requests to the preference store. Each frame it drains the
/// main-thread call queue, the queue's only regular drain.
class GameSDKBehaviour : public engine::MonoBehaviour, public engine::NativeMessageReceiver {
public:
    inline static std::string cfgText;
    inline static bool isLua = true;
    /// The host object's name.
    inline static std::string hostName = "GameSDK";

    /// Stores the start configuration and creates the host object (once).
    static void StartUp(const std::string& cfg, bool lua);
    static GameSDKBehaviour* Instance();

    void OnNativeMessage(const std::string& method, const std::string& message) override;

    /// The SDK logger's sink: "log" and "logDebug" to the engine's info log,
    /// "logWarning" to its warning log, "logError" to its error log; other
    /// names are ignored.
    static void OnDebugerEvent(const std::string& methonName, const std::string& msg);
    /// The SDK's key-value requests: "SET" writes `value` under `key` (gives
    /// ""), "GET" reads `key` with `value` as the default, others give "".
    static std::string OnPrefsEvent(const std::string& type, const std::string& key, const std::string& value);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
