/*
 * Works out an off-screen position from anchors, pivot and screen size, and runs the tweens that
 * bring a UI part in and take it out again. Start records the rest position before the first
 * animation moves the part, and later enables replay the show. BeginMove and DoMove both go
 * through Show, while DoReverseMove builds the opposite animation. Both directions keep the
 * running tween's id in `_tween`, which the completion callback sets back to 0 and OnKillTween
 * uses to stop it.
 */
#include "ui/DOLocalMoveTween.h"

#include <utility>

#include <glm/glm.hpp>

#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "ui/TweenExtend.h"

namespace game {
namespace {

using TweenType = DOLocalMoveTween::TweenType;

// Which of the four anchor cases an axis is in: both 0, both 0.5, both 1, other.
enum class Anchor { Low, Middle, High, Other };

// The comparisons are exact, so a stretched axis (0 to 1) and an unusual anchor such as 0.3 both
// give Other. OffScreenPos then uses its longest distance, a full screen size plus the part's own.
Anchor AnchorOf(float min, float max) {
    if (min != max) return Anchor::Other;
    if (min == 0.0f) return Anchor::Low;
    if (min == 0.5f) return Anchor::Middle;
    if (min == 1.0f) return Anchor::High;
    return Anchor::Other;
}

// The factor of the part's size in its edge distance: `atSpecial` for the
// pivot `special`, 1 for a centred pivot, else `otherwise`.
float PivotFactor(float pivot, float special, float atSpecial, float otherwise) {
    if (pivot == special) return atSpecial;
    if (pivot == 0.5f) return 1.0f;
    return otherwise;
}

bool HasGraphics(const engine::GameObject& go) {
    return !go.GetComponentsInChildren<engine::Graphic>().empty();
}

}  // namespace

// Ties the type name used in scene data to this class.
void DOLocalMoveTween::Register() {
    engine::ComponentRegistry::Register<DOLocalMoveTween>("DOLocalMoveTween");
}

void DOLocalMoveTween::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("tweenType", tweenType);
    fields.Read("duration", duration);
    fields.Read("playOnEnable", playOnEnable);
    fields.Read("tweenEase", tweenEase);
    fields.Read("outEase", outEase);
    fields.Read("inEase", inEase);
    fields.Read("delay", delay);
}

void DOLocalMoveTween::Awake() {
    _tran = GetComponent<engine::RectTransform>();
    // An unset tweenEase also overrides both slide eases, so their defaults or loaded values count
    // only when tweenEase is nonzero.
    if (tweenEase == 0) inEase = outEase = 0;
}

void DOLocalMoveTween::Start() {
    // Must come before BeginMove: the show slide puts the part off screen, and that position would
    // otherwise be recorded as the rest.
    if (const engine::RectTransform* rect = _tran.Get()) _initPos = rect->anchoredPosition;
    BeginMove();
    _Start = true;
}

void DOLocalMoveTween::OnEnable() {
    // Until Start has recorded the rest position there is nothing to slide to, so an earlier
    // enable is left to Start.
    if (_Start) BeginMove();
}

void DOLocalMoveTween::OnDisable() {
    OnKillTween(true);
    // Reaches tweens by target, including ones on this transform whose id is not in `_tween`.
    engine::Tween::Kill(transform(), true);
}

void DOLocalMoveTween::OnDestroy() {
    OnKillTween(true);
    engine::Tween::Kill(transform(), true);
    // Dropped after the kills; from here on BeginMove, DoMove and DoReverseMove start nothing.
    _tran = nullptr;
}

void DOLocalMoveTween::ResetPos() {
    if (const engine::RectTransform* rect = _tran.Get()) _initPos = rect->anchoredPosition;
}

void DOLocalMoveTween::OnKillTween(bool bCom) {
    // The id is cleared before the kill, so if a completion callback starts another animation, its
    // new id is not overwritten.
    const int running = std::exchange(_tween, 0);
    if (running != 0) engine::Tween::Kill(running, bCom);
}

glm::vec2 DOLocalMoveTween::OffScreenPos() const {
    const engine::RectTransform* rect = _tran.Get();
    if (!rect || tweenType == TweenType::Scale || tweenType == TweenType::Fade) return _initPos;
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // Halved before the cast: with whole-number sizes, a width of 1081 gives 540.
    const float halfW = static_cast<float>(engine::Screen::width / 2);
    const float halfH = static_cast<float>(engine::Screen::height / 2);
    const engine::Rect size = rect->rect();
    switch (tweenType) {
        case TweenType::Top: {
            // Example: height 100, pivot 1 and an extra of 50 give d = 150 + 50 = 200. On a screen
            // 1080 high, y is 200 for a top anchor, 740 for a middle one and 1280 otherwise.
            const float d = size.height * PivotFactor(rect->pivot.y, 1.0f, 1.5f, 0.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.y, rect->anchorMax.y);
            const float y = a == Anchor::Middle ? d + halfH : a == Anchor::High ? d : d + h;
            return {_initPos.x, y};
        }
        case TweenType::Bottom: {
            // Mirror of Top with negative results: the same d of 200, here for pivot 0, gives
            // -200, -740 or -1280.
            const float d = size.height * PivotFactor(rect->pivot.y, 0.0f, 1.5f, 0.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.y, rect->anchorMax.y);
            const float y = a == Anchor::Low ? -d : a == Anchor::Middle ? -halfH - d : -h - d;
            return {_initPos.x, y};
        }
        case TweenType::Left: {
            // Example: width 200 and pivot 0 give d = 300 + 50 = 350, so a left-anchored part goes
            // to x = -350.
            const float d = size.width * PivotFactor(rect->pivot.x, 1.0f, 0.5f, 1.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.x, rect->anchorMax.x);
            const float x = a == Anchor::Low ? -d : a == Anchor::Middle ? -d - halfW : -d - w;
            return {x, _initPos.y};
        }
        case TweenType::Right: {
            // Example: width 200 with a centred pivot gives d = 250. On a screen 1920 wide, x is
            // 250 for a right anchor, 1210 for a middle one and 2170 otherwise.
            const float d = size.width * PivotFactor(rect->pivot.x, 0.0f, 0.5f, 1.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.x, rect->anchorMax.x);
            const float x = a == Anchor::Middle ? d + halfW : a == Anchor::High ? d : d + w;
            return {x, _initPos.y};
        }
        case TweenType::Scale:
        case TweenType::Fade:
            break;
    }
    return _initPos;
}

int DOLocalMoveTween::Slide(glm::vec2 from, glm::vec2 to, int ease, float startDelay, engine::Action onComplete) {
    const engine::Ref<engine::RectTransform> rect = _tran;
    engine::TweenDef def;
    def.target = transform();
    def.duration = duration;
    def.delay = startDelay;
    def.ease = engine::Tween::EaseOfNumber(ease);
    def.apply = [rect, from, to](float p) {
        // The rectangle is looked up at each step because it may be gone before the tween ends.
        // `p` is not clamped, so an ease that passes 1 overshoots: from 0 to 100, 1.1 gives 110.
        if (engine::RectTransform* r = rect.Get()) r->anchoredPosition = glm::round(from + (to - from) * p);
    };
    def.onComplete = std::move(onComplete);
    return engine::Tween::Start(std::move(def));
}

int DOLocalMoveTween::ScaleTo(float from, float to, float startDelay, engine::Action onComplete) {
    const engine::Ref<engine::Transform> target = transform();
    engine::TweenDef def;
    def.target = transform();
    def.duration = duration;
    def.delay = startDelay;
    def.ease = engine::Tween::EaseOfNumber(tweenEase);
    def.apply = [target, from, to](float p) {
        // One factor serves all three axes; going from 1 to 0, p = 0.25 gives 0.75.
        if (engine::Transform* t = target.Get()) t->SetLocalScale(glm::vec3(from + (to - from) * p));
    };
    def.onComplete = std::move(onComplete);
    return engine::Tween::Start(std::move(def));
}

// Callers check `_tran` first, since the slide branch uses it unchecked.
void DOLocalMoveTween::Show(float startDelay, engine::Action callback) {
    const engine::Ref<DOLocalMoveTween> self(this);
    engine::Action done = [self, callback = std::move(callback)] {
        // Reset before the callback runs, so a callback that starts the next animation keeps that
        // animation's id.
        if (DOLocalMoveTween* part = self.Get()) part->_tween = 0;
        if (callback) callback();
    };
    switch (tweenType) {
        case TweenType::Fade: {
            if (!HasGraphics(*gameObject())) {
                // Nothing to fade has no completion: the callback runs at once.
                done();
                return;
            }
            // Zero duration: takes the graphics to alpha 0 first, so that the second call fades
            // them up to 1.
            TweenExtend::DOAlpha(this, -1.0f, 0.0f, 0.0f, engine::Ease::Linear, true);
            const int id =
                TweenExtend::DOAlpha(this, -1.0f, 1.0f, duration, engine::Tween::EaseOfNumber(tweenEase), true);
            engine::Tween::SetDelay(id, startDelay);
            engine::Tween::OnComplete(id, std::move(done));
            _tween = id;
            return;
        }
        case TweenType::Scale:
            // Applied now and not by the tween, so the part does not show at full size during the
            // delay.
            transform()->SetLocalScale(glm::vec3(0.0f));
            _tween = ScaleTo(0.0f, 1.0f, startDelay, std::move(done));
            return;
        default: {
            const glm::vec2 from = OffScreenPos();
            // Moved out at once, so the part does not wait at its rest position while the delay
            // runs.
            _tran->anchoredPosition = from;
            _tween = Slide(from, _initPos, inEase, startDelay, std::move(done));
            return;
        }
    }
}

void DOLocalMoveTween::BeginMove() {
    if (!playOnEnable || !_tran) return;
    // Stopped without completing, unlike in DoMove, so the old animation is not carried to its end
    // first.
    OnKillTween(false);
    Show(0.0f, {});
}

void DOLocalMoveTween::DoActiveMove() {
    if (gameObject()->activeSelf()) {
        BeginMove();
    } else {
        // Switching on leads to OnEnable, or to Start the first time, and these call BeginMove.
        gameObject()->SetActive(true);
    }
}

bool DOLocalMoveTween::DoMove(engine::Action callback) {
    if (!_tran || !gameObject()->activeInHierarchy()) return false;
    // Comes after the checks, so a refused call leaves the running animation alone.
    OnKillTween(true);
    Show(delay, std::move(callback));
    return true;
}

bool DOLocalMoveTween::DoReverseMove(engine::Action callback, bool bHide) {
    // Comes before the checks, so even a call that returns false has ended the running animation.
    OnKillTween(true);
    if (!_Start || !_tran || !gameObject()->activeInHierarchy()) return false;
    const engine::Ref<DOLocalMoveTween> self(this);
    engine::Action done = [self, callback = std::move(callback), bHide] {
        DOLocalMoveTween* part = self.Get();
        if (part) {
            part->_tween = 0;
            part->closeUICall = {};
        }
        if (callback) callback();
        // Hiding comes after the callback, which therefore still finds the part active.
        if (bHide && part) part->gameObject()->SetActive(false);
    };
    switch (tweenType) {
        case TweenType::Scale:
            // Starts from the present scale, so a part resting at 0.8 shrinks without first
            // jumping to 1.
            _tween = ScaleTo(transform()->localScale().x, 0.0f, 0.0f, std::move(done));
            break;
        case TweenType::Fade: {
            const int id =
                HasGraphics(*gameObject())
                    ? TweenExtend::DOAlpha(this, -1.0f, 0.0f, duration, engine::Tween::EaseOfNumber(tweenEase), true)
                    : 0;
            // With no graphics or no tween started, the hide finishes at once: callback and
            // deactivation happen inside this call, which still returns true.
            if (id == 0) {
                done();
                break;
            }
            engine::Tween::OnComplete(id, std::move(done));
            _tween = id;
            break;
        }
        default:
            _tween = Slide(_tran->anchoredPosition, OffScreenPos(), outEase, 0.0f, std::move(done));
            break;
    }
    return true;
}

void DOLocalMoveTween::StopTweenMove() {
    if (!_Start) return;
    OnKillTween(true);
    LogCtrl::Log("StopTweenMove= {0}", _initPos);
    // Needed after the kill, because completing a hide slide leaves the part beyond the edge.
    if (engine::RectTransform* rect = _tran.Get()) rect->anchoredPosition = _initPos;
}

}  // namespace game
