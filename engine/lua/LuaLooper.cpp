#include "engine/lua/LuaLooper.h"

#include "engine/Time.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {
namespace {

void CallHandler(const std::weak_ptr<VmToken>& vm, const char* name, const std::vector<Value>& args) {
    std::shared_ptr<VmToken> token = vm.lock();
    if (!token || !token->owner) return;
    // A script without this handler is fine: nothing to call, nothing to log.
    if (!token->owner->HasFunction(name)) return;
    token->owner->CallFunction(name, args);
}

}  // namespace

LuaLooper::LuaLooper(LuaState& state) : vm_(state.Token()) {}

void LuaLooper::Update() { CallHandler(vm_, "Update", {Time::deltaTime(), Time::unscaledDeltaTime()}); }

void LuaLooper::LateUpdate() { CallHandler(vm_, "LateUpdate", {}); }

void LuaLooper::FixedUpdate() { CallHandler(vm_, "FixedUpdate", {Time::fixedDeltaTime()}); }

}  // namespace engine::lua
