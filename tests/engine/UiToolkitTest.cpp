#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ObjectBuilder.h"
#include "engine/PersistentCall.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/support/EngineFixture.h"

namespace {

class UiToolkitTest : public test::EngineTest {};

// Answers the methods "Pick" and "Close" by name and records each call.
class CallRecorder : public engine::MonoBehaviour, public engine::PersistentCallReceiver {
public:
    std::vector<std::string> heard;
    bool OnPersistentCall(const std::string& method, const std::string& argument) override {
        if (method != "Pick" && method != "Close") return false;
        heard.push_back(method + "(" + argument + ")");
        if (method == "Close") engine::Destroy(gameObject());
        return true;
    }
};

const char* kPanel = R"({
  "name": "Panel",
  "components": [{"type": "CallRecorder"}],
  "children": [
    {"name": "Pick", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": {"ref": "Panel"}, "method": "Pick", "argument": "1101_2"},
      {"target": {"ref": "Panel"}, "method": "Nope"},
      {"method": "Pick"}
    ]}}]},
    {"name": "Close", "components": [{"type": "Button", "fields": {"interactable": true, "onClick": [
      {"target": {"ref": "Panel"}, "method": "Close"}, {"target": {"ref": "Panel"}, "method": "Pick"}
    ]}}]}
  ]
})";

// A template's click calls reach the copy's own receiver by method name,
// before the run-time listeners; a call nobody answers is reported; a
// receiver that destroys its object stops nothing else.
TEST_F(UiToolkitTest, TemplateClickCallsReachTheCopysReceiverByName) {
    engine::ComponentRegistry::Register<engine::Button>("Button");
    engine::ComponentRegistry::Register<CallRecorder>("CallRecorder");
    engine::LogCapture log;
    engine::GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(kPanel), "Panel.prefab");
    ASSERT_NE(templ, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "a call without a target or a method"));
    engine::GameObject* panel = engine::Instantiate(templ);
    auto* recorder = panel->GetComponent<CallRecorder>();
    auto* pick = panel->transform()->Find("Pick")->gameObject()->GetComponent<engine::Button>();
    ASSERT_EQ(pick->onClickCalls.calls.size(), 2u);

    std::vector<std::string> order;
    pick->onClick.AddListener([&] { order.push_back("listener after " + std::to_string(recorder->heard.size())); });
    pick->onClick.RemoveAllListeners();  // run-time listeners only
    pick->onClick.AddListener([&] { order.push_back("listener after " + std::to_string(recorder->heard.size())); });
    engine::PointerEventData data;
    EXPECT_EQ(engine::ExecuteEvents::PointerClick(pick->gameObject(), data), 1);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Pick(1101_2)"}));
    EXPECT_EQ(order, (std::vector<std::string>{"listener after 1"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "has a method 'Nope'"));
    EXPECT_TRUE(templ->GetComponent<CallRecorder>()->heard.empty());

    pick->interactable = false;
    engine::ExecuteEvents::PointerClick(pick->gameObject(), data);
    EXPECT_EQ(recorder->heard.size(), 1u);

    auto* close = panel->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>();
    engine::ExecuteEvents::PointerClick(close->gameObject(), data);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Pick(1101_2)", "Close()", "Pick()"}));
    Frames(1);  // the panel goes at the end of the frame
    engine::GameObject* other = engine::Instantiate(templ);
    auto* stale = other->transform()->Find("Pick")->gameObject()->GetComponent<engine::Button>();
    stale->onClickCalls.calls[0].target = nullptr;
    engine::ExecuteEvents::PointerClick(stale->gameObject(), data);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the target of call 'Pick' is gone"));
}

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
