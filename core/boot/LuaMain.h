#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

/// The framework root: one object "LuaMain" kept across scenes that carries
/// the core managers. Each frame it turns the back key into "OnExitGame".
class LuaMain : public engine::MonoBehaviour {
public:
    LuaMain() = default;
    LuaMain(const LuaMain&) = default;

    /// Finds the framework root in the scene or creates it.
    static LuaMain* Instance();
    /// Adds the managers, once, in their fixed order.
    void StartFramework();
    bool isStarted = false;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game
