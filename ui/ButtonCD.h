#pragma once

#include "engine/Button.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// A cooldown for a toolkit button: after an accepted click the button is
/// switched off for `CD` seconds of real time.
class ButtonCD : public engine::MonoBehaviour {
public:
    ButtonCD() = default;
    ButtonCD(const ButtonCD&) = default;

    float CD = 0.1f;
    /// Real time of the last accepted click.
    float mClickTime = -1.0e9f;
    /// Grey the graphics below while off.
    bool isChangeColor = false;
    engine::Ref<engine::Button> mButton;

    /// Sets the button's enabled flag and, with isChangeColor, the colour of every graphic below.
    void SetButtonOn(bool on);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void OnClick();
    engine::Routine TurnOnAt(float realTime);
};

}  // namespace game
