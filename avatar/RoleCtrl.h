#pragma once

#include <map>
#include <string>

#include "avatar/RoleMaterialCtrl.h"
#include "engine/Animator.h"

namespace game {

/// The avatar's animator control for the scripts: actions by code, idle
/// variants, the bag, the result pose, clip lengths, and a per-frame watch
/// that lets the action code fall back to the switch value and then to idle.
/// Also the avatar's material controller. Scene type name "RoleCtrl".
class RoleCtrl : public RoleMaterialCtrl {
public:
    /// Action codes written to "aniKind".
    static constexpr int kLoopState = -2;
    static constexpr int kSwitch = -1;
    static constexpr int kIdle = 0;
    /// The idle variant of the result pose.
    static constexpr int kResultIdle = 4;
    /// The tag of idle states.
    static constexpr const char* kIdleTag = "1";

    RoleCtrl() = default;
    RoleCtrl(const RoleCtrl&) = default;

    static void Register();

    std::string AnimCtrlParam = "aniKind";
    std::string AnimCtrlParam2 = "bag";
    std::string AnimCtrlParam3 = "idleType";
    std::string AnimCtrlParam5 = "HasExitTime";
    int DefaultValue = 0;
    int curValue = 0;
    int _idleType = 0;
    engine::Ref<engine::Animator> _anim;
    engine::AnimatorStateInfo previousState;
    engine::AnimatorStateInfo currentState;
    bool is_Loop = true;
    bool bEditor = false;
    bool is_hasExitTime = true;
    std::string _animName;
    std::map<std::string, float> _animLengths;
    bool SetSwitchAnimNow = false;

    void Init();
    void SetAnim(const std::string& name, float value, bool bCom = false, bool loop = false);
    bool SetInteger(const std::string& name, int value, bool bLoop = false);
    void SetIdleType(float type, bool bCom = false);
    /// The integer form: `type` × 0.1.
    void SetIdleType(int type, bool bCom = false);
    void PlayResultAnim();
    void SetTrigger(const std::string& name);
    void SetHangBag(bool bValue);
    void SetHasExitTime(bool bHasTime);
    float GetAnimTime(const std::string& name) const;
    bool IsPlayAnim(const std::string& name) const;
    static bool IsIdleAnim(const engine::AnimatorStateInfo& state);
    void SetInter(int value, bool bLoop);
    void SetSwichAnim();
    void SetLoopState();
    bool AnimEnable() const;
    void SetAnimEnable(bool value);

    /// The idle variant a SetIdleType value gives: (t < 1 ? t : t × 0.1) × 10
    /// in single precision, rounded to the nearest integer, halves to even,
    /// held to the 16-bit range (not a number: 0).
    static int IdleVariantOf(float type);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::AnimatorStateInfo StateOfLayer0() const;
};

}  // namespace game
