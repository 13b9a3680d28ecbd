/*
 * Forwards events of the Animator on the same object to MessageCenter or to a stored callback.
 * Each component hooks its handlers by event name in Awake through Hear, and a fired event then
 * calls the handler. Message keys are fixed in PuzzleAnim and read from serialized fields in the
 * dispatchers; the last two components call back their owner instead.
 */
#include "ui/AnimEventRelays.h"

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {

namespace {

// Hooks a method of `self` to the animator event `name`. An object without an Animator is passed
// over with no error, and nothing is hooked.
template <class T, class M>
void Hear(T* self, const char* name, M method) {
    if (auto* animator = self->template GetComponent<engine::Animator>()) animator->AddEventHandler(name, self, method);
}

}  // namespace

void PuzzleAnim::Awake() {
    Hear(this, "OnUnlockAnimComplete", &PuzzleAnim::OnUnlockAnimComplete);
    Hear(this, "OnCurToReward", &PuzzleAnim::OnCurToReward);
}
void PuzzleAnim::OnUnlockAnimComplete() {
    MessageCenter::Dispatch("PuzzleUnlockAnimOver", engine::lua::ValueArray{});
}
void PuzzleAnim::OnCurToReward() {
    MessageCenter::Dispatch("PuzzleAchiveAnimOver", engine::lua::ValueArray{});
}

void AnimEventDispatcher::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("msgKey", msgKey);
}
void AnimEventDispatcher::Awake() {
    Hear(this, "OnAnimationComplete", &AnimEventDispatcher::OnAnimationComplete);
}
void AnimEventDispatcher::OnAnimationComplete() {
    MessageCenter::Dispatch(msgKey, engine::lua::ValueArray{});
}

void AnimEventDispatcher2::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("msgKey1", msgKey1);
    fields.Read("msgKey2", msgKey2);
    // A field with no object leaves `param` as it was.
    if (engine::GameObject* go = fields.ReadObject("param")) param = go;
}
void AnimEventDispatcher2::Awake() {
    Hear(this, "OnEvent1", &AnimEventDispatcher2::OnEvent1);
    Hear(this, "OnEvent2", &AnimEventDispatcher2::OnEvent2);
}
void AnimEventDispatcher2::OnEvent1() {
    // The object is taken from the reference when the event fires, not when the fields load.
    MessageCenter::Dispatch(msgKey1, engine::lua::Value(param.Get()));
}
void AnimEventDispatcher2::OnEvent2() {
    MessageCenter::Dispatch(msgKey2, engine::lua::Value(param.Get()));
}

void AnimEventParamDispatcher::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("msgKey", msgKey);
}
void AnimEventParamDispatcher::Awake() {
    // The event name is bound to OnEvent, not to the method of that name, because the int has to
    // be unpacked from the event first. An event carrying 2 dispatches `msgKey` with 2.
    Hear(this, "OnAnimationComplete", &AnimEventParamDispatcher::OnEvent);
}
void AnimEventParamDispatcher::OnEvent(const engine::AnimationEvent& e) {
    OnAnimationComplete(e.intParameter);
}
void AnimEventParamDispatcher::OnAnimationComplete(int index) {
    MessageCenter::Dispatch(msgKey, index);
}

void DialogeAnimEvent::Awake() {
    _anim = GetComponent<engine::Animator>();
    // With no animator the component switches itself off and hooks nothing; Play and Hide then do
    // nothing.
    if (!_anim) {
        SetEnabled(false);
        return;
    }
    Hear(this, "DoAnimEvent0", &DialogeAnimEvent::DoAnimEvent0);
    Hear(this, "DoAnimEvent1", &DialogeAnimEvent::DoAnimEvent1);
    Hear(this, "DoAnimEvent2", &DialogeAnimEvent::DoAnimEvent2);
    Hear(this, "DoNextEvent", &DialogeAnimEvent::DoNextEvent);
    Hear(this, "DoAnimEndEvent", &DialogeAnimEvent::DoAnimEndEvent);
    Hear(this, "DoHideEndEvent", &DialogeAnimEvent::DoHideEndEvent);
}

void DialogeAnimEvent::Play(const std::string& anim) {
    engine::Animator* animator = _anim.Get();
    if (!animator) return;
    // Hide works by disabling the animator, so it has to be enabled again before a state is
    // played.
    if (!animator->enabled()) animator->SetEnabled(true);
    animator->Play(anim, 0, 0.0f);
}

void DialogeAnimEvent::Hide() {
    engine::Animator* animator = _anim.Get();
    if (animator && animator->enabled()) animator->SetEnabled(false);
}

// The handlers in the header all end here; with no callback set, the code is dropped.
void DialogeAnimEvent::Report(int code) const {
    if (_callback) _callback(code);
}

void DailyAniCallBack::Awake() {
    Hear(this, "AniCompleteCallBack", &DailyAniCallBack::AniCompleteCallBack);
}

void DailyAniCallBack::AniCompleteCallBack() {
    // Set before the callback, so a callback that reads the flag sees true. OnEnable resets it for
    // the next showing.
    IsCompleteAni = true;
    if (mCallBack) {
        // Cleared before the call: the callback may set a new one.
        engine::Action callback = std::move(mCallBack);
        // Emptied explicitly rather than relying on the move, so a second event cannot run the
        // same callback again.
        mCallBack = nullptr;
        callback();
    }
    // Logged with or without a callback.
    LogCtrl::Log(engine::lua::Value("活动结算动画播放完毕"));
}

}  // namespace game
