/*
 * Checks a guide that dims the screen and leaves a hole over one or two targets. SetTarget centres
 * the hole, hands the targets to the click filter on the dimming image and writes the starting
 * radius and edge width to the material. Frames then narrow the hole first to its final radius and
 * the edge to its final width, after which the guide leaves the material alone. Most checks read
 * these values back from the shared material.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "tests/ui/UiFixture.h"
#include "ui/EventPermeate.h"
#include "ui/EventTriggerListener.h"
#include "ui/SingleTipsGuide.h"
#include "ui/TipsGuide.h"

namespace {

using engine::GameObject;

// A 1080 × 1920 overlay canvas centred on the screen, a target and a
// full-screen dimming image in front of it carrying the guide.
class SpotlightGuideTest : public test::UiLuaTest {
protected:
    void SetUp() override {
        UiLuaTest::SetUp();
        canvasObject = NewCanvas();
        // With the canvas centre at (540, 960), an element placed at that screen point has the
        // canvas position (0, 0).
        canvasObject->transform()->SetPosition({540, 960, 0});
        canvas = canvasObject->GetComponent<engine::Canvas>();
        target = NewElement(canvasObject, "Target", {540, 960});
        beside = NewElement(canvasObject, "Beside", {700, 960});
        // Created last, so it lies in front of both elements and receives a tap first.
        dim = NewElement(canvasObject, "Dim", {540, 960}, {1080, 1920});
        dim->GetComponent<engine::Image>()->material = material.get();
        // The filter and the material have to be on the object before a guide is added, since
        // SetTarget writes to both.
        dim->AddComponent<game::EventPermeate>();
    }
    // The property name is spelled this way on purpose of matching the guide; another spelling
    // would read a different property.
    float Radius() const { return material->GetFloat("_Silder"); }
    float Edge() const { return material->GetFloat("_TransitionRange"); }

    // The image gets a plain pointer, so the fixture owns the material and keeps it past TearDown.
    std::unique_ptr<engine::Material> material = std::make_unique<engine::Material>();
    GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    GameObject* target = nullptr;
    GameObject* beside = nullptr;
    GameObject* dim = nullptr;
};

TEST_F(SpotlightGuideTest, TheHoleNarrowsFromTheFarthestCornerAndSettles) {
    auto* guide = dim->AddComponent<game::SingleTipsGuide>();
    EXPECT_FALSE(dim->GetComponent<engine::Image>()->enabled()) << "hidden until guiding";
    guide->SetTarget(target->transform(), canvas);
    EXPECT_TRUE(dim->GetComponent<engine::Image>()->enabled());
    EXPECT_EQ(dim->GetComponent<game::EventPermeate>()->target.Get(), target);
    // Half the diagonal of the target despite the field's name: sqrt(50 * 50 + 50 * 50) = 70.71
    // for a 100 x 100 element.
    EXPECT_NEAR(guide->diameter, 70.71f, 0.01f);
    // The distance from the centre to a canvas corner, about 1101.45, so the hole begins by
    // covering the whole canvas.
    EXPECT_NEAR(Radius(), std::sqrt(540.0f * 540.0f + 960.0f * 960.0f), 0.01f);
    EXPECT_EQ(material->GetVector("_Center"), glm::vec4(0.0f));
    EXPECT_EQ(Edge(), 300.0f);
    EXPECT_TRUE(log.Contains("当前距离"));

    float last = Radius();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(Radius(), last);
        EXPECT_GE(Radius(), game::SpotlightGuide::kMinRadius);
        last = Radius();
    }
    // An exact match, so the easing ends on the limit itself instead of creeping towards it.
    EXPECT_EQ(Radius(), game::SpotlightGuide::kMinRadius);
    EXPECT_TRUE(guide->isFinal);
    float edge = Edge();
    EXPECT_LT(edge, 300.0f);
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        EXPECT_LE(Edge(), edge);
        EXPECT_GE(Edge(), 100.0f);
        edge = Edge();
    }
    EXPECT_EQ(Edge(), 100.0f);
    // A foreign value that the guide would overwrite if it were still writing.
    material->SetFloat("_TransitionRange", 5.0f);
    Frames(5);
    EXPECT_EQ(Edge(), 5.0f) << "a settled guide stops writing its material";
}

TEST_F(SpotlightGuideTest, TwoHolesShareOneRadius) {
    auto* guide = dim->AddComponent<game::TipsGuide>();
    GameObject* wide = NewElement(canvasObject, "Wide", {300, 300}, {400, 400});
    guide->SetTarget(target->transform(), wide->transform(), canvas);
    EXPECT_EQ(dim->GetComponent<game::EventPermeate>()->target1.Get(), wide);
    // The larger target sets the shared radius: 282.84 for the 400 x 400 one against 70.71 for the
    // other.
    EXPECT_NEAR(guide->diameter, 200.0f * std::sqrt(2.0f), 0.01f);
    // Relative to the canvas centre: 300 - 540 = -240 and 300 - 960 = -660.
    EXPECT_EQ(material->GetVector("_Center2"), glm::vec4(-240, -660, 0, 0));
    Frames(300);
    EXPECT_NEAR(Radius(), 282.84f, 0.05f);
}

TEST_F(SpotlightGuideTest, TapsReachTheTargetsOnlyThroughTheDimming) {
    dim->AddComponent<game::SingleTipsGuide>()->SetTarget(target->transform(), canvas);
    int hits = 0;
    int besideHits = 0;
    game::EventTriggerListener::Get(target)->onClick = [&](GameObject*) { ++hits; };
    game::EventTriggerListener::Get(beside)->onClick = [&](GameObject*) { ++besideHits; };
    Tap({540, 960});
    EXPECT_EQ(hits, 1);
    // This element covers x 650 to 750 and the target 490 to 590, so the tap cannot hit both.
    Tap({700, 960});
    EXPECT_EQ(besideHits, 0) << "beside the target, under the dimming, nothing is reached";
    EXPECT_EQ(hits, 1);
}

}  // namespace
