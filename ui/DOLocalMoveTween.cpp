#include "ui/DOLocalMoveTween.h"

#include <cmath>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace game {
namespace {

using TweenType = DOLocalMoveTween::TweenType;

// Which of the four anchor cases an axis is in: both 0, both 0.5, both 1, other.
enum class Anchor { Low, Middle, High, Other };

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

}  // namespace

void DOLocalMoveTween::Register() {
    engine::ComponentRegistry::Register<DOLocalMoveTween>("DOLocalMoveTween");
}

void DOLocalMoveTween::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("tweenType", tweenType);
    fields.Read("duration", duration);
    fields.Read("tweenEase", tweenEase);
    fields.Read("outEase", outEase);
}

void DOLocalMoveTween::Awake() {
    _tran = GetComponent<engine::RectTransform>();
}

void DOLocalMoveTween::Start() {
    if (const engine::RectTransform* rect = _tran.Get()) _initPos = rect->anchoredPosition;
    _Start = true;
}

glm::vec2 DOLocalMoveTween::OffScreenPos() const {
    const engine::RectTransform* rect = _tran.Get();
    if (!rect || tweenType == TweenType::Scale || tweenType == TweenType::Fade) return _initPos;
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    const float halfW = static_cast<float>(engine::Screen::width / 2);
    const float halfH = static_cast<float>(engine::Screen::height / 2);
    const engine::Rect size = rect->rect();
    switch (tweenType) {
        case TweenType::Top: {
            const float d = size.height * PivotFactor(rect->pivot.y, 1.0f, 1.5f, 0.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.y, rect->anchorMax.y);
            const float y = a == Anchor::Middle ? d + halfH : a == Anchor::High ? d : d + h;
            return {_initPos.x, y};
        }
        case TweenType::Bottom: {
            const float d = size.height * PivotFactor(rect->pivot.y, 0.0f, 1.5f, 0.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.y, rect->anchorMax.y);
            const float y = a == Anchor::Low ? -d : a == Anchor::Middle ? -halfH - d : -h - d;
            return {_initPos.x, y};
        }
        case TweenType::Left: {
            const float d = size.width * PivotFactor(rect->pivot.x, 1.0f, 0.5f, 1.5f) + _addValue;
            const Anchor a = AnchorOf(rect->anchorMin.x, rect->anchorMax.x);
            const float x = a == Anchor::Low ? -d : a == Anchor::Middle ? -d - halfW : -d - w;
            return {x, _initPos.y};
        }
        case TweenType::Right: {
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

engine::TweenDef DOLocalMoveTween::ReverseDef() const {
    engine::TweenDef def;
    def.target = transform();
    def.duration = duration;
    def.ease = tweenEase;
    engine::Ref<engine::Transform> target = transform();
    if (tweenType == TweenType::Scale) {
        const glm::vec3 from = transform()->localScale();
        def.apply = [target, from](float p) {
            if (engine::Transform* t = target.Get()) t->SetLocalScale(from * (1.0f - p));
        };
    } else if (tweenType == TweenType::Fade) {
        std::vector<std::pair<engine::Ref<engine::Image>, float>> graphics;
        for (engine::Image* image : gameObject()->GetComponentsInChildren<engine::Image>()) {
            graphics.emplace_back(image, image->color.a);
        }
        def.apply = [graphics](float p) {
            for (const auto& [ref, alpha] : graphics) {
                if (engine::Image* image = ref.Get()) image->color.a = alpha * (1.0f - p);
            }
        };
    } else {
        const engine::Ref<engine::RectTransform> rect = _tran;
        const glm::vec2 from = _tran->anchoredPosition;
        const glm::vec2 to = OffScreenPos();
        def.ease = outEase;
        def.apply = [rect, from, to](float p) {
            if (engine::RectTransform* r = rect.Get()) r->anchoredPosition = glm::round(from + (to - from) * p);
        };
    }
    return def;
}

bool DOLocalMoveTween::DoReverseMove(engine::Action callback, bool bHide) {
    if (_tween != 0) {
        const int running = std::exchange(_tween, 0);
        engine::Tween::Kill(running, true);
    }
    if (!_Start || !_tran || !gameObject()->activeInHierarchy()) return false;
    engine::TweenDef def = ReverseDef();
    const engine::Ref<DOLocalMoveTween> self(this);
    def.onComplete = [self, callback = std::move(callback), bHide] {
        DOLocalMoveTween* part = self.Get();
        if (part) {
            part->_tween = 0;
            part->closeUICall = {};
        }
        if (callback) callback();
        if (bHide && part) part->gameObject()->SetActive(false);
    };
    _tween = engine::Tween::Start(std::move(def));
    return true;
}

}  // namespace game
