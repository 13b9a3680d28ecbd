#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class ObsCurtain;

/// On the curtain's unlock root (scene type "Match.CurtainLineAnim"): the
/// end of its "shake" animation raises `OnReboundComplete`, which starts the
/// curtain's roll-up.
class CurtainLineAnim : public engine::MonoBehaviour {
public:
    static void Register();

    CurtainLineAnim() = default;
    CurtainLineAnim(const CurtainLineAnim&) = default;

    /// The curtain it belongs to; the curtain sets it when it is created.
    engine::Ref<ObsCurtain> curtain;

    void BindCurtain(ObsCurtain* obs);
    /// Animation event: starts the roll-up when a curtain is bound.
    void OnReboundComplete();

protected:
    void Awake() override;
};

}  // namespace game
