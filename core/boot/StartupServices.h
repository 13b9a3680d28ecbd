#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/platform/AlpTestInfo.h"

namespace engine {
class GameObject;
}

namespace game {

/// What start-up calls in the board, the SDK and the tools. The core cannot
/// include those folders; the player installs these at boot. Each one left
/// empty is skipped.
struct StartupServices {
    std::function<void()> LoadElementTable;
    std::function<void()> InitSdk;
    std::function<void()> HideFirstScene;
    std::function<void(const std::string& version)> SetGameVersion;
    /// Must call back exactly once.
    std::function<void(std::function<void(const std::optional<AlpTestInfo>&)>)> GetAlphaTest;
    std::function<std::string()> DeviceImei;
    /// The remote switch that allows further packs.
    std::function<bool()> GetOtherPacks;
    /// Adds the SDK's HTTP manager to the framework object.
    std::function<void(engine::GameObject&)> AddHttpManager;
    /// Stores the content version the updater settled on as the SDK's resource version.
    std::function<void(int version)> SetResVersion;

    static StartupServices& Get();
};

}  // namespace game
