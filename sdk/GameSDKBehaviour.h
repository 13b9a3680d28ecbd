#pragma once

#include <string>

#include "engine/AndroidBridge.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "sdk/GameSDK.h"

namespace game {

/// The SDK host component on the object "GameSDK", the one the native layer
/// talks back to. It receives the native callbacks, bridges the SDK logger
/// and key-value wrapper to the engine's log and preference store, and each
/// frame pumps the socket receive queue and then the main-thread queue
/// (at most 5 calls a frame). One lives per run; a second destroys itself.
class GameSDKBehaviour : public engine::MonoBehaviour, public engine::NativeMessageReceiver {
public:
    /// The configuration text handed to StartUp.
    inline static std::string _cfg;
    /// Whether the Lua framework is to be registered.
    inline static bool _isLua = false;

    /// Stores the configuration and flag, makes an object "GameSDK" and adds
    /// the host to it; the host's creation has run when this returns.
    static void StartUp(const std::string& cfg, bool isLua);
    /// The live host component, or null.
    static GameSDKBehaviour* Instace();

    /// Native messages: "OnCallBack" goes to OnCallBack.
    void OnNativeMessage(const std::string& method, const std::string& message) override;
    /// A native result: logged with its secrets masked, then handed to the platform layer.
    void OnCallBack(const std::string& msg);

    static void Log(const std::string& msg);
    static void LogWarning(const std::string& msg);
    static void LogError(const std::string& msg);
    /// The engine's preference store.
    static void setItem(const std::string& key, const std::string& value);
    static std::string getItem(const std::string& key, const std::string& value);

    /// The log bridge: "log" and "logDebug" to the engine's info log,
    /// "logWarning" to its warning log, "logError" to its error log; other
    /// names are ignored.
    static void OnDebugerEvent(const std::string& methonName, const std::string& msg);
    /// The preference bridge: "SET" writes (answers ""), "GET" reads with
    /// `value` as the default, others answer "".
    static std::string OnPrefsEvent(const std::string& type, const std::string& key, const std::string& value);
    /// Attaches a framework type to the host object one frame later; nothing for an empty type.
    void InitFrameWork(const GameSDK::FrameWorkType& type);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void onInit();
    engine::Routine AttachFrameWork(GameSDK::FrameWorkType type);
};

}  // namespace game
