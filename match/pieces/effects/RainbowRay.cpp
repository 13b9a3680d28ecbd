/*
 * Flies an object with trails from a start point to a cell, waits there, fades the trails and puts
 * the object back in its pool. SetTarget starts the move, the end of the move starts a delay, and
 * the delay sets startFade, after which Update lowers the alpha through SetAlpha. The flag turning
 * ties these together: Update works only while it is true, and it drops when the fade is done or
 * when the destruction of the target item sends the ray back to startPos.
 */
#include "match/pieces/effects/RainbowRay.h"

#include <string>

#include <glm/geometric.hpp>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Time.h"
#include "engine/TrailRenderer.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/Square.h"
#include "match/pieces/Item.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

// A speed of zero or less gives 0 seconds instead of a division by zero; 6 units at speed 12 take
// 0.5 s.
float Seconds(float distance, float speed) {
    return speed > 0.0f ? distance / speed : 0.0f;
}

}  // namespace

void RainbowRay::Register() {
    engine::ComponentRegistry::Register<RainbowRay>("Match.RainbowRay");
}

void RainbowRay::Awake() {
    trails.clear();
    gradients.clear();
    // Trails and gradients share their indices. SetAlpha overwrites a trail's gradient, so
    // SetTarget needs this stored one to restore it.
    for (engine::TrailRenderer* trail : gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true)) {
        trails.push_back(trail);
        gradients.push_back(trail->colorGradient);
    }
}

void RainbowRay::OnDestroy() {
    trails.clear();
    selectItem = nullptr;
}

void RainbowRay::SetTarget(glm::vec3 start, Square* targetSquare, int colorIndex) {
    ++shot_;
    startPos = start;
    turning = true;
    startFade = false;
    selectItem = targetSquare ? dynamic_cast<Item*>(targetSquare->Item()) : nullptr;
    // A finished fade leaves the trails at zero alpha or below; without this a ray reused from the
    // pool would stay invisible.
    for (std::size_t i = 0; i < trails.size(); ++i)
        if (trails[i]) trails[i]->colorGradient = gradients[i];
    if (colorIndex == -1)
        SetAutoColor();
    else
        SetColor(colorIndex);
    transform()->SetPosition(startPos);
    if (!targetSquare) return;
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    const glm::vec3 to = targetSquare->transform()->position();
    const int move = engine::Tween::DOMove(transform(), to, Seconds(glm::distance(startPos, to), tuning.lineEmitSpeed));
    engine::Ref<RainbowRay> self(this);
    engine::Tween::OnComplete(move, engine::Action([self] {
                                  PieceHost& host = PieceHost::Current();
                                  host.DelayCall(host.Tuning().lineBackDelay, [self] {
                                      RainbowRay* ray = self.Get();
                                      // By the end of the delay the ray may be destroyed, switched
                                      // off or already on its way back, and then no fade may
                                      // start.
                                      if (!ray || !ray->gameObject()->activeInHierarchy() || !ray->turning) return;
                                      ray->startFade = true;
                                      ray->startTime = engine::Time::time();
                                  });
                              }));
}

void RainbowRay::SetAutoColor() {
    for (engine::TrailRenderer* trail : trails)
        if (engine::Material* m = trail ? trail->material() : nullptr) m->SetFloat("_AutoChangeColor", 1.0f);
}

void RainbowRay::SetColor(int index) {
    if (index < 0 || index >= static_cast<int>(Hues.size())) {
        LogCtrl::LogError("RainbowRay: no colour of index " + std::to_string(index));
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    bool first = true;
    for (engine::TrailRenderer* trail : trails) {
        engine::Material* m = trail ? trail->material() : nullptr;
        if (!m) continue;
        // An earlier SetAutoColor on this pooled ray may have left the automatic change on.
        m->SetFloat("_AutoChangeColor", 0.0f);
        m->SetFloat("_Hue", static_cast<float>(Hues[i]));
        // The flag first drops only after a trail with a material, so empty trails ahead of it do
        // not use up the saturation.
        if (first) m->SetFloat("_Saturation", static_cast<float>(Saturations[i]));
        first = false;
    }
}

void RainbowRay::SetAlpha(float value) {
    if (value > 1.0f) return;
    for (engine::TrailRenderer* trail : trails) {
        if (!trail) continue;
        // The colour keys are kept, and equal alpha keys at both ends give one even alpha along
        // the trail.
        gradient.SetKeys(trail->colorGradient.colorKeys, {{value, 0.0f}, {value, 1.0f}});
        trail->colorGradient = gradient;
    }
    if (value > 0.0f) return;
    for (engine::TrailRenderer* trail : trails)
        if (trail) trail->Clear();
    // Stops Update and tells it, when it is the caller, that the ray has gone back to the pool.
    turning = false;
    ObjectPooler::Ins()->PutBack(gameObject());
}

void RainbowRay::Update() {
    if (!turning) return;
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    if (startFade) {
        // With a fade time of 0.5 s, 0.2 s after startTime gives 0.4 and so an alpha of 0.6. A
        // fade time of zero or less finishes at once.
        const float fade =
            tuning.lineFadeOutTime > 0.0f ? (engine::Time::time() - startTime) / tuning.lineFadeOutTime : 1.0f;
        SetAlpha(1.0f - fade);
        // SetAlpha may just have pooled the ray; going on could start a return flight on a pooled
        // object.
        if (!turning) return;
    }
    Item* item = selectItem.Get();
    if (!item || !item->Destroying()) return;
    // Cleared first, so a delay still pending from the outward flight finds it false and starts no
    // fade.
    turning = false;
    // The outward move may still be running and would pull against the move back. The return time
    // below comes from the distance actually covered so far.
    engine::Tween::Kill(transform());
    const glm::vec3 here = transform()->position();
    const int back =
        engine::Tween::DOMove(transform(), startPos, Seconds(glm::distance(startPos, here), tuning.lineEmitSpeed));
    engine::Ref<RainbowRay> self(this);
    engine::Tween::OnComplete(back, engine::Action([self] {
                                  if (RainbowRay* ray = self.Get()) ray->gameObject()->SetActive(false);
                              }));
}

}  // namespace game
