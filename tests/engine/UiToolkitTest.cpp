/*
 * Checks the UI components on objects built in code or from a JSON template. Pointer events are
 * sent straight through ExecuteEvents or the component's own drag methods, and layout is rebuilt
 * by a direct call, so most results can be read without running a frame. Frames are run where the
 * frame loop itself matters: to carry out a deferred destroy and to deliver GUI passes. Two small
 * recorder components note what reaches them, and the tests compare those notes in order.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/ContentSizeFitter.h"
#include "engine/ExecuteEvents.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutGroup.h"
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
        // Returning false says that this receiver has no such method, which is what leads to the
        // logged warning for 'Nope'.
        if (method != "Pick" && method != "Close") return false;
        heard.push_back(method + "(" + argument + ")");
        // Destroy is deferred to the end of the frame, so the calls after this one in the same
        // click still find a living receiver.
        if (method == "Close") engine::Destroy(gameObject());
        return true;
    }
};

// The calls of Pick cover the three outcomes: one that is answered, one with a method nobody has,
// and one without a target. Close destroys the panel first and then makes another call, to show
// that the rest of the list still runs.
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
    // The JSON names its components by these strings, so both types must be registered before the
    // template is built.
    engine::ComponentRegistry::Register<engine::Button>("Button");
    engine::ComponentRegistry::Register<CallRecorder>("CallRecorder");
    engine::LogCapture log;
    engine::GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(kPanel), "Panel.prefab");
    ASSERT_NE(templ, nullptr);
    // The faulty call is reported while the template is built and is then left out, so two of the
    // three calls remain on the copy.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "a call without a target or a method"));
    engine::GameObject* panel = engine::Instantiate(templ);
    auto* recorder = panel->GetComponent<CallRecorder>();
    auto* pick = panel->transform()->Find("Pick")->gameObject()->GetComponent<engine::Button>();
    ASSERT_EQ(pick->onClickCalls.calls.size(), 2u);

    std::vector<std::string> order;
    pick->onClick.AddListener([&] { order.push_back("listener after " + std::to_string(recorder->heard.size())); });
    // The calls that came from the template must survive this; the click below still reaches the
    // recorder. The listener is then added again to see the order.
    pick->onClick.RemoveAllListeners();  // run-time listeners only
    pick->onClick.AddListener([&] { order.push_back("listener after " + std::to_string(recorder->heard.size())); });
    engine::PointerEventData data;
    EXPECT_EQ(engine::ExecuteEvents::PointerClick(pick->gameObject(), data), 1);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Pick(1101_2)"}));
    // The listener already finds one entry in the recorder, so the template's call ran before it,
    // and it ran once.
    EXPECT_EQ(order, (std::vector<std::string>{"listener after 1"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "has a method 'Nope'"));
    // The reference to "Panel" was turned towards the copy, otherwise the template's own recorder
    // would have heard the click.
    EXPECT_TRUE(templ->GetComponent<CallRecorder>()->heard.empty());

    // A button that is not interactable holds back the template's calls as well as listeners.
    pick->interactable = false;
    engine::ExecuteEvents::PointerClick(pick->gameObject(), data);
    EXPECT_EQ(recorder->heard.size(), 1u);

    auto* close = panel->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>();
    engine::ExecuteEvents::PointerClick(close->gameObject(), data);
    // Calls without an argument arrive with an empty one. The recorder can still be read here
    // because its object lasts until the frame ends.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Pick(1101_2)", "Close()", "Pick()"}));
    Frames(1);  // the panel goes at the end of the frame
    engine::GameObject* other = engine::Instantiate(templ);
    auto* stale = other->transform()->Find("Pick")->gameObject()->GetComponent<engine::Button>();
    // A fresh copy is needed, since the first panel is gone. Clearing the target by hand gives the
    // state of a call whose receiver no longer exists.
    stale->onClickCalls.calls[0].target = nullptr;
    engine::ExecuteEvents::PointerClick(stale->gameObject(), data);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the target of call 'Pick' is gone"));
}

TEST_F(UiToolkitTest, ButtonClicksOnlyWhileInteractableAndActive) {
    auto* go = engine::GameObject::Create("button");
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    // Kept in a variable because the same Action is handed to RemoveListener later.
    const engine::Action click = [&clicks] { ++clicks; };
    button->onClick.AddListener(click);
    engine::PointerEventData data;
    EXPECT_EQ(engine::ExecuteEvents::PointerClick(go, data), 1);
    button->interactable = false;
    engine::ExecuteEvents::PointerClick(go, data);
    button->interactable = true;
    go->SetActive(false);
    // On an inactive object no handler takes the event, hence 0; an interactable button on an
    // active one gives 1.
    EXPECT_EQ(engine::ExecuteEvents::PointerClick(go, data), 0);
    go->SetActive(true);
    button->onClick.RemoveListener(click);
    engine::ExecuteEvents::PointerClick(go, data);
    // Four clicks were sent, and the one sent while the button was interactable, active and
    // listened to counted.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::ExecuteEvents::PointerDown(go, data), 0);  // a button has no down handler
    // The pressed object is noted in the event data even though no down handler answered.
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
    // Both listeners capture this test's local counter. A copy that took them along would raise it
    // when its events are invoked.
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
    // 100 by 100 is the size a new rect starts with.
    EXPECT_EQ(image->rectTransform()->sizeDelta, glm::vec2(100, 100));
    engine::Sprite sprite("s", engine::Rect{0, 0, 64, 32});
    image->sprite = &sprite;
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta, glm::vec2(64, 32));

    engine::RectTransform* rect = image->rectTransform();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    // With anchors at opposite corners of the parent, the size delta is added to the parent's
    // size: 400 - 20 = 380 and 300 - 10 = 290. The rect is measured from a pivot in the middle, so
    // it starts at -190, -145.
    rect->sizeDelta = {-20, -10};
    EXPECT_EQ(rect->rect(), (engine::Rect{-190, -145, 380, 290}));
    // Asking for the rect of an object that has one gives that one back.
    EXPECT_EQ(engine::RectTransform::Of(go), rect);
}

TEST_F(UiToolkitTest, AnUnrestrictedScrollViewDragsBeyondItsRange) {
    engine::GameObject* view = engine::GameObject::Create("View");
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    engine::RectTransform::Of(view)->sizeDelta = {100.0f, 100.0f};
    engine::GameObject* content = engine::GameObject::Create("Content");
    content->transform()->SetParent(view->transform());
    scroll->content = engine::RectTransform::Of(content);
    scroll->content->sizeDelta = {100.0f, 300.0f};
    // Leaves the vertical axis as the one that can move.
    scroll->horizontal = false;
    engine::PointerEventData drag;
    drag.delta = {0.0f, -50.0f};
    const struct {
        engine::ScrollRect::MovementType type;
        float y;
    } cases[] = {{engine::ScrollRect::MovementType::Clamped, 0.0f},
                 {engine::ScrollRect::MovementType::Unrestricted, -50.0f}};
    for (const auto& c : cases) {
        // Starts both cases from the same place, so the second does not build on the drag of the
        // first. The same drag of -50 is then held at 0 when clamped and followed in full when
        // unrestricted.
        scroll->MoveContentTo({0.0f, 0.0f});
        scroll->movementType = c.type;
        scroll->OnBeginDrag(drag);
        scroll->OnDrag(drag);
        EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, c.y);
    }
}

TEST_F(UiToolkitTest, AFitterSizesItsRectToTheLayoutOfItsChildren) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::RectTransform::Of(parent)->sizeDelta = {400.0f, 400.0f};
    engine::GameObject* list = engine::GameObject::Create("List");
    list->transform()->SetParent(parent->transform());
    auto* rect = engine::RectTransform::Of(list);
    rect->anchorMin = {0.0f, 0.5f};
    rect->anchorMax = {1.0f, 0.5f};  // stretched across: the size delta is relative
    auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
    group->spacing = 10.0f;
    // The order is left, right, top, bottom; the sums expected below depend on it.
    group->padding = {5, 5, 20, 30};
    auto* fitter = list->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::MinSize;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    const float heights[] = {40.0f, 60.0f, 999.0f};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* row = engine::GameObject::Create("Row");
        row->transform()->SetParent(list->transform());
        auto* e = row->AddComponent<engine::LayoutElement>();
        // The widths are 100, 150 and 200. The last row, inactive, is both the widest and by far
        // the tallest, so counting it would change either result.
        e->minWidth = 100.0f + static_cast<float>(i) * 50.0f;
        e->preferredHeight = heights[i];
        if (i == 2) row->SetActive(false);  // inactive rows take no room
    }
    // Axis 1 is height, where the rows add up with one gap between the two active ones: 160. Axis
    // 0 is width, where the widest active row decides: 150 plus 10 of padding, also 160.
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredSize(rect, 1), 20.0f + 40.0f + 10.0f + 60.0f + 30.0f);
    EXPECT_FLOAT_EQ(engine::LayoutUtility::GetMinSize(rect, 0), 5.0f + 150.0f + 5.0f);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    EXPECT_FLOAT_EQ(rect->rect().height, 160.0f);
    EXPECT_FLOAT_EQ(rect->rect().width, 160.0f);
    // The rect spans a parent 400 wide, so a width of 160 has to be stored as -240. Writing 160
    // straight into the size delta would make it 560 wide.
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 160.0f - 400.0f);
}

class GuiRecorder : public engine::GUIBehaviour {
public:
    std::vector<std::pair<engine::GUIEvent::EventType, glm::vec2>> seen;
    int repaints = 0;

protected:
    // The current event exists only while a pass runs, so its type and position are copied out
    // here.
    void OnGUI() override {
        const engine::GUIEvent* e = engine::GUIEvent::current();
        if (e->type == engine::GUIEvent::EventType::Repaint)
            ++repaints;
        else
            seen.emplace_back(e->type, e->mousePosition);
    }
};

TEST_F(UiToolkitTest, AGuiPassCarriesTheFramesMousePressOrReleaseInGuiSpace) {
    auto* recorder = engine::GameObject::Create("Gui")->AddComponent<GuiRecorder>();
    Frames(1);
    engine::Input::SetMousePosition({100.0f, 200.0f});
    engine::Input::SetMouseButton(0, true);
    // The first of these frames carries the press and the second, with the button still held,
    // repaints again. A held button must not be reported as pressed twice.
    Frames(2);
    engine::Input::SetMousePosition({40.0f, 200.0f});
    engine::Input::SetMouseButton(0, false);
    Frames(1);
    using Type = engine::GUIEvent::EventType;
    // Input measures y from the bottom of the screen and GUI space from the top, so the height is
    // mirrored.
    const float y = static_cast<float>(engine::Screen::height) - 200.0f;
    ASSERT_EQ(recorder->seen.size(), 2u) << "one press and one release";
    EXPECT_EQ(recorder->seen[0], std::make_pair(Type::MouseDown, glm::vec2(100.0f, y)));
    EXPECT_EQ(recorder->seen[1], std::make_pair(Type::MouseUp, glm::vec2(40.0f, y)));
    // Four frames ran. The one before the press and the one while the button was held repaint; the
    // other two carry the mouse events in place of a repaint.
    EXPECT_EQ(recorder->repaints, 2) << "the other passes repaint";
    EXPECT_EQ(engine::GUIEvent::current(), nullptr) << "no event outside a pass";
    recorder->SetEnabled(false);
    engine::Input::SetMouseButton(0, true);
    Frames(1);
    EXPECT_EQ(recorder->seen.size(), 2u) << "a disabled behaviour hears nothing";
}

}  // namespace
