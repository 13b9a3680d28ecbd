#pragma once
// Small relays that turn animation events of the animator on the same object
// into event-centre messages or callbacks.

#include <string>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Object.h"

namespace engine {
class Animator;
struct AnimationEvent;
}  // namespace engine

namespace game {

/// "OnUnlockAnimComplete" dispatches "PuzzleUnlockAnimOver"; "OnCurToReward" dispatches "PuzzleAchiveAnimOver".
class PuzzleAnim : public engine::Behaviour {
public:
    PuzzleAnim() = default;
    PuzzleAnim(const PuzzleAnim&) = default;
    void OnUnlockAnimComplete();
    void OnCurToReward();

protected:
    void Awake() override;
};

/// "OnAnimationComplete" dispatches `msgKey` with no payload.
class AnimEventDispatcher : public engine::Behaviour {
public:
    AnimEventDispatcher() = default;
    AnimEventDispatcher(const AnimEventDispatcher&) = default;
    std::string msgKey;
    void OnAnimationComplete();
    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
};

/// "OnEvent1" / "OnEvent2" dispatch `msgKey1` / `msgKey2` with [`param`].
class AnimEventDispatcher2 : public engine::Behaviour {
public:
    AnimEventDispatcher2() = default;
    AnimEventDispatcher2(const AnimEventDispatcher2&) = default;
    std::string msgKey1;
    std::string msgKey2;
    engine::Ref<engine::Object> param;
    void OnEvent1();
    void OnEvent2();
    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
};

/// "OnAnimationComplete" with an int dispatches `msgKey` with [index].
class AnimEventParamDispatcher : public engine::Behaviour {
public:
    AnimEventParamDispatcher() = default;
    AnimEventParamDispatcher(const AnimEventParamDispatcher&) = default;
    std::string msgKey;
    void OnAnimationComplete(int index);
    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    void OnEvent(const engine::AnimationEvent& e);
};

/// Plays and hides a dialogue's animator and reports its animation events
/// to one callback as codes (0, 1, 2, 3 next, 100 end, -1 hidden).
class DialogeAnimEvent : public engine::Behaviour {
public:
    DialogeAnimEvent() = default;
    DialogeAnimEvent(const DialogeAnimEvent&) = default;
    engine::Delegate<void(int)> _callback;
    engine::Ref<engine::Animator> _anim;

    void Play(const std::string& anim);
    void Hide();
    void SetCallback(engine::Delegate<void(int)> action) { _callback = std::move(action); }
    void DoAnimEvent0() { Report(0); }
    void DoAnimEvent1() { Report(1); }
    void DoAnimEvent2() { Report(2); }
    void DoNextEvent() { Report(3); }
    void DoAnimEndEvent() { Report(100); }
    void DoHideEndEvent() { Report(-1); }

protected:
    void Awake() override;
    void OnDestroy() override { _callback = nullptr; }

private:
    void Report(int code) const;
};

/// Marks a daily-activity animation complete and runs its callback once.
class DailyAniCallBack : public engine::Behaviour {
public:
    DailyAniCallBack() = default;
    DailyAniCallBack(const DailyAniCallBack&) = default;
    bool IsCompleteAni = false;
    engine::Action mCallBack;
    void AniCompleteCallBack();

protected:
    void Awake() override;
    void OnEnable() override { IsCompleteAni = false; }
};

}  // namespace game
