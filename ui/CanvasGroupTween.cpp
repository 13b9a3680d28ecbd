/*
 * Fades a canvas group between alpha 0 and 1 with one tween at a time. A change of state first
 * kills the running fade, then either applies the end state at once or starts a new tween, whose
 * completion sets the raycast flag and clears the stored handle.
 */
#include "ui/CanvasGroupTween.h"

#include <utility>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Tween.h"

namespace game {

void CanvasGroupTween::Register() {
    engine::ComponentRegistry::Register<CanvasGroupTween>("CanvasGroupTween");
}

void CanvasGroupTween::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("duration", duration);
}

void CanvasGroupTween::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) SetEnabled(false);
}

void CanvasGroupTween::KillTween(bool complete) {
    // The handle is cleared before the kill, so anything the kill runs already finds 0 and cannot
    // kill the same tween again.
    const int running = std::exchange(_tw, 0);
    if (running != 0) engine::Tween::Kill(running, complete);
}

void CanvasGroupTween::OnDestroy() {
    KillTween(false);
}

void CanvasGroupTween::SetVisible(bool bActive, bool bTw) {
    if (_bInit && bActive == _bActive) return;
    _bInit = true;
    _bActive = bActive;
    KillTween(false);
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    const float to = bActive ? 1.0f : 0.0f;
    if (!bTw) {
        group->alpha = to;
        group->blocksRaycasts = bActive;
        return;
    }
    // The tween may outlive both objects, so its callbacks hold references and test them on each
    // use.
    const engine::Ref<engine::CanvasGroup> ref(group);
    const engine::Ref<CanvasGroupTween> self(this);
    // Starting from the present alpha avoids a jump: a show stopped at 0.4 fades from 0.4 to 0.
    const float from = group->alpha;
    engine::TweenDef def;
    def.target = group;
    def.duration = duration;
    def.ease = engine::Ease::Linear;
    def.apply = [ref, from, to](float p) {
        if (engine::CanvasGroup* g = ref.Get()) g->alpha = from + (to - from) * p;
    };
    def.onComplete = [ref, self, bActive] {
        if (engine::CanvasGroup* g = ref.Get()) g->blocksRaycasts = bActive;
        if (CanvasGroupTween* tween = self.Get()) tween->_tw = 0;
    };
    _tw = engine::Tween::Start(std::move(def));
}

}  // namespace game
