#pragma once

#include <string>

#include "engine/AndroidBridge.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// The SDK host component on the object the native layer talks back to. Each
/// frame it drains the main-thread call queue, the queue's only regular drain.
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

protected:
    void Update() override;
};

}  // namespace game
