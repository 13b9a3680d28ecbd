/*
 * Drives entrance effects for a panel: sprite renderers below it are blanked and faded in, and its
 * direct children hop one after another. InitAlpha prepares what ShowAlpha later tweens, while
 * ShowPanelItemAni starts a coroutine that walks the children through the shared member index.
 * That index is not reset here, so a later call continues after the children that have already
 * hopped.
 */
#include "ui/InitSpriteRender.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"

namespace game {

void InitSpriteRender::Register() {
    engine::ComponentRegistry::Register<InitSpriteRender>("InitSpriteRender");
}

void InitSpriteRender::InitAlpha() {
    const std::vector<engine::SpriteRenderer*> list =
        gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    // Clears red, green and blue as well as alpha, so the fade rises from transparent black.
    for (engine::SpriteRenderer* renderer : list) renderer->color = glm::vec4(0.0f);
    engine::Debug::Log("mList_" + std::to_string(list.size()));
}

void InitSpriteRender::ShowAlpha(float duringTime) {
    const std::vector<engine::SpriteRenderer*> list =
        gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    for (engine::SpriteRenderer* renderer : list) {
        const engine::Ref<engine::SpriteRenderer> ref(renderer);
        // Shared between the two callbacks below: onStart stores the colour the renderer has when
        // the tween starts, and apply blends from it.
        auto from = std::make_shared<glm::vec4>(renderer->color);
        engine::TweenDef def;
        def.target = renderer;
        def.duration = duringTime;
        def.onStart = [ref, from](bool) {
            if (const engine::SpriteRenderer* r = ref.Get()) *from = r->color;
            return 0.0f;
        };
        def.apply = [ref, from](float p) {
            // Blends all four channels towards opaque white; from zero, p = 0.25 gives 0.25 in
            // each.
            if (engine::SpriteRenderer* r = ref.Get()) r->color = *from + (glm::vec4(1.0f) - *from) * p;
        };
        engine::Tween::Start(std::move(def));
    }
    engine::Debug::Log("mList_" + std::to_string(list.size()));
}

void InitSpriteRender::ShowPanelItemAni(engine::Action callBack, float wait, float aniDur) {
    // Every child hopped already (or none): nothing will complete, so the callback runs now.
    if (index >= transform()->childCount()) {
        if (callBack) callBack();
        return;
    }
    StartCoroutine(HopChildren(std::move(callBack), wait, aniDur));
}

// Takes the callback by value, so the coroutine keeps its own copy across the waits.
engine::Routine InitSpriteRender::HopChildren(engine::Action callBack, float wait, float aniDur) {
    while (index < transform()->childCount()) {
        // The callback travels with the last child: with 3 children and a wait of 0.1, hops start
        // at about 0, 0.1 and 0.2 s, and the third carries it.
        const bool last = index == transform()->childCount() - 1;
        DoJumpAni(transform()->GetChild(index), aniDur, last ? callBack : engine::Action{});
        // Advanced before the wait, so a call arriving meanwhile does not pick the same child
        // again.
        ++index;
        co_await engine::WaitForSeconds{wait};
    }
}

void InitSpriteRender::DoJumpAni(engine::Transform* obj, float during, engine::Action callBack) {
    engine::RectTransform* rect = obj ? engine::RectTransform::Of(obj->gameObject()) : nullptr;
    if (!rect) return;
    const engine::Ref<engine::RectTransform> ref(rect);
    const float y0 = rect->anchoredPosition.y;
    const int seq = engine::Tween::Sequence();
    float from = y0;
    // Up, below the start, then back to rest: from y0 = 100 the legs end at 120, 85 and 100, each
    // lasting the full during.
    for (const float to : {y0 + 20.0f, y0 - 15.0f, y0}) {
        engine::TweenDef leg;
        leg.target = obj;
        leg.duration = during;
        leg.ease = engine::Ease::InOutFlash;
        leg.apply = [ref, from, to](float p) {
            if (engine::RectTransform* r = ref.Get()) r->anchoredPosition.y = from + (to - from) * p;
        };
        engine::Tween::Append(seq, engine::Tween::Start(std::move(leg)));
        from = to;
    }
    engine::Tween::AppendCallback(seq, std::move(callBack));
}

}  // namespace game
