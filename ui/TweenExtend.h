#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Tween.h"

namespace game {

/// Static tween operations for Lua and the widgets. Tweens are the tween
/// module's ids; 0 means none was started.
class TweenExtend {
public:
    /// Fades the UI graphics of `target`'s object (with `includeChildren`,
    /// every active one below it too) to `endAlpha`. A `beginAlpha` of 0 or
    /// more is set first; a `duration` of 0 or less sets the end at once.
    /// Returns the tween of the last graphic, or 0.
    static int DOAlpha(const engine::Component* target, float beginAlpha, float endAlpha, float duration,
                       engine::Ease ease, bool includeChildren);
    static int DOAlpha(const engine::Component* target, float endAlpha, bool includeChildren) {
        return DOAlpha(target, -1.0f, endAlpha, 0.0f, engine::Ease::Linear, includeChildren);
    }
    static int DOAlpha(const engine::Component* target, float endAlpha, float duration, bool includeChildren) {
        return DOAlpha(target, -1.0f, endAlpha, duration, engine::Ease::Linear, includeChildren);
    }
    /// A float tween from `start` to `to` that reports every value to
    /// `setter`; its target is a holder object that lives as long as the tween.
    static int To(float start, float to, float duration, engine::Delegate<void(float)> setter);
};

}  // namespace game
