/*
 * Plays shows, hides and direct moves or fades as one timeline each. A call fills a Plan, Run
 * starts a linear tween for it, Sample turns the tween's progress into a position and an alpha,
 * and the completion handler puts a hidden object away and calls back. Init has to come first,
 * because targets are offsets from the resting place it stores. beginColor.a holds the current
 * alpha between runs, so a new fade or RestoreAlpha knows where the last one stopped.
 */
#include "avatar/FixupSceneTween.h"

#include <algorithm>
#include <memory>

#include <glm/common.hpp>

#include "avatar/DressPartEffects.h"
#include "avatar/FixupEffect.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SerializedObject.h"
#include "engine/Tween.h"

namespace game {

// Copies the settings only. The resting pose, colour, renderer list and inited_ keep their
// defaults, so the copy takes its own in its first Init.
FixupSceneTween::FixupSceneTween(const FixupSceneTween& other)
    : MonoBehaviour(other),
      tweenType(other.tweenType),
      ToPosition(other.ToPosition),
      ToRot(other.ToRot),
      MoveTime(other.MoveTime),
      DelayTime(other.DelayTime),
      IsAnim(other.IsAnim) {}

void FixupSceneTween::Register() {
    engine::ComponentRegistry::Register<FixupSceneTween>("FixupSceneTween");
}

void FixupSceneTween::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("tweenType", tweenType);
    fields.Read("ToPosition", ToPosition);
    fields.Read("ToRot", ToRot);
    fields.Read("MoveTime", MoveTime);
    fields.Read("DelayTime", DelayTime);
    fields.Read("IsAnim", IsAnim);
}

FixupSceneTween* FixupSceneTween::GetFixupSceneTween(engine::Transform* tran) {
    if (!tran) return nullptr;
    engine::GameObject* go = tran->gameObject();
    auto* tween = go->GetComponent<FixupSceneTween>();
    if (!tween) tween = go->AddComponent<FixupSceneTween>();
    // Also needed for a component already on the object, which may not have stored its resting
    // place yet.
    tween->Init();
    return tween;
}

void FixupSceneTween::Init() {
    if (inited_) return;
    inited_ = true;
    initPos = transform()->localPosition();
    initRot = transform()->localEulerAngles();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) renderers_.emplace_back(r);
    for (FixupEffect* e : gameObject()->GetComponentsInChildren<FixupEffect>()) effects_.emplace_back(e);
    // The first renderer speaks for all: its alpha becomes the resting alpha of every material.
    // Without a renderer or material the default of 1 stays.
    if (!renderers_.empty()) {
        if (const engine::Material* m = renderers_.front()->material()) beginColor = m->GetColor("_BaseColor");
    }
    restAlpha_ = beginColor.a;
}

void FixupSceneTween::SetNodeActive(bool active, bool bAnim, Callback callback) {
    if (!IsAnim || !bAnim) {
        // A running show or hide would otherwise undo this when it ends.
        OnKillTween();
        if (active) RestoreAlpha();
        gameObject()->SetActive(active);
        return;
    }
    if (active)
        OnShow(std::move(callback));
    else
        OnHide(std::move(callback));
    for (const engine::Ref<FixupEffect>& ref : effects_)
        if (FixupEffect* e = ref.Get()) e->Play();
}

void FixupSceneTween::OnShow(Callback callback) {
    gameObject()->SetActive(true);
    // A hide may have faded it out: it comes back as it rested.
    RestoreAlpha();
    Plan plan;
    plan.wait = DelayTime;
    if (tweenType == TweenType::Pos) {
        // The object waits at the offset and then moves to rest: by default 0.3 above initPos for
        // 0.5 s, then a linear move of 0.5 s. Other tween types only wait before the callback.
        transform()->SetLocalPosition(initPos + ToPosition);
        plan.move = true;
        plan.linear = true;
        plan.moveTo = initPos;
        plan.moveTime = MoveTime;
    }
    plan.end = std::move(callback);
    Run(std::move(plan));
}

// The move of step 4: to initPos + `addPos` over `during`, fading from kFadeStart on.
FixupSceneTween::Plan FixupSceneTween::MoveAndFade(const glm::vec3& addPos, float during) const {
    Plan plan;
    plan.move = true;
    plan.moveTo = initPos + addPos;
    plan.moveTime = during;
    plan.fade = true;
    plan.fadeAt = kFadeStart;
    // A move of 0.5 s fades for its last 0.2 s. One of 0.2 s gets a fade of 0 s at 0.3 s, so the
    // timeline outlasts the move by 0.1 s.
    plan.fadeTime = std::max(during - kFadeStart, 0.0f);
    plan.hideAtEnd = true;
    return plan;
}

void FixupSceneTween::OnHide(Callback callback) {
    Plan plan = MoveAndFade(ToPosition, MoveTime);
    plan.wait = DelayTime;
    engine::Ref<FixupSceneTween> self(this);
    plan.end = Callback([self, callback] {
        if (FixupSceneTween* t = self.Get()) t->gameObject()->SetActive(false);
        if (callback) callback();
    });
    Run(std::move(plan));
}

int FixupSceneTween::OnPlayPos(const glm::vec3& addPos, float during, float /*alphaTime*/, Callback callback) {
    Plan plan = MoveAndFade(addPos, during);
    plan.end = std::move(callback);
    return Run(std::move(plan));
}

int FixupSceneTween::OnPlayAlpha(float /*a*/, float during, Callback callback) {
    Plan plan;
    plan.fade = true;
    plan.fadeTime = std::max(during, 0.0f);
    plan.hideAtEnd = true;
    plan.end = std::move(callback);
    return Run(std::move(plan));
}

// Run gives its tweens the transform as target, so they are found by it here and no tween id has
// to be stored.
void FixupSceneTween::OnKillTween() {
    engine::Tween::Kill(transform());
}

void FixupSceneTween::SetRenderAlpha(float a) {
    for (const engine::Ref<engine::Renderer>& ref : renderers_) {
        if (engine::Renderer* r = ref.Get())
            for (engine::Material* m : r->materials()) SetMainAlpha(m, a);
    }
}

void FixupSceneTween::RestoreAlpha() {
    if (beginColor.a == restAlpha_) return;
    beginColor.a = restAlpha_;
    SetRenderAlpha(restAlpha_);
}

// The wait, move and fade of a show or hide run on one tween over the whole
// timeline, so they keep their places on it whatever the frame length.
int FixupSceneTween::Run(Plan plan) {
    OnKillTween();
    // The flags belong to one timeline; left set, the next one would start from the old moveFrom_
    // and fadeFrom_.
    moveStarted_ = false;
    fadeStarted_ = false;
    float total = plan.wait;
    if (plan.move) total = std::max(total, plan.wait + plan.moveTime);
    // For a default hide the wait is 0.5, the move ends at 1.0 and the fade at 0.5 + 0.3 + 0.2 =
    // 1.0, so total is 1.0.
    if (plan.fade) total = std::max(total, plan.wait + plan.fadeAt + plan.fadeTime);
    const auto shared = std::make_shared<const Plan>(std::move(plan));
    engine::Ref<FixupSceneTween> self(this);
    engine::TweenDef def;
    def.target = engine::Ref<engine::Object>(transform());
    def.duration = total;
    // Linear keeps p * total equal to elapsed seconds; the easing is applied to each part in
    // Sample.
    def.ease = engine::Ease::Linear;
    def.apply = [self, shared, total](float p) {
        if (FixupSceneTween* t = self.Get()) t->Sample(*shared, p * total);
    };
    def.onComplete = engine::Action([self, shared] {
        FixupSceneTween* t = self.Get();
        if (!t) return;
        if (shared->hideAtEnd) t->FadeEnd();
        if (shared->end) shared->end();
    });
    return engine::Tween::Start(std::move(def));
}

void FixupSceneTween::Sample(const Plan& plan, float elapsed) {
    if (plan.move && elapsed >= plan.wait) {
        if (!moveStarted_) {
            moveStarted_ = true;
            // Read when the wait is over, not in Run, so a position set during the wait is the one
            // moved from.
            moveFrom_ = transform()->localPosition();
        }
        const float q = plan.moveTime > 0.0f ? std::min((elapsed - plan.wait) / plan.moveTime, 1.0f) : 1.0f;
        const float e = plan.linear ? q : engine::Tween::Evaluate(engine::Tween::kDefaultEase, q);
        transform()->SetLocalPosition(glm::mix(moveFrom_, plan.moveTo, e));
    }
    const float fadeBegins = plan.wait + plan.fadeAt;
    if (plan.fade && elapsed >= fadeBegins) {
        if (!fadeStarted_) {
            fadeStarted_ = true;
            fadeFrom_ = beginColor.a;
        }
        const float q = plan.fadeTime > 0.0f ? std::min((elapsed - fadeBegins) / plan.fadeTime, 1.0f) : 1.0f;
        // Scales down from the alpha at the fade's start, so a fade begun at 0.6 goes from 0.6 to
        // 0.
        beginColor.a = fadeFrom_ * (1.0f - engine::Tween::Evaluate(engine::Tween::kDefaultEase, q));
        SetRenderAlpha(beginColor.a);
    }
}

void FixupSceneTween::FadeEnd() {
    OnKillTween();
    // Inactive first, so the jump back to rest is not seen. The alpha stays as the fade left it
    // until RestoreAlpha on the next show.
    gameObject()->SetActive(false);
    transform()->SetLocalPosition(initPos);
    transform()->SetLocalEulerAngles(initRot);
}

void FixupSceneTween::OnDestroy() {
    OnKillTween();
    renderers_.clear();
}

}  // namespace game
