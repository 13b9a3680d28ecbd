/*
 * Drives a simulated pointer over one 200 x 200 element and checks which event codes and click
 * callbacks reach Lua, and in what order. Setup registers three handlers on the element: AddEvent
 * appends codes to `codes`, AddClick counts in `clicks2`, and the listener's onClick counts in
 * `clicks`. The tests then press, move or tap, or call the listener from script, and assert on
 * those Lua globals, which keep their values between steps of one test. A last test leaves Lua
 * aside and checks the raycast that picks the target.
 */
#include <gtest/gtest.h>

#include "core/util/EventTriggerListenerBase.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "tests/ui/UiFixture.h"
#include "ui/EventTriggerListener.h"

namespace {

using engine::GameObject;

const glm::vec2 kAt{300.0f, 300.0f};

class EventTriggerListenerTest : public test::UiLuaTest {
protected:
    void SetUp() override {
        UiLuaTest::SetUp();
        canvas = NewCanvas();
        element = NewElement(canvas, "Card", kAt, {200.0f, 200.0f});
        SetGlobal("card", element);
        Run(R"(
            codes, clicks, clicks2 = {}, 0, 0
            local l = EventTriggerListener.AddEvent(card.transform, function(code, data) codes[#codes + 1] = code end)
            EventTriggerListener.AddClick(card.transform, function(go) assert(go == card) clicks2 = clicks2 + 1 end)
            l.onClick = function(go) clicks = clicks + 1 end
            listener = l
        )");
    }
    GameObject* canvas = nullptr;
    GameObject* element = nullptr;
};

TEST_F(EventTriggerListenerTest, ADragSuppressesTheClickAndATapReportsDownUpClick) {
    PointerDown(kAt);
    // The two moves give a single 3, and the release gives 2 and then 4. The click code 0 must be
    // absent.
    PointerMove(kAt + glm::vec2(25.0f, 0.0f));
    PointerMove(kAt + glm::vec2(50.0f, 0.0f));
    PointerUp(kAt + glm::vec2(50.0f, 0.0f));
    Run("assert(table.concat(codes, ',') == '5,1,3,2,4' and clicks == 0 and clicks2 == 0, table.concat(codes, ','))");
    Run("codes = {}");
    // No enter code 5 this time, because the pointer has not left the card since the drag.
    Tap(kAt);
    Run("assert(table.concat(codes, ',') == '1,2,0' and clicks == 1 and clicks2 == 1, table.concat(codes, ','))");
}

TEST_F(EventTriggerListenerTest, ClearedRaycastTargetSkipsOnClickOnce) {
    // The cleared flag holds back just the next onClick. The AddClick handler and code 0 still
    // arrive, and the second tap counts in both again.
    Run("listener.IsRaycastTarget = false");
    Tap(kAt);
    Run("assert(clicks == 0 and clicks2 == 1 and codes[#codes] == 0)");
    Tap(kAt);
    Run("assert(clicks == 1 and clicks2 == 2)");
    Run("EventTriggerListener.DelClick(card.transform)");
    Tap(kAt);
    Run("assert(clicks == 2 and clicks2 == 2)");
}

TEST_F(EventTriggerListenerTest, GetKeepsOneListenerAndTheCoreGetsTheSameOne) {
    Run("assert(EventTriggerListener.Get(card) == listener and EventTriggerListener.Get(card.transform) == listener)");
    EXPECT_EQ(game::EventTriggerListenerBase::Get(element), element->GetComponent<game::EventTriggerListener>());
    EXPECT_EQ(element->GetComponents<game::EventTriggerListener>().size(), 1u);
}

TEST_F(EventTriggerListenerTest, EnterAndExitFollowThePointerAndScriptsMayCallTheEntryPoints) {
    PointerMove(kAt);
    PointerMove({900.0f, 900.0f});
    Run("assert(table.concat(codes, ',') == '5,6', table.concat(codes, ','))");
    // The entry points accept nil event data. OnPointerClick reports 0 and also runs onClick,
    // while DoCallback passes its code 9 straight through.
    Run("codes = {} listener:OnPointerClick(nil) listener:DoCallback(9, nil)");
    Run("assert(table.concat(codes, ',') == '0,9' and clicks == 1)");
}

// The raycast honours the hit flag, canvas groups and the drawing order.
TEST_F(EventTriggerListenerTest, RaycastAllSortsFrontFirstAndSkipsWhatTakesNoHits) {
    // Cover is created after Card on the same canvas, so it lies in front of it.
    GameObject* cover = NewElement(canvas, "Cover", kAt, {50.0f, 50.0f});
    GameObject* front = NewCanvas(5);
    GameObject* top = NewElement(front, "Top", kAt, {10.0f, 10.0f});
    std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(kAt);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject.Get(), top);
    EXPECT_EQ(hits[1].gameObject.Get(), cover);
    EXPECT_EQ(hits[2].gameObject.Get(), element);

    top->GetComponent<engine::Image>()->raycastTarget = false;
    cover->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    hits = engine::EventSystem::RaycastAll(kAt);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.Get(), element);
    EXPECT_TRUE(engine::EventSystem::RaycastAll({10.0f, 10.0f}).empty());
}

}  // namespace
