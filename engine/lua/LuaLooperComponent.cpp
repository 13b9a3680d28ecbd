/*
 * Forwards the frame callbacks to a looper bound to one VM, and does nothing until Attach has
 * created it.
 */
#include "engine/lua/LuaLooperComponent.h"

namespace engine::lua {

void LuaLooperComponent::Attach(LuaState& state) {
    looper_.emplace(state);
}

void LuaLooperComponent::Update() {
    if (looper_) looper_->Update();
}

void LuaLooperComponent::LateUpdate() {
    if (looper_) looper_->LateUpdate();
}

void LuaLooperComponent::FixedUpdate() {
    if (looper_) looper_->FixedUpdate();
}

}  // namespace engine::lua
