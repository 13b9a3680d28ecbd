/*
 * Runs a carousel whose items shrink and spread out from the current one. InitScrvoValue must run
 * once the children exist: it collects them, and SetUp lays them out and records a world position
 * and scale for each distance to the right and, mirrored, to the left. Swipes and arrow buttons
 * change currentItem_ through Left and Right, and Slide then tweens the items to the recorded
 * places. Toggles and arrow colours follow the same index.
 */
#include "ui/UIScroAni.h"

#include "engine/Button.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Toggle.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "ui/UIUtils.h"

namespace game {

using engine::GameObject;

namespace {

constexpr float kGrey = 0.50980395f;  // 130 / 255

// The arrow is the image on the button's first child; null when the button, child or image is
// absent.
engine::Image* ArrowOf(const engine::Ref<engine::Button>& button) {
    const engine::Button* b = button.Get();
    if (!b || b->transform()->childCount() == 0) return nullptr;
    return b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
}

// Fades from the colour the image has when the tween starts, not when it is requested. The start
// colour is held in shared storage because onStart writes it and apply reads it. The image is
// looked up on every step, so the fade does nothing once it is gone.
void FadeTo(engine::Image* image, glm::vec4 to, float seconds) {
    if (!image) return;
    // Two fades on one image would both write its colour, so the earlier one ends first.
    engine::Tween::Kill(image);
    const engine::Ref<engine::Image> target(image);
    auto from = std::make_shared<glm::vec4>(image->color);
    engine::TweenDef def;
    def.target = image;
    def.duration = seconds;
    def.ease = engine::Ease::Linear;
    def.onStart = [target, from](bool) {
        if (const engine::Image* i = target.Get()) *from = i->color;
        return 1.0f;
    };
    def.apply = [target, from, to](float t) {
        if (engine::Image* i = target.Get()) i->color = *from + (to - *from) * t;
    };
    engine::Tween::Start(std::move(def));
}

}  // namespace

void UIScroAni::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("gaps", gaps);
    fields.Read("reduceSize", reduceSize);
    if (GameObject* go = fields.ReadObject("leftBtn")) leftBtn = go->GetComponent<engine::Button>();
    if (GameObject* go = fields.ReadObject("rightBtn")) rightBtn = go->GetComponent<engine::Button>();
    if (GameObject* go = fields.ReadObject("toggleGroup")) toggleGroup = go->transform();
}

void UIScroAni::OnCloned(const engine::CloneMap& map) {
    leftBtn = map.Remap(leftBtn);
    rightBtn = map.Remap(rightBtn);
    toggleGroup = map.Remap(toggleGroup);
}

// Changes the index and the toggles only. Items keep their places until the next step calls Slide.
void UIScroAni::SetCurrentItem(int value) {
    currentItem_ = value;
    ShowToggles();
}

// Children added later join only when this is called again. The first child's width sets the base
// spacing for all items.
void UIScroAni::InitScrvoValue() {
    allInfos.clear();
    for (int i = 0; i < transform()->childCount(); ++i) allInfos.emplace_back(transform()->GetChild(i));
    prefab = allInfos.empty() ? nullptr : engine::RectTransform::Of(allInfos.front()->gameObject());
    SetUp();
    Listen();
    isCantouch = true;
    isLoad = true;
}

// Before InitScrvoValue there are no items to lay out. Afterwards each enabling starts again from
// item 0.
void UIScroAni::OnEnable() {
    if (!isLoad) return;
    SetUp();
    Listen();
}

void UIScroAni::OnDisable() {
    currentItem_ = 0;
    ShowToggles();
}

// Both InitScrvoValue and OnEnable come here, so the flag keeps a click from being registered
// twice. Listeners hold a reference that is checked on each click, as the buttons may outlive this
// component.
void UIScroAni::Listen() {
    if (isInit) return;
    isInit = true;
    const engine::Ref<UIScroAni> self(this);
    if (engine::Button* left = leftBtn.Get())
        left->onClick.AddListener([self] {
            // The method names give the way the items travel: the left arrow goes back one item,
            // which moves them right.
            if (UIScroAni* s = self.Get()) s->Right();
        });
    if (engine::Button* right = rightBtn.Get())
        right->onClick.AddListener([self] {
            if (UIScroAni* s = self.Get()) s->Left();
        });
}

void UIScroAni::SetUp() {
    currentItem_ = 0;
    ShowToggles();
    rightPos.clear();
    leftPos.clear();
    allItemPrefab.clear();
    const float place = prefab ? prefab->rect().width : 0.0f;
    for (std::size_t k = 0; k < allInfos.size(); ++k) {
        engine::Transform* item = allInfos[k].Get();
        if (!item) continue;
        const auto i = static_cast<float>(k);
        engine::RectTransform* rect = engine::RectTransform::Of(item->gameObject());
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        // Each step away from the first item takes reduceSize off the scale: with 0.1, item 2 is
        // shown at 0.8.
        item->SetLocalScale(glm::vec3(1.0f - reduceSize * i));
        // Pulls shrunken items closer. With width 200, gap 20 and reduceSize 0.1, item 1 is at 220
        // - 10 = 210 and item 2 at (220 - 20) * 2 = 400 instead of 440.
        const float x = (place + gaps - 0.5f * reduceSize * i * rect->rect().width) * i;
        rect->anchoredPosition.x = x;
        // The Transform follows the layout here, so the places below are where the items show.
        const glm::vec3 local = item->localPosition();
        item->SetLocalPosition({x, local.y, local.z});
        rightPos[static_cast<int>(k)] = {item->position(), item->localScale()};
        allItemPrefab.emplace_back(item);
    }
    if (!rightPos.empty()) {
        const glm::vec3 first = rightPos[0].first;
        // Mirrors each place about the first item: with that at x = 500, a right place of 710
        // gives a left place of 290. The scale stays the same, and distance 0 maps to itself.
        for (const auto& [i, right] : rightPos) leftPos[i] = {2.0f * first - right.first, right.second};
    }
    SetArrowColours(true);
}

// Goes to the next item and stops at the last one; the list does not wrap round.
void UIScroAni::Left() {
    if (currentItem_ >= static_cast<int>(allInfos.size()) - 1) return;
    ++currentItem_;
    ShowToggles();
    Slide();
}

void UIScroAni::Right() {
    if (currentItem_ <= 0) return;
    --currentItem_;
    ShowToggles();
    Slide();
}

void UIScroAni::OnGUI() {
    const engine::GUIEvent* e = engine::GUIEvent::current();
    if (!isCantouch || !e) return;
    if (e->type == engine::GUIEvent::EventType::MouseDown) {
        firstTouch = e->mousePosition;
    } else if (e->type == engine::GUIEvent::EventType::MouseUp) {
        secondTouch = e->mousePosition;
        // Only the horizontal direction counts, with no minimum distance. A release at the same x
        // as the press does nothing.
        if (secondTouch.x < firstTouch.x) {
            engine::Debug::Log("left");
            Left();
        } else if (secondTouch.x > firstTouch.x) {
            engine::Debug::Log("right");
            Right();
        }
        firstTouch = secondTouch;
    }
}

// Places are chosen by distance from the current item. With item 2 current, item 0 goes to
// leftPos[2], item 2 to rightPos[0] and item 4 to rightPos[2].
void UIScroAni::Slide() {
    for (std::size_t k = 0; k < allInfos.size(); ++k) {
        engine::Transform* item = allInfos[k].Get();
        const int i = static_cast<int>(k);
        const auto& places = i < currentItem_ ? leftPos : rightPos;
        const auto at = places.find(i < currentItem_ ? currentItem_ - i : i - currentItem_);
        // SetUp records no place for a null item, so a missing distance leaves the item where it
        // is.
        if (!item || at == places.end()) continue;
        engine::Tween::DOMove(item, at->second.first, 0.5f);
        engine::Tween::DOScale(item, at->second.second, 0.5f);
    }
    SetArrowColours(false);
}

void UIScroAni::ShowToggles() const {
    engine::Transform* group = toggleGroup.Get();
    if (!group) return;
    const int n = static_cast<int>(allInfos.size());
    // Only toggles with a matching item are switched on as objects; surplus ones are left as they
    // are. The current one is set on, and this method does not set the others off.
    for (int i = 0; i < group->childCount() && i < n; ++i) {
        GameObject* go = group->GetChild(i)->gameObject();
        UIUtils::SetActive(go, true);
        if (i == currentItem_)
            if (auto* toggle = go->GetComponent<engine::Toggle>()) toggle->SetIsOn(true);
    }
}

void UIScroAni::SetArrowColours(bool initColor) const {
    engine::Image* left = ArrowOf(leftBtn);
    engine::Image* right = ArrowOf(rightBtn);
    const glm::vec4 white{1.0f};
    const glm::vec4 grey{kGrey, kGrey, kGrey, 1.0f};
    for (engine::Image* arrow : {left, right}) {
        if (!arrow) continue;
        // A running fade would overwrite the white set next, so it is stopped first.
        engine::Tween::Kill(arrow);
        arrow->color = white;
    }
    // Grey marks the end that cannot be passed: the left arrow at the first item, the right one at
    // the last. Setting up applies the left grey at once, while later steps fade it in over half a
    // second.
    if (currentItem_ == 0) {
        if (initColor && left)
            left->color = grey;
        else
            FadeTo(left, grey, 0.5f);
    } else if (currentItem_ == static_cast<int>(allInfos.size()) - 1) {
        FadeTo(right, grey, 0.5f);
    }
}

}  // namespace game
