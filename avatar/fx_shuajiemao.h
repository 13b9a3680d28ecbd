#pragma once

#include "core/timers/vp_Timer.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// A two-stage effect: on each enable the left object shows at once and
/// the right one after DelayTime seconds. Scene type name "fx_shuajiemao".
class fx_shuajiemao : public engine::MonoBehaviour {
public:
    fx_shuajiemao() = default;
    /// A copy keeps the settings, not a pending call.
    fx_shuajiemao(const fx_shuajiemao& other)
        : engine::MonoBehaviour(other), leftObj(other.leftObj), rightObj(other.rightObj), DelayTime(other.DelayTime) {}

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::GameObject> leftObj;
    engine::Ref<engine::GameObject> rightObj;
    float DelayTime = 2.0f;

    void OnEnable() override;
    void OnDestroy() override;

private:
    vp_Timer::Handle handle_;
};

}  // namespace game
