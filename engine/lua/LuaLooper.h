#pragma once

#include <memory>

#include "engine/lua/LuaRef.h"

namespace engine::lua {

class LuaState;

/// Drives the scripts each frame by calling their global handlers, when they
/// define them: `Update(deltaTime, unscaledDeltaTime)`, `LateUpdate()` and
/// `FixedUpdate(fixedDeltaTime)`, times from engine::Time. Each call is a
/// protected call: a failing handler is logged and the frame goes on. Safe to
/// keep after the VM closed (it then does nothing).
class LuaLooper {
public:
    explicit LuaLooper(LuaState& state);

    void Update();
    void LateUpdate();
    void FixedUpdate();

private:
    enum Handler { kUpdate, kLateUpdate, kFixedUpdate, kHandlers };
    // Registry references of the handlers' names and, once a script defines
    // a handler, of the function itself, shared by copies: a handler is
    // looked up by name until found, then called through its reference.
    struct Names;
    void Call(Handler handler, int nargs, const double* args);

    std::weak_ptr<VmToken> vm_;
    std::shared_ptr<Names> names_;
};

}  // namespace engine::lua
