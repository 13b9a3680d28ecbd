#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/support/EngineFixture.h"

namespace {

class UiToolkitTest : public test::EngineTest {};

TEST_F(UiToolkitTest, ButtonClicksOnlyWhileInteractableAndActive) {
    auto* go = engine::GameObject::Create("button");
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    const engine::Action click = [&clicks] { ++clicks; };
    button->onClick.AddListener(click);
    engine::PointerEventData data;
    EXPECT_EQ(engine::ExecuteEvents::PointerClick(go, data), 1);
    button->interactable = false;
    engine::ExecuteEvents::PointerClick(go, data);
    button->interactable = true;
    go->SetActive(false);
    EXPECT_EQ(engine::ExecuteEvents::PointerClick(go, data), 0);
    go->SetActive(true);
    button->onClick.RemoveListener(click);
    engine::ExecuteEvents::PointerClick(go, data);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::ExecuteEvents::PointerDown(go, data), 0);  // a button has no down handler
    EXPECT_EQ(data.pointerPress.Get(), go);
}

TEST_F(UiToolkitTest, ACopyKeepsSettingsButNotRunTimeListeners) {
    auto* go = engine::GameObject::Create("button");
    auto* button = go->AddComponent<engine::Button>();
    button->interactable = false;
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    int calls = 0;
    button->onClick.AddListener([&calls] { ++calls; });
    scroll->onValueChanged.AddListener([&calls](glm::vec2) { ++calls; });
    engine::GameObject* copy = engine::Instantiate(go);
    auto* copiedButton = copy->GetComponent<engine::Button>();
    auto* copiedScroll = copy->GetComponent<engine::ScrollRect>();
    EXPECT_FALSE(copiedButton->interactable);
    EXPECT_FALSE(copiedScroll->vertical);
    copiedButton->onClick.Invoke();
    copiedScroll->onValueChanged.Invoke({0.0f, 0.0f});
    EXPECT_EQ(calls, 0);
}

TEST_F(UiToolkitTest, ImageNativeSizeAndStretchedRect) {
    auto* parent = engine::GameObject::Create("panel");
    engine::RectTransform::Of(parent)->sizeDelta = {400, 300};
    auto* go = engine::GameObject::Create("image");
    go->transform()->SetParent(parent->transform());
    auto* image = go->AddComponent<engine::Image>();
    image->SetNativeSize();  // no sprite: unchanged
    EXPECT_EQ(image->rectTransform()->sizeDelta, glm::vec2(100, 100));
    engine::Sprite sprite("s", engine::Rect{0, 0, 64, 32});
    image->sprite = &sprite;
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta, glm::vec2(64, 32));

    engine::RectTransform* rect = image->rectTransform();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {-20, -10};
    EXPECT_EQ(rect->rect(), (engine::Rect{-190, -145, 380, 290}));
    EXPECT_EQ(engine::RectTransform::Of(go), rect);
}

}  // namespace
