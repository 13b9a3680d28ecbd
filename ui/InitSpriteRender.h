#pragma once

#include "engine/Coroutine.h"
#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"

namespace game {

/// Hides and fades in the sprite renderers under its object, and hops its
/// children one after another, each child once per component.
class InitSpriteRender : public engine::MonoBehaviour {
public:
    InitSpriteRender() = default;
    InitSpriteRender(const InitSpriteRender&) = default;

    static void Register();

    /// The next child to hop; never reset.
    int index = 0;

    /// Every sprite renderer below (inactive ones too) becomes transparent black.
    void InitAlpha();
    /// The same renderers fade to white in `duringTime` seconds.
    void ShowAlpha(float duringTime);
    /// Hops the children from `index` on, `wait` seconds apart, each hop
    /// `aniDur` per leg; `callBack` runs after the last child's hop, or at
    /// once when no child is left to hop.
    void ShowPanelItemAni(engine::Action callBack, float wait, float aniDur);
    /// Up 20, down to -15, back to rest (anchored y), `during` per leg; then `callBack`.
    void DoJumpAni(engine::Transform* obj, float during, engine::Action callBack);

private:
    engine::Routine HopChildren(engine::Action callBack, float wait, float aniDur);
};

}  // namespace game
