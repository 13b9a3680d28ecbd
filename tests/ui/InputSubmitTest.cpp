/*
 * Exercises input fields, a toggle, a cooldown button, a press-and-hold button and drag forwarding
 * by typing, tapping and moving the pointer as a player would. Filters and listeners are
 * registered from Lua or C++, and the tests then compare field text, counters and log lines. Two
 * areas depend on more than the call itself: the end of an edit depends on the global
 * TouchScreenKeyboard::isSupported, and the cooldown and hold tests on time advanced with Frames,
 * where 60 frames make one second.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "tests/ui/UiFixture.h"
#include "ui/ButtonCD.h"
#include "ui/InputDrag.h"
#include "ui/InputSubmit.h"
#include "ui/ItemOnDrag.h"
#include "ui/PressGapEvent.h"
#include "ui/UIEventTrigger.h"

namespace {

using engine::GameObject;
using engine::TouchScreenKeyboard;

class InputSubmitTest : public test::UiLuaTest {
protected:
    // isSupported is static, so a test that turns it on would change how edits end in the tests
    // after it unless it is cleared here.
    void TearDown() override {
        TouchScreenKeyboard::isSupported = false;
        UiLuaTest::TearDown();
    }
};

TEST_F(InputSubmitTest, TheLettersAndDigitsFilterRejectsOthersOnePerCharacter) {
    GameObject* go = GameObject::Create("Name");
    auto* field = go->AddComponent<game::InputSubmit>();
    SetGlobal("nameField", go);
    Run(R"(
        rejected = 0
        nameField:GetComponent("InputSubmit"):AddValidateCharNumEvent(function() rejected = rejected + 1 end)
    )");
    // The space is accepted along with the letters and the digit.
    field->TypeText("a1 B");
    EXPECT_EQ(field->text(), "a1 B");
    // é takes two bytes in UTF-8 but must be rejected once, so it and the dash together give a
    // count of 2.
    field->TypeText("é-");
    EXPECT_EQ(field->text(), "a1 B");
    Run("assert(rejected == 2, rejected)");

    // Several filters all run; the last one joined decides.
    Run(R"(nameField:GetComponent("InputSubmit"):AddValidateEvent(function(ch) return string.upper(ch) end))");
    // "c" comes back as "C". The dash now gets in although the first filter refuses it, because
    // string.upper returns it unchanged and this filter joined last.
    field->TypeText("c-");
    EXPECT_EQ(field->text(), "a1 BC-");
}

TEST_F(InputSubmitTest, OnAPhoneOnlyDoneEndsTheEdit) {
    GameObject* go = GameObject::Create("Chat");
    auto* field = go->AddComponent<game::InputSubmit>();
    std::vector<std::string> ended;
    field->InitEndEditEvent([&](const std::string& s) { ended.push_back(s); });
    field->TypeText("hi");
    field->DeactivateInputField(TouchScreenKeyboard::Status::LostFocus);
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"})) << "without a keyboard every end counts";

    TouchScreenKeyboard::isSupported = true;
    field->ActivateInputField();
    // With a keyboard supported, losing focus is still logged with its status, but the end-edit
    // callback is not run. OnSubmit below ends the edit with Done, which does run it.
    field->DeactivateInputField(TouchScreenKeyboard::Status::LostFocus);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_TRUE(log.Contains("click submit hi LostFocus"));
    engine::PointerEventData data;
    field->ActivateInputField();
    field->OnSubmit(data);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_TRUE(log.Contains("click submit hi Done"));

    // The keyboard is still marked as supported here, so it is the inactive object that keeps the
    // count at 2.
    go->SetActive(false);
    field->ActivateInputField();
    field->DeactivateInputField();
    EXPECT_EQ(ended.size(), 2u) << "a disabled field does not listen";
}

TEST_F(InputSubmitTest, ToggleExtendReplacesTheListeners) {
    GameObject* go = GameObject::Create("Sound");
    auto* toggle = go->AddComponent<engine::Toggle>();
    int native = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++native; });
    SetGlobal("sound", go);
    // Registering from Lua drops the listeners already on the toggle, which is why the native
    // counter stays at 0 while Lua sees both changes.
    Run(R"(values = {} sound:GetComponent("Toggle"):OnValueChanged(function(on) values[#values + 1] = on end))");
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    EXPECT_EQ(native, 0);
    Run("assert(values[1] == true and values[2] == false and #values == 2)");
}

TEST_F(InputSubmitTest, ButtonCooldownSwitchesTheButtonOffForItsRealTime) {
    GameObject* canvas = NewCanvas();
    GameObject* go = NewElement(canvas, "Buy", {100, 100});
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* cd = go->AddComponent<game::ButtonCD>();
    // The cooldown lasts half a second, which is the 30 frames advanced below.
    cd->CD = 0.5f;
    cd->isChangeColor = true;
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->enabled());
    EXPECT_EQ(go->GetComponent<engine::Image>()->color, glm::vec4(0.78f, 0.78f, 0.78f, 1.0f));
    // This tap falls within the cooldown, when the button is disabled, so the click count must not
    // move.
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    Frames(30);
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(go->GetComponent<engine::Image>()->color, glm::vec4(1.0f));
    Tap({100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputSubmitTest, PressGapRepeatsWhileHeldAndReleaseReArms) {
    GameObject* canvas = NewCanvas();
    GameObject* go = NewElement(canvas, "Plus", {100, 100});
    auto* gapEvent = go->AddComponent<game::PressGapEvent>();
    int presses = 0;
    int releases = 0;
    gapEvent->pressAction = [&] { ++presses; };
    gapEvent->releaseAction = [&] { ++releases; };
    PointerDown({100, 100});
    Frames(60);  // one second held: repeats at 0.5 and 1.0
    EXPECT_EQ(presses, 2);
    PointerUp({100, 100});
    EXPECT_EQ(releases, 1);
    // While available is false, a full second of holding gives no press and the release is not
    // reported. That same release sets the flag back to true.
    gapEvent->available = false;
    PointerDown({100, 100});
    Frames(60);
    PointerUp({100, 100});
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(gapEvent->available) << "a release re-arms";
}

TEST_F(InputSubmitTest, DragsOnItemsAndFieldsScrollTheirList) {
    GameObject* canvas = NewCanvas();
    GameObject* list = NewElement(canvas, "List", {500, 500}, {400, 400});
    auto* scroll = list->AddComponent<engine::ScrollRect>();
    // The content is 1400 high in a view of 400, which leaves 1000 to scroll. Dragging up by 200
    // therefore takes the normalized position from 1 to 1 - 200 / 1000 = 0.8.
    GameObject* content = NewElement(list, "Content", {500, 500}, {400, 1400});
    scroll->content = engine::RectTransform::Of(content);
    scroll->horizontal = false;
    std::vector<float> values;
    scroll->onValueChanged.AddListener([&](glm::vec2 v) { values.push_back(v.y); });
    GameObject* item = NewElement(content, "0", {500, 500});
    auto* onDrag = item->AddComponent<game::ItemOnDrag>();
    auto* relay = game::UIEventTrigger::Get(item);
    // A second Get returns the component already there instead of adding another.
    EXPECT_EQ(game::UIEventTrigger::Get(item), relay);
    int drops = 0;
    relay->onDrop = [&](engine::PointerEventData*) { ++drops; };

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "y 1 shows the top";
    // The drag starts on the item, not on the list, so the content moves only if ItemOnDrag hands
    // the drag on to the ScrollRect. The whole 200 counts, from the point of the press.
    PointerDown({500, 500});
    PointerMove({500, 600});
    PointerMove({500, 700});
    PointerUp({500, 700});
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 200.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.8f, 1e-5f);
    EXPECT_EQ(onDrag->mCurPos, glm::vec2(500, 700));
    EXPECT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(item->transform()->position().y, 700.0f) << "the item moved with the content";
    EXPECT_EQ(drops, 1) << "so the release lands on it";

    GameObject* fieldObject = NewElement(content, "Field", {500, 400});
    auto* field = fieldObject->AddComponent<engine::InputField>();
    auto* mirror = GameObject::Create("Mirror")->AddComponent<engine::Text>();
    auto* inputDrag = fieldObject->AddComponent<game::InputDrag>();
    // InputDrag is given its scroll rect and its mirror text by hand. Typing into the field on the
    // same object must then show up in the mirror.
    inputDrag->scrollRect = scroll;
    inputDrag->txtContent = mirror;
    field->TypeText("abc");
    EXPECT_EQ(mirror->text, "abc");
    EXPECT_TRUE(log.Contains(">>>>>>>>>>>>3"));
}

}  // namespace
