/*
 * Checks how a panel part leaves the screen: where its off-screen point lies, and how a reverse
 * move slides, shrinks or fades it there. Part builds a rectangle with its tween and runs one
 * frame, which must happen before DoReverseMove accepts a call. Later frames drive the motion, and
 * counters record its callback. The off-screen point depends on the global Screen size, which is
 * put back after each test.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "ui/DOLocalMoveTween.h"

using engine::GameObject;
using engine::Screen;
using game::DOLocalMoveTween;
using TweenType = DOLocalMoveTween::TweenType;

namespace {

class DOLocalMoveTweenTest : public test::EngineTest {
protected:
    // Screen's size is static and outlives a test, so a changed height would otherwise leak into
    // whichever test runs next.
    void TearDown() override {
        Screen::width = 1920;
        Screen::height = 1080;
        test::EngineTest::TearDown();
    }

    /// A panel part with a rectangle, its tween, and its first frame run.
    DOLocalMoveTween* Part(TweenType type, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size, glm::vec2 at = {}) {
        GameObject* go = GameObject::Create("Part");
        engine::RectTransform* rect = engine::RectTransform::Of(go);
        rect->anchorMin = rect->anchorMax = anchor;
        rect->pivot = pivot;
        rect->sizeDelta = size;
        rect->anchoredPosition = at;
        auto* tween = go->AddComponent<DOLocalMoveTween>();
        // The type is set before the first frame runs, so the tween never starts up with its
        // default type.
        tween->tweenType = type;
        Frames(1);
        return tween;
    }
};

TEST_F(DOLocalMoveTweenTest, OffScreenPositionDependsOnEdgeAnchorsAndPivot) {
    Screen::width = 1920;
    // An odd height shows how halves are handled: the bottom case expects -1040, which fits a half
    // screen of 540 and not 540.5. The top case has low anchors and must cross the full 1081.
    Screen::height = 1081;
    struct Case {
        const char* what;
        TweenType type;
        glm::vec2 anchor, pivot, size;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"right edge, centred pivot", TweenType::Right, {1, 0.5f}, {0.5f, 0.5f}, {400, 100}, {450, 7}},
        {"left edge, pivot 1", TweenType::Left, {0, 0.5f}, {1, 0.5f}, {400, 100}, {-250, 7}},
        {"bottom, centred anchors, pivot 0", TweenType::Bottom, {0.5f, 0.5f}, {0.5f, 0}, {100, 300}, {3, -1040}},
        {"top, low anchors, pivot 1", TweenType::Top, {0.5f, 0}, {0.5f, 1}, {100, 100}, {3, 200 + 1081}},
        {"right, centred anchors, pivot 0.2",
         TweenType::Right,
         {0.5f, 0.5f},
         {0.2f, 0.5f},
         {100, 100},
         {150 + 50 + 960, 7}},
        {"scale stays put", TweenType::Scale, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {3, 7}},
    };
    for (const Case& c : cases) {
        // Starting at (3, 7) shows that just the axis of travel changes: horizontal cases keep y =
        // 7 and vertical ones keep x = 3. Scale has no edge to leave by, so it keeps both.
        DOLocalMoveTween* tween = Part(c.type, c.anchor, c.pivot, c.size, {3, 7});
        EXPECT_EQ(tween->OffScreenPos(), c.expected) << c.what;
    }
}

TEST_F(DOLocalMoveTweenTest, ReverseSlideEndsOffScreenThenCallsBackAndHides) {
    DOLocalMoveTween* tween = Part(TweenType::Right, {1, 0.5f}, {0.5f, 0.5f}, {400, 100}, {-10, 0});
    auto* rect = tween->GetComponent<engine::RectTransform>();
    int called = 0;
    // The second argument asks for the object to be deactivated once the move is over.
    ASSERT_TRUE(tween->DoReverseMove([&] { ++called; }, true));
    Frames(10, 0.025f);  // half way
    EXPECT_GT(rect->anchoredPosition.x, -10.0f);
    EXPECT_LT(rect->anchoredPosition.x, 450.0f);
    EXPECT_EQ(rect->anchoredPosition.x, std::round(rect->anchoredPosition.x));  // whole units
    EXPECT_EQ(called, 0);
    // The move lasts 0.5 s, or 20 steps of 0.025 s. The eleventh step here goes one past that, so
    // rounding in the summed time can't leave it unfinished.
    Frames(11, 0.025f);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(450, 0));
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(tween->gameObject()->activeSelf());
}

TEST_F(DOLocalMoveTweenTest, ScaleAndFadeRunToZero) {
    DOLocalMoveTween* scale = Part(TweenType::Scale, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    DOLocalMoveTween* fade = Part(TweenType::Fade, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    // Added after the part's first frame, so the fade has to find its images when the move starts
    // and can't rely on a list made at startup.
    auto* image = fade->gameObject()->AddComponent<engine::Image>();
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(fade->transform());
    auto* childImage = child->AddComponent<engine::Image>();
    // A start that differs from the parent's shows that each image is scaled from its own alpha,
    // since a shared value would make the two equal.
    childImage->color.a = 0.5f;
    ASSERT_TRUE(scale->DoReverseMove({}, false));
    ASSERT_TRUE(fade->DoReverseMove({}, false));
    Frames(10, 0.025f);
    EXPECT_NEAR(childImage->color.a, 0.5f * image->color.a, 1e-5f);  // both fade from their own alpha
    Frames(11, 0.025f);
    EXPECT_EQ(scale->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(childImage->color.a, 0.0f);
    EXPECT_TRUE(scale->gameObject()->activeSelf());  // not asked to hide
}

TEST_F(DOLocalMoveTweenTest, RefusesBeforeItsFirstFrameWithoutARectangleOrWhenInactive) {
    int called = 0;
    auto callback = [&] { ++called; };

    // No frame has run for this object, so the refusal comes from timing alone: it does have a
    // rectangle.
    GameObject* early = GameObject::Create("Early");
    engine::RectTransform::Of(early);
    EXPECT_FALSE(early->AddComponent<DOLocalMoveTween>()->DoReverseMove(callback, false));

    auto* bare = GameObject::Create("Bare")->AddComponent<DOLocalMoveTween>();
    DOLocalMoveTween* hidden = Part(TweenType::Left, {0, 0.5f}, {0.5f, 0.5f}, {100, 100});
    hidden->gameObject()->SetActive(false);
    // Gives the bare object its first frame, leaving the missing rectangle as its reason to
    // refuse. The hidden part had its first frame inside Part.
    Frames(1);
    EXPECT_FALSE(bare->DoReverseMove(callback, false));
    EXPECT_FALSE(hidden->DoReverseMove(callback, false));
    // 1.5 s is three times the length of a move. A refused call must drop its callback, not keep
    // it for later.
    Frames(30, 0.05f);
    EXPECT_EQ(called, 0);
}

TEST_F(DOLocalMoveTweenTest, ANewReverseMoveCompletesTheRunningOne) {
    DOLocalMoveTween* tween = Part(TweenType::Top, {0.5f, 1}, {0.5f, 0.5f}, {100, 100});
    int first = 0;
    int second = 0;
    ASSERT_TRUE(tween->DoReverseMove([&] { ++first; }, false));
    // Two frames are far short of the 0.5 s move, so the first one is still running when the
    // second is requested.
    Frames(2);
    ASSERT_TRUE(tween->DoReverseMove([&] { ++second; }, false));
    // No frame has passed since the second call, so the first move was completed inside it: its
    // callback has run and the part already stands at the off-screen point.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(tween->GetComponent<engine::RectTransform>()->anchoredPosition, tween->OffScreenPos());
    // Long enough for the second move to finish. It has no distance left to cover but still calls
    // back, and the first callback isn't repeated.
    Frames(40);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
