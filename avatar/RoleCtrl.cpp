/*
 * Drives one Animator through four parameters: an action code, an idle variant, a bag flag and an
 * exit-time flag. Start runs Init, which finds the Animator and caches its clip lengths; until
 * that succeeds, nothing is written to an animator. Action codes go through SetInter, which
 * records the state of layer 0 at the moment of the write. Update compares later states with that
 * record and steps the code down once the animator has moved on.
 */
#include "avatar/RoleCtrl.h"

#include <cmath>
#include <limits>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {

void RoleCtrl::Register() {
    engine::ComponentRegistry::Register<RoleCtrl>("RoleCtrl");
}

void RoleCtrl::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("AnimCtrlParam", AnimCtrlParam);
    fields.Read("AnimCtrlParam2", AnimCtrlParam2);
    fields.Read("AnimCtrlParam3", AnimCtrlParam3);
    fields.Read("AnimCtrlParam5", AnimCtrlParam5);
    fields.Read("bEditor", bEditor);
}

void RoleCtrl::Awake() {
    RoleMaterialCtrl::Awake();
}

void RoleCtrl::Start() {
    RoleMaterialCtrl::Start();
    Init();
}

void RoleCtrl::OnDestroy() {
    RoleMaterialCtrl::OnDestroy();
    StopAllCoroutines();
    _anim = nullptr;
}

engine::AnimatorStateInfo RoleCtrl::StateOfLayer0() const {
    engine::Animator* anim = _anim.Get();
    if (!anim || anim->layerCount() == 0) return {};
    return anim->GetCurrentAnimatorStateInfo(0);
}

void RoleCtrl::Init() {
    // Returning while an Animator is held lets both a script and Start call Init; the second call
    // changes nothing.
    if (_anim) return;
    DefaultValue = 0;
    _anim = gameObject()->GetComponentInChildren<engine::Animator>();
    if (!_anim) {
        SetEnabled(false);
        return;
    }
    _anim->SetEnabled(true);
    currentState = StateOfLayer0();
    _animLengths.clear();
    // A clip listed twice keeps its first length.
    for (const auto& clip : _anim->controller().animationClips()) _animLengths.try_emplace(clip.name, clip.length);
}

void RoleCtrl::SetAnim(const std::string& name, float value, bool bCom, bool loop) {
    // Values from 1 up are action codes cut to an integer, so 2.7 sends code 2, and bCom is
    // ignored. Smaller values pick an idle variant: 0.3 gives variant 3.
    if (value >= 1.0f) {
        SetInteger(name, static_cast<int>(value), loop);
        return;
    }
    SetIdleType(value, bCom);
    if (bCom && !name.empty() && _anim) _anim->Play(name, 0, 1.0f);
}

bool RoleCtrl::SetInteger(const std::string& name, int value, bool bLoop) {
    // A request for the state already showing on layer 0 is refused, so the running action and its
    // loop flag stay as they are.
    if (IsPlayAnim(name)) return false;
    SetHasExitTime(true);
    _animName = name;
    SetInter(value, bLoop);
    return true;
}

int RoleCtrl::IdleVariantOf(float type) {
    const float t = type < 1.0f ? type : type * 0.1f;
    const float scaled = t * 10.0f;
    // NaN would pass through both range comparisons below unchanged, and converting it to int is
    // undefined behaviour.
    if (std::isnan(scaled)) return 0;
    const float rounded = std::nearbyint(scaled);  // the default rounding: halves to even
    constexpr float lo = std::numeric_limits<short>::min();
    constexpr float hi = std::numeric_limits<short>::max();
    return static_cast<int>(rounded < lo ? lo : (rounded > hi ? hi : rounded));
}

void RoleCtrl::SetIdleType(float type, bool bCom) {
    if (!_anim) return;
    const int idle = IdleVariantOf(type);
    // The same variant is skipped only if the last recorded state was idle; after an action it is
    // sent again together with the switch code.
    if (idle == _idleType && IsIdleAnim(currentState)) return;
    _idleType = idle;
    SetHasExitTime(!bCom);
    _anim->SetInteger(AnimCtrlParam3, idle);
    SetInter(kSwitch, is_Loop);
}

void RoleCtrl::SetIdleType(int type, bool bCom) {
    SetIdleType(static_cast<float>(type) * 0.1f, bCom);
}

void RoleCtrl::PlayResultAnim() {
    if (_anim) _anim->SetInteger(AnimCtrlParam3, kResultIdle);
}

void RoleCtrl::SetTrigger(const std::string& name) {
    if (_anim) _anim->SetTrigger(name);
}

void RoleCtrl::SetHangBag(bool bValue) {
    if (!_anim) return;
    _anim->SetBool(AnimCtrlParam2, bValue);
    if (bValue) _anim->SetTrigger("hangbag");
}

void RoleCtrl::SetHasExitTime(bool bHasTime) {
    if (!_anim) return;
    is_hasExitTime = bHasTime;
    _anim->SetBool(AnimCtrlParam5, bHasTime);
}

float RoleCtrl::GetAnimTime(const std::string& name) const {
    if (name.empty()) return 0.0f;
    const auto it = _animLengths.find(name);
    return it != _animLengths.end() ? it->second : 0.0f;
}

bool RoleCtrl::IsPlayAnim(const std::string& name) const {
    return _anim && StateOfLayer0().IsName(name);
}

bool RoleCtrl::IsIdleAnim(const engine::AnimatorStateInfo& state) {
    return state.IsTag(kIdleTag);
}

void RoleCtrl::SetInter(int value, bool bLoop) {
    if (!_anim) return;
    // Both records take the state from before the write, which is what lets Update notice that the
    // animator has left it.
    currentState = StateOfLayer0();
    previousState = currentState;
    is_Loop = bLoop;
    _anim->SetInteger(AnimCtrlParam, value);
    curValue = value;
}

void RoleCtrl::SetSwichAnim() {
    SetInter(kSwitch, is_Loop);
}

void RoleCtrl::SetLoopState() {
    SetInter(kLoopState, is_Loop);
}

bool RoleCtrl::AnimEnable() const {
    return _anim && _anim->enabled();
}

void RoleCtrl::SetAnimEnable(bool value) {
    if (_anim) _anim->SetEnabled(value);
}

void RoleCtrl::Update() {
    if (!_anim) return;
    // The loop branch below raises this flag one Update earlier. An action code of 3 therefore
    // stands until the next Update, where -2 replaces it; as -2 is below 1, the flag is not raised
    // again.
    if (SetSwitchAnimNow) {
        SetInter(kLoopState, is_Loop);
        SetSwitchAnimNow = false;
    }
    if (is_Loop) {
        if (curValue >= 1) SetSwitchAnimNow = true;
        return;
    }
    currentState = StateOfLayer0();
    if (currentState.shortNameHash == previousState.shortNameHash) return;
    if (!is_hasExitTime && IsIdleAnim(currentState)) SetHasExitTime(true);
    // A non-looping code 3 drops to -1 at the first state change and to 0 at the next. If that
    // last state is idle, the loop flag turns on and the branch above ends further stepping.
    if (curValue >= 1)
        SetInter(kSwitch, false);
    else
        SetInter(kIdle, IsIdleAnim(currentState));
    if (!_animName.empty() && !IsPlayAnim(_animName)) _animName.clear();
}

}  // namespace game
