#pragma once

#include <string>
#include <utility>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "sdk/SDKPlatCfg.h"

namespace game {

/// A second way to start the SDK layer, when placed in a scene: at creation it
/// starts the SDK host with the start configuration of `proCfg`, then removes
/// itself after 1 s. Scene type name "App". Its statics hold the SDK
/// configuration the host parsed.
class App : public engine::MonoBehaviour {
public:
    App() = default;
    App(const App&) = default;

    static void Register();

    /// The SDK configuration the host's Run parsed; the defaults before it.
    static const SDKPlatCfg& cfg() { return _cfg; }
    static void SetCfg(SDKPlatCfg value) { _cfg = std::move(value); }

    /// Resource path of the text asset holding the SDK start configuration.
    std::string proCfg;
    bool Lua = true;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    engine::Routine RemoveSelf();

    inline static SDKPlatCfg _cfg;
};

}  // namespace game
