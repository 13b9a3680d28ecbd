/*
 * Helpers for UI nodes: they reset transforms, fit images to a size, describe rectangles for the
 * log, clear children and map shape codes to element ids. AutoScale and GetAutoScaleSize share one
 * fitting rule, one applying the result and the other only returning it. AddNodeClick and
 * RemoveNodeClick work as a pair on the button's click event and its pointer listener. Null nodes
 * are skipped or give an empty result.
 */
#include "core/util/CSExtention.h"

#include <cstdio>

#include "core/util/EventTriggerListenerBase.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace game {
namespace {

// Scales the longer side to the given width: at 50, 200x100 becomes 50x25 and 100x200 becomes
// 25x50. A square takes the second branch and gets the width on both sides. The first test also
// keeps zero out of the divisions.
glm::vec2 Fit(glm::vec2 size, float width) {
    if (size.x <= 0.0f || size.y <= 0.0f) return size;
    if (size.x > size.y) return {width, size.y * width / size.x};
    return {size.x * width / size.y, width};
}

std::string Format(glm::vec2 v) {
    char buffer[64];
    // Bounded by the buffer, so very large values are cut short instead of overrunning it.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buffer;
}

std::string Format(glm::vec3 v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buffer;
}

std::string Format(const engine::Rect& r) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", static_cast<double>(r.x),
                  static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height));
    return buffer;
}

constexpr float kPressScale = 0.9f;
constexpr float kPressSeconds = 0.1f;

}  // namespace

void CSExtention::Normalize(engine::Transform* transform) {
    if (!transform) return;
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
    // glm takes w first, so this is the identity.
    transform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Unlike Normalize, this cancels the parent's placement: under a parent that is only moved to (5,
// 0, 0), the local position becomes (-5, 0, 0).
void CSExtention::ResetValue(engine::Transform* transform) {
    if (!transform) return;
    transform->SetPosition(glm::vec3(0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
    transform->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CSExtention::SetVisible(engine::CanvasGroup* group, bool visible) {
    if (!group) return;
    group->alpha = visible ? 1.0f : 0.0f;
    group->blocksRaycasts = visible;
}

void CSExtention::AutoScale(engine::Image* image, float width) {
    if (!image) return;
    // Must come before the size is read, so that repeated calls fit the sprite's own size and not
    // the result of the last fit.
    image->SetNativeSize();
    engine::RectTransform* rect = image->rectTransform();
    if (!rect) return;
    rect->sizeDelta = Fit(rect->sizeDelta, width);
    if (engine::Transform* t = image->transform()) t->SetLocalScale(glm::vec3(1.0f));
}

glm::vec2 CSExtention::GetAutoScaleSize(const engine::Image* image, float width) {
    const engine::Sprite* sprite = image ? image->sprite.Get() : nullptr;
    if (!sprite) return {0.0f, 0.0f};
    return Fit(sprite->rect.size(), width);
}

std::string CSExtention::ToLogString(const engine::RectTransform* rect) {
    if (!rect) return {};
    const engine::Transform* t = rect->transform();
    return ":" + rect->name() + " " + Format(rect->offsetMin()) + " " + Format(rect->offsetMax()) + " " +
           Format(rect->sizeDelta) + " " + Format(rect->rect()) + " " + Format(t ? t->localScale() : glm::vec3(1.0f));
}

void CSExtention::RemoveAllChildren(engine::Transform* transform) {
    if (!transform) return;
    // Counting down keeps the remaining indices valid even if a child leaves the list as it is
    // destroyed.
    for (int i = transform->childCount() - 1; i >= 0; --i) engine::Destroy(transform->GetChild(i)->gameObject());
}

// Compares the whole value, not single bits: 10, which is 2 + 8, falls to the default.
int CSExtention::ConvertType(int shape) {
    switch (shape) {
        case 2:
            return 1101;  // FieldGlyph: fly bomb
        case 3:
            return 1102;  // Line4Horizontal: horizontal bomb
        case 4:
            return 1103;  // Line4Vertical: vertical bomb
        case 8:
            return 1104;  // ShapeT: range bomb
        case 16:
            return 1105;  // LineFive: rainbow
        default:
            return 1001;
    }
}

void CSExtention::AddNodeClick(engine::Button* button, const engine::Action& click) {
    if (!button) return;
    button->onClick.AddListener(click);
    engine::Transform* transform = button->transform();
    EventTriggerListenerBase* listener = EventTriggerListenerBase::Get(button->gameObject());
    // The click is already added by now; without a transform or listener, only the press feedback
    // is left out.
    if (!transform || !listener) return;
    // The scale of this moment, so a button added while scaled returns to it.
    const glm::vec3 scale = transform->localScale();
    // The handlers outlive this call, so they hold a reference they can test on each press instead
    // of a bare pointer.
    const engine::Ref<engine::Transform> target(transform);
    listener->onDown = [target, scale](engine::GameObject*) {
        // Starts from the stored scale, so quick repeated presses go to 0.9 each time and do not
        // shrink further to 0.81.
        if (target) engine::Tween::DOScale(target.Get(), scale * kPressScale, kPressSeconds);
    };
    listener->onUp = [target, scale](engine::GameObject*) {
        if (target) engine::Tween::DOScale(target.Get(), scale, kPressSeconds);
    };
}

// The down and up handlers go whichever action is removed, so other actions still on the button
// keep working but lose the press feedback.
void CSExtention::RemoveNodeClick(engine::Button* button, const engine::Action& click) {
    if (!button) return;
    button->onClick.RemoveListener(click);
    if (EventTriggerListenerBase* listener = EventTriggerListenerBase::Get(button->gameObject())) {
        listener->onDown = nullptr;
        listener->onUp = nullptr;
    }
}

}  // namespace game
