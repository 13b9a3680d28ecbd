/*
 * Checks the static helpers for UI nodes, images and plain values, first from C++ and finally as
 * methods that Lua scripts call on engine objects. The click helpers need an installed listener
 * factory, so the fixture provides one and a single test takes it away to see the failure path.
 * Pointer events are sent by hand and frames are run to let scale tweens finish.
 */
#include "core/util/CSExtention.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/util/EventTriggerListenerBase.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::CSExtention;
using game::EventTriggerListenerBase;

// Supplies the listener factory that AddNodeClick depends on. The factory is installed through a
// static call and so is shared state, which has to be put in place before a test and removed after
// it.
class CSExtentionTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Adds the plain base listener, which is enough to receive the pointer events sent below.
        struct AddBase : EventTriggerListenerBase::Factory {
            EventTriggerListenerBase* Add(engine::GameObject& go) override {
                return go.AddComponent<EventTriggerListenerBase>();
            }
        };
        EventTriggerListenerBase::Factory::Install(std::make_shared<AddBase>());
    }
    void TearDown() override {
        // Uninstalled before the engine is torn down, so a later test does not inherit this
        // factory.
        EventTriggerListenerBase::Factory::Install(nullptr);
        EngineTest::TearDown();
    }
};

// Works on plain values and needs no engine, hence TEST without the fixture.
TEST(CSExtentionPureTest, ConvertTypeMapsShapesToSpecials) {
    // The shapes 0 and 5 give the same 1001 as shape 1, so a shape without an id of its own gets
    // that value instead of an error.
    const std::map<int, int> cases{{0, 1001}, {1, 1001}, {2, 1101},  {3, 1102},
                                   {4, 1103}, {8, 1104}, {16, 1105}, {5, 1001}};
    for (const auto& [shape, id] : cases) EXPECT_EQ(CSExtention::ConvertType(shape), id) << shape;
    // The lower bound belongs to the range: 3 lies between 3 and 5.
    EXPECT_TRUE(CSExtention::Between(3, 3, 5));
    EXPECT_FALSE(CSExtention::Between(6, 3, 5));
    const std::map<int, int> original{{1, 2}, {3, 4}};
    std::map<int, int> clone = CSExtention::DeepClone(original);
    // Writing to the clone must leave the original's entry at 2, which shows that the two maps
    // share no storage.
    clone[1] = 9;
    EXPECT_EQ(original.at(1), 2);
    EXPECT_EQ(clone.size(), 2u);
}

TEST_F(CSExtentionTest, AutoScaleFitsTheLongerSide) {
    struct Case {
        float w, h;
        glm::vec2 expected;
    };
    // One factor is applied to both sides so that the longer one becomes 100. For 200 x 50 it is
    // 0.5, giving 100 x 25. The 80 x 80 case shows that small sprites are enlarged too.
    const Case cases[] = {{200, 50, {100, 25}}, {50, 200, {25, 100}}, {80, 80, {100, 100}}};
    auto* go = engine::GameObject::Create("icon");
    auto* image = go->AddComponent<engine::Image>();
    for (const Case& c : cases) {
        engine::Sprite sprite("s", engine::Rect{0, 0, c.w, c.h});
        image->sprite = &sprite;
        // Starts from a scale other than 1 to prove that AutoScale resets it. Otherwise the fitted
        // size would be multiplied on screen.
        go->transform()->SetLocalScale(glm::vec3(3.0f));
        EXPECT_EQ(CSExtention::GetAutoScaleSize(image, 100.0f), c.expected);
        CSExtention::AutoScale(image, 100.0f);
        EXPECT_EQ(image->rectTransform()->sizeDelta, c.expected);
        EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));
    }
    // A null image yields a zero size and is not dereferenced.
    EXPECT_EQ(CSExtention::GetAutoScaleSize(nullptr, 100.0f), glm::vec2(0.0f));
}

TEST_F(CSExtentionTest, NodeHelpers) {
    auto* parent = engine::GameObject::Create("parent");
    parent->transform()->SetPosition({5, 5, 0});
    auto* node = engine::GameObject::Create("node");
    node->transform()->SetParent(parent->transform());
    node->transform()->SetLocalPosition({1, 2, 3});
    node->transform()->SetLocalScale({2, 2, 2});
    // Clears the world position, so with the parent at (5, 5, 0) the node is left with a local
    // offset. Normalize then clears the local position, which puts the node on its parent.
    CSExtention::ResetValue(node->transform());
    EXPECT_EQ(node->transform()->position(), glm::vec3(0.0f));
    CSExtention::Normalize(node->transform());
    EXPECT_EQ(node->transform()->localPosition(), glm::vec3(0.0f));

    auto* group = node->AddComponent<engine::CanvasGroup>();
    // Hiding works through alpha and blocksRaycasts together. A group with alpha 0 that still
    // blocked raycasts would swallow clicks meant for what lies behind it.
    CSExtention::SetVisible(group, false);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    CSExtention::SetVisible(group, true);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    // A null group must be accepted quietly; the test would crash here otherwise.
    CSExtention::SetVisible(nullptr, true);

    auto* rect = node->AddComponent<engine::RectTransform>();
    // With the pivot in the centre, a size of 100 x 50 spans -50 to 50 and -25 to 25, the corners
    // that appear in the log string.
    rect->sizeDelta = {100, 50};
    EXPECT_EQ(CSExtention::ToLogString(rect),
              ":node (-50.00, -25.00) (50.00, 25.00) (100.00, 50.00) "
              "(x:-50.00, y:-25.00, width:100.00, height:50.00) (1.00, 1.00, 1.00)");

    CSExtention::RemoveAllChildren(parent->transform());
    // The child count is read after a frame has run, which leaves room for destruction that is put
    // off to the end of the frame.
    Frames(1);
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(CSExtentionTest, NodeClickPressesToTheScaleOfTheMomentAndBack) {
    auto* go = engine::GameObject::Create("button");
    auto* button = go->AddComponent<engine::Button>();
    // Starting at 2 shows that the press is relative to the current scale: it shrinks to 0.9 x 2 =
    // 1.8, and release returns to 2 and not to 1.
    go->transform()->SetLocalScale(glm::vec3(2.0f));
    int clicks = 0;
    // Kept in a variable because RemoveNodeClick is given the same action that was added.
    const engine::Action click = [&clicks] { ++clicks; };
    CSExtention::AddNodeClick(button, click);

    engine::PointerEventData data;
    engine::ExecuteEvents::PointerDown(go, data);
    // Ten frames of 0.02 s give the tween 0.2 s to reach its end value.
    Frames(10, 0.02f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.8f, 1e-5f);
    engine::ExecuteEvents::PointerUp(go, data);
    engine::ExecuteEvents::PointerClick(go, data);
    Frames(10, 0.02f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(clicks, 1);

    // Removal has to undo both halves of AddNodeClick, the click callback and the press effect.
    // Afterwards a press starts no tween and the click count stays at 1.
    CSExtention::RemoveNodeClick(button, click);
    engine::ExecuteEvents::PointerDown(go, data);
    engine::ExecuteEvents::PointerClick(go, data);
    EXPECT_FALSE(engine::Tween::IsTweening(go->transform()));
    EXPECT_EQ(clicks, 1);
    // The listener component itself stays on the object after removal, and there is just one of
    // it.
    EXPECT_EQ(go->GetComponents<EventTriggerListenerBase>().size(), 1u);
}

TEST_F(CSExtentionTest, NodeClickWithoutListenerTypeKeepsTheClickAndLogs) {
    // Takes away the factory that SetUp installed. The press effect then cannot be attached, but
    // the button must keep its click callback and the failure must be logged.
    EventTriggerListenerBase::Factory::Install(nullptr);
    engine::LogCapture log;
    auto* button = engine::GameObject::Create("b")->AddComponent<engine::Button>();
    CSExtention::AddNodeClick(button, [] {});
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "EventTriggerListener.Get"));
}

}  // namespace

#include "engine/lua/Binding.h"

namespace {

TEST_F(CSExtentionTest, ScriptsCallTheExtensionsOnEngineObjects) {
    engine::lua::LuaState lua;
    // Has to run before the script functions are called, since it makes the extension methods
    // known to this Lua state.
    game::LuaManager::RegisterApi(lua);
    ASSERT_TRUE(lua.DoString(R"(
        function Hide(group) group:SetVisible(false) end
        function Fit(image) image:AutoScale(100); local s = image:GetAutoScaleSize(50); return s.x, s.y end
    )"));
    auto* go = engine::GameObject::Create("ui");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* image = go->AddComponent<engine::Image>();
    engine::Sprite sprite("s", engine::Rect{0, 0, 200, 50});
    image->sprite = &sprite;
    ASSERT_TRUE(lua.CallFunction("Hide", {engine::lua::Value(group)}));
    EXPECT_EQ(group->alpha, 0.0f);
    const auto result = lua.CallFunction("Fit", {engine::lua::Value(image)});
    ASSERT_TRUE(result);
    EXPECT_EQ(image->rectTransform()->sizeDelta, glm::vec2(100, 25));
    ASSERT_EQ(result.values.size(), 2u);
    // Fitting 200 x 50 to 50 uses a factor of 0.25, which gives 50 x 12.5. The fraction shows that
    // the size crosses into Lua and back without rounding.
    EXPECT_DOUBLE_EQ(result.values[0].AsNumber(), 50.0);
    EXPECT_DOUBLE_EQ(result.values[1].AsNumber(), 12.5);
}

}  // namespace
