#pragma once

#include <string>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// A second way to start the SDK layer, when placed in a scene: at creation it
/// starts the SDK host with the start configuration of `proCfg`, then removes
/// itself after 1 s. Scene type name "App".
class App : public engine::MonoBehaviour {
public:
    App() = default;
    App(const App&) = default;

    static void Register();

    /// Resource path of the text asset holding the SDK start configuration.
    std::string proCfg;
    bool Lua = true;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    engine::Routine RemoveSelf();
};

}  // namespace game
