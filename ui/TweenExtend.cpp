/*
 * Builds tweens for graphic alpha and for plain floats. DOAlpha starts one tween per graphic,
 * while To drives a setter through a temporary holder object. The callbacks keep guarded
 * references, because a target may be destroyed while its tween runs.
 */
#include "ui/TweenExtend.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace game {

int TweenExtend::DOAlpha(const engine::Component* target, float beginAlpha, float endAlpha, float duration,
                         engine::Ease ease, bool includeChildren) {
    if (!target) return 0;
    std::vector<engine::Graphic*> graphics;
    if (includeChildren) {
        graphics = target->gameObject()->GetComponentsInChildren<engine::Graphic>();
    } else if (auto* own = target->GetComponent<engine::Graphic>()) {
        graphics.push_back(own);
    }
    int last = 0;
    for (engine::Graphic* graphic : graphics) {
        // A negative beginAlpha keeps each graphic's present alpha.
        if (beginAlpha >= 0.0f) graphic->color.a = beginAlpha;
        if (duration <= 0.0f) {
            // No tween is started on this path, so the returned id stays 0.
            graphic->color.a = endAlpha;
            continue;
        }
        const engine::Ref<engine::Graphic> ref(graphic);
        // Both callbacks share this start value; onStart reads it again in case the alpha has
        // changed since the call.
        auto from = std::make_shared<float>(graphic->color.a);
        engine::TweenDef def;
        def.target = graphic;
        def.duration = duration;
        def.ease = ease;
        def.onStart = [ref, from](bool) {
            if (const engine::Graphic* g = ref.Get()) *from = g->color.a;
            return 0.0f;
        };
        def.apply = [ref, from, endAlpha](float p) {
            // From 0.2 to 1.0, a progress of 0.5 gives 0.6.
            if (engine::Graphic* g = ref.Get()) g->color.a = *from + (endAlpha - *from) * p;
        };
        last = engine::Tween::Start(std::move(def));
    }
    return last;
}

int TweenExtend::To(float start, float to, float duration, engine::Delegate<void(float)> setter) {
    // A float tween has no object of its own: the tween module needs a target,
    // so it gets a hidden holder object destroyed when the tween ends.
    engine::GameObject* holder = engine::GameObject::Create("FloatTween");
    const engine::Ref<engine::GameObject> ref(holder);
    engine::TweenDef def;
    def.target = holder;
    def.duration = duration;
    def.ease = engine::Ease::OutQuad;
    def.apply = [setter, start, to](float p) {
        if (setter) setter(start + (to - start) * p);
    };
    // The setter gets the exact end value before the holder goes. The guard covers a holder that
    // is already destroyed.
    def.onComplete = [setter, to, ref] {
        if (setter) setter(to);
        if (engine::GameObject* go = ref.Get()) engine::Destroy(go);
    };
    const int id = engine::Tween::Start(std::move(def));
    // Without a tween, onComplete will not run, so the holder is destroyed here.
    if (id == 0) engine::Destroy(holder);
    return id;
}

}  // namespace game
