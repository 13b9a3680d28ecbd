/*
 * Tests a carousel that puts its current item in the middle at full size and its neighbours to the
 * sides, smaller with each place. The fixture builds three items and two arrow buttons and then
 * lays them out with InitScrvoValue. Tests change the current item by arrow click, method call,
 * Lua property or swipe; CurrentItem changes at once, while positions, scales and arrow colours
 * need frames to arrive. Left() goes on to the next item, as a swipe to the left does, whereas the
 * left arrow button goes back.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "tests/ui/UiFixture.h"
#include "ui/UIScroAni.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::UIScroAni;

// Three 300-wide items; each place loses 0.1 of scale; 20 between places.
class UIScroAniTest : public test::UiLuaTest {
protected:
    GameObject* carousel = nullptr;
    UIScroAni* ani = nullptr;
    engine::Image* leftArrow = nullptr;
    engine::Image* rightArrow = nullptr;

    // The image to be tinted sits on a child of the button and is handed back through the
    // reference, so that tests can read its colour later.
    engine::Button* Arrow(const char* name, engine::Image*& image) {
        GameObject* button = GameObject::Create(name);
        auto* b = button->AddComponent<engine::Button>();
        GameObject* arrow = GameObject::Create("Arrow");
        arrow->transform()->SetParent(button->transform());
        image = arrow->AddComponent<engine::Image>();
        return b;
    }
    void SetUp() override {
        UiLuaTest::SetUp();
        carousel = GameObject::Create("Carousel");
        for (int i = 0; i < 3; ++i) {
            GameObject* item = GameObject::Create("Item" + std::to_string(i));
            item->transform()->SetParent(carousel->transform());
            RectTransform::Of(item)->sizeDelta = {300.0f, 300.0f};
        }
        ani = carousel->AddComponent<UIScroAni>();
        ani->reduceSize = 0.1f;
        ani->gaps = 20.0f;
        ani->leftBtn = Arrow("Left", leftArrow);
        ani->rightBtn = Arrow("Right", rightArrow);
        // This has to come last, since it computes places and scales from the items, reduceSize
        // and gaps set above.
        ani->InitScrvoValue();
    }
    glm::vec3 Item(int i) const { return carousel->transform()->GetChild(i)->position(); }
    float ScaleOf(int i) const { return carousel->transform()->GetChild(i)->localScale().x; }
    // The arrows are told apart by the red channel alone. A fading arrow still counts as not grey
    // until red drops below 0.6.
    static bool Grey(const engine::Image* image) { return image->color.r < 0.6f; }
};

TEST_F(UIScroAniTest, ItemsShrinkWithTheirPlaceAndSlideBetweenPlaces) {
    EXPECT_NEAR(ScaleOf(2), 0.8f, 1e-6f);
    // Each place adds half of both neighbours' scaled widths and the gap. Place 1 is 300 * (1 +
    // 0.9) / 2 + 20 = 305, and place 2 is 305 + 300 * (0.9 + 0.8) / 2 + 20 = 580.
    EXPECT_FLOAT_EQ(RectTransform::Of(carousel->transform()->GetChild(2)->gameObject())->anchoredPosition.x, 580.0f);
    EXPECT_FLOAT_EQ(ani->leftPos[2].first.x, -580.0f) << "the mirror image of place 2";
    EXPECT_TRUE(Grey(leftArrow));
    EXPECT_FALSE(Grey(rightArrow));

    engine::PointerEventData data;
    engine::ExecuteEvents::PointerClick(ani->rightBtn->gameObject(), data);  // the right arrow goes on
    EXPECT_EQ(ani->CurrentItem(), 1);
    EXPECT_FALSE(Grey(leftArrow));
    // Enough frames for the slide to finish. Item 0 then stands at the first place on the left and
    // item 2 at the first on the right, both 305 from the middle.
    Frames(40);
    EXPECT_NEAR(Item(0).x, -305.0f, 1e-3f);
    EXPECT_NEAR(ScaleOf(0), 0.9f, 1e-3f);
    EXPECT_NEAR(Item(1).x, 0.0f, 1e-3f);
    EXPECT_NEAR(ScaleOf(1), 1.0f, 1e-3f);
    EXPECT_NEAR(Item(2).x, 305.0f, 1e-3f);

    ani->Left();
    EXPECT_FALSE(Grey(rightArrow)) << "the last arrow greys by a half-second fade";
    Frames(40);
    EXPECT_TRUE(Grey(rightArrow));
    // The current item is held within the range, so going on from the last one changes nothing.
    ani->Left();  // held at the last
    EXPECT_EQ(ani->CurrentItem(), 2);
    engine::ExecuteEvents::PointerClick(ani->leftBtn->gameObject(), data);
    EXPECT_EQ(ani->CurrentItem(), 1);

    // Disabling also forgets the page: the carousel returns to item 0, and enabling lays it out
    // from there, which the script below relies on when it expects CurrentItem to be 0.
    ani->SetEnabled(false);
    EXPECT_EQ(ani->CurrentItem(), 0);
    ani->SetEnabled(true);
    EXPECT_NEAR(ScaleOf(2), 0.8f, 1e-6f) << "enabled again: set up again";

    SetGlobal("carousel", carousel);
    Run(R"(
        local a = carousel:GetComponent("UIScroAni")
        assert(a.gaps == 20 and #a.rightPos == 3 and a.CurrentItem == 0)
        a:Left()
        a:Right()
        a.CurrentItem = 2
        assert(a.CurrentItem == 2)
        a:InitScrvoValue()
    )");
}

TEST_F(UIScroAniTest, HorizontalSwipesPageTheCarousel) {
    // The rows run in order on one carousel, so each expected item depends on the row before: 0,
    // 1, 2, 2, 1, 1. A swipe moves by one item whatever its length, as 300 and 500 units to the
    // left both do.
    const struct {
        float from, to;
        int item;
        const char* line;
    } swipes[] = {
        {600.0f, 300.0f, 1, "left"},                                 // a release left of the press: the next item
        {600.0f, 100.0f, 2, "left"},  {600.0f, 100.0f, 2, nullptr},  // already the last
        {300.0f, 900.0f, 1, "right"},                                // a release right of it: the previous item
        {500.0f, 500.0f, 1, nullptr},                                // no sideways move, no page
    };
    for (const auto& s : swipes) {
        SCOPED_TRACE(s.from - s.to);
        // Cleared for each row, so that a line logged by an earlier swipe cannot satisfy the check
        // of a later one.
        log.Clear();
        PointerDown({s.from, 400.0f});
        // The release is also 20 higher than the press, which must not matter, because only the
        // sideways distance decides the page.
        PointerUp({s.to, 420.0f});
        EXPECT_EQ(ani->CurrentItem(), s.item);
        if (s.line) {
            EXPECT_TRUE(log.Contains(s.line));
        }
        EXPECT_EQ(ani->secondTouch.x, s.to);
        EXPECT_EQ(ani->firstTouch, ani->secondTouch) << "the release becomes the next press point";
    }
    // Item 1 has a neighbour on both sides, so this swipe of 500 to the left would reach item 2 if
    // touch were on.
    ani->isCantouch = false;
    PointerDown({600.0f, 400.0f});
    PointerUp({100.0f, 400.0f});
    EXPECT_EQ(ani->CurrentItem(), 1) << "no swipes while touch is off";
}

}  // namespace
