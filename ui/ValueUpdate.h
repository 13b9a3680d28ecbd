#pragma once

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "ui/BTween.h"

namespace game {

/// One eased value on a "ValueTween" object of its own, reported every frame
/// after its delay; the object is destroyed when the value arrives.
class ValueUpdate : public engine::MonoBehaviour {
public:
    ValueUpdate() = default;
    ValueUpdate(const ValueUpdate&) = default;

    engine::Delegate<void(float)> UpdateEvent;
    engine::Action FinishEvent;
    /// The ease object (the library's; never null once started).
    const BTween* tween = nullptr;
    float delay = 0.0f;
    float t = 0.0f;
    float d = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float toValue = 0.0f;

    /// Starts easing from `startValue` to `target` over `time` seconds with
    /// the BEaseType `method` (SineOut outside the enumeration).
    void Value(float startDelay, float startValue, float target, float time, int method,
               engine::Delegate<void(float)> updateEvent, engine::Action finishEvent);
    /// Destroys the tween's object: it stops without its finish callback.
    void Destroy();

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
