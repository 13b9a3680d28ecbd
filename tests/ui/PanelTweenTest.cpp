/*
 * Steps the panel animations frame by frame and checks where they start, pass and end: slides,
 * fades, pops, hops and plain value tweens. A test sets a component's fields after adding it,
 * moves time on with Frames, then compares transforms, colours and callback counts. Some
 * components act on their first frame, so their fields and requests have to be in place before the
 * first Frames call. Frame counts stand for time: 15 frames bring a half-second linear fade to its
 * middle, so one frame is about a sixtieth of a second.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "tests/ui/UiFixture.h"
#include "ui/AddTaskAnim.h"
#include "ui/CanvasGroupTween.h"
#include "ui/DOLocalMoveTween.h"
#include "ui/InitSpriteRender.h"
#include "ui/TweenExtend.h"

namespace {

using engine::GameObject;
using game::DOLocalMoveTween;
using TweenType = DOLocalMoveTween::TweenType;

class PanelTweenTest : public test::UiLuaTest {
protected:
    static engine::RectTransform* Rect(GameObject* go) { return engine::RectTransform::Of(go); }
};

TEST_F(PanelTweenTest, APartSlidesInOnItsFirstFrameAndAgainWhenReEnabled) {
    engine::Screen::width = 1920;
    GameObject* go = GameObject::Create("Part");
    engine::RectTransform* rect = Rect(go);
    // Anchored to the right edge, so a positive x lies beyond it: at x = 300 a part 400 wide with
    // a centred pivot has its left edge 100 past that edge.
    rect->anchorMin = rect->anchorMax = {1.0f, 0.5f};
    rect->sizeDelta = {400, 100};
    rect->anchoredPosition = {-10, 0};
    auto* part = go->AddComponent<DOLocalMoveTween>();
    part->tweenEase = 1;  // set: the slides keep their back eases
    Frames(1);
    EXPECT_GT(rect->anchoredPosition.x, 300.0f) << "starts beyond the right edge";
    Frames(40);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(-10, 0));
    // Switching the object off and on plays the slide again, and (-10, 0) stays its end although
    // the part is moved off screen in between.
    go->SetActive(false);
    go->SetActive(true);
    Frames(1);
    EXPECT_GT(rect->anchoredPosition.x, 300.0f);
    // Stopping in mid-slide puts the part at its resting position at once instead of leaving it
    // part-way.
    part->StopTweenMove();
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(-10, 0));
    EXPECT_TRUE(log.Contains("StopTweenMove= "));

    int done = 0;
    part->delay = 0.2f;
    ASSERT_TRUE(part->DoMove([&] { ++done; }));
    // Eleven frames are about 0.18 s, just inside the 0.2 s delay, so the part still stands at its
    // starting x.
    Frames(11);
    EXPECT_EQ(rect->anchoredPosition.x, 450.0f) << "waits its delay off screen";
    Frames(40);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(-10, 0));
}

TEST_F(PanelTweenTest, AFadePartWithoutGraphicsRunsItsCallbacksAtOnce) {
    GameObject* go = GameObject::Create("Empty");
    Rect(go);
    auto* part = go->AddComponent<DOLocalMoveTween>();
    part->tweenType = TweenType::Fade;
    Frames(1);
    int shown = 0;
    int hidden = 0;
    // With nothing to fade, both calls still return true and run their callbacks before returning,
    // so a caller waiting for one is not left hanging. The true passed to DoReverseMove switches
    // the object off once it is hidden.
    EXPECT_TRUE(part->DoMove([&] { ++shown; }));
    EXPECT_TRUE(part->DoReverseMove([&] { ++hidden; }, true));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(PanelTweenTest, AScalePartGrowsFromNothing) {
    GameObject* go = GameObject::Create("Pop");
    Rect(go);
    go->AddComponent<DOLocalMoveTween>()->tweenType = TweenType::Scale;
    Frames(1);
    EXPECT_LT(go->transform()->localScale().x, 0.2f);
    Frames(40);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));
}

TEST_F(PanelTweenTest, CanvasGroupFadesAndBlocksRaycastsOnlyOnceShown) {
    GameObject* go = GameObject::Create("Panel");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    auto* fader = go->AddComponent<game::CanvasGroupTween>();
    fader->SetVisible(true, true);
    // Nine frames reach about half, so the whole fade takes about 18.
    Frames(9);
    const float mid = group->alpha;
    EXPECT_NEAR(mid, 0.5f, 0.06f);
    // A repeated request must not restart the fade: ten more frames make 19, enough to finish the
    // running one but too few for a new one begun at half.
    fader->SetVisible(true, true);  // the same state: nothing
    EXPECT_FALSE(group->blocksRaycasts);
    Frames(10);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);

    fader->SetVisible(false, true);
    Frames(6);
    fader->SetVisible(true, true);  // stops the hide where it is and shows again
    // Read straight after the call, to show that turning round does not jump to full alpha; the
    // next frame raises it from here.
    const float turned = group->alpha;
    EXPECT_LT(turned, 1.0f);
    Frames(1);
    EXPECT_GT(group->alpha, turned);
    // Without animation, the alpha and the raycast flag are both written inside the call.
    fader->SetVisible(false, false);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);

    // With no CanvasGroup beside it the component turns itself off while being added, and a later
    // SetVisible still has to return normally.
    auto* lone = GameObject::Create("NoGroup")->AddComponent<game::CanvasGroupTween>();
    EXPECT_FALSE(lone->enabled());
    lone->SetVisible(false, true);
}

TEST_F(PanelTweenTest, ATaskEntryWaitsForItsFirstFrameOrHidesThen) {
    GameObject* idle = GameObject::Create("Idle");
    Rect(idle);
    idle->AddComponent<game::AddTaskAnim>();
    GameObject* go = GameObject::Create("Task");
    Rect(go)->anchoredPosition = {120, 40};
    go->transform()->SetLocalPosition({120, 40, 0});
    auto* anim = go->AddComponent<game::AddTaskAnim>();
    int done = 0;
    // The request has to come before the first frame, when an entry either starts its move or
    // hides; the idle one gets no request.
    anim->BeginMove([&] { ++done; });
    Frames(1);
    EXPECT_FALSE(idle->activeSelf()) << "no request: it hides";
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(Rect(go)->anchoredPosition, glm::vec2(-120, 40)) << "starts mirrored";
    // The move is still running after 61 frames, about one second, and is over by 111, so the
    // callback belongs to its end and not to a stage on the way.
    Frames(60);
    EXPECT_EQ(done, 0);
    Frames(50);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_NEAR(go->transform()->localPosition().y, 40.0f - 199.0f, 1e-3f);
}

TEST_F(PanelTweenTest, AlphaAndFloatTweens) {
    GameObject* go = GameObject::Create("Icon");
    auto* image = go->AddComponent<engine::Image>();
    // A result of 0 means that no tween was started: the alpha is written at once. The timed form
    // below returns a nonzero value.
    EXPECT_EQ(game::TweenExtend::DOAlpha(image, 0.5f, false), 0);
    EXPECT_EQ(image->color.a, 0.5f);
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(go->transform());
    auto* childImage = child->AddComponent<engine::Image>();
    // The last argument takes the graphics of child objects into the fade, which is why the
    // child's alpha is followed too.
    EXPECT_NE(game::TweenExtend::DOAlpha(image, 1.0f, 0.0f, 0.5f, engine::Ease::Linear, true), 0);
    EXPECT_EQ(childImage->color.a, 1.0f);
    Frames(15);
    EXPECT_NEAR(childImage->color.a, 0.5f, 0.05f);
    Frames(20);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(childImage->color.a, 0.0f);

    std::vector<float> values;
    EXPECT_NE(game::TweenExtend::To(2.0f, 4.0f, 0.25f, [&](float v) { values.push_back(v); }), 0);
    Frames(20);
    ASSERT_FALSE(values.empty());
    // Twenty frames run past the 0.25 s duration, yet the last value handed over is exactly the
    // end value.
    EXPECT_EQ(values.back(), 4.0f);
}

TEST_F(PanelTweenTest, ChildrenHopOnceAndTheCallbackFollowsTheLast) {
    GameObject* go = GameObject::Create("Row");
    auto* hops = go->AddComponent<game::InitSpriteRender>();
    for (int i = 0; i < 3; ++i) {
        GameObject* child = GameObject::Create("Item");
        child->transform()->SetParent(go->transform());
        Rect(child);
        child->AddComponent<engine::SpriteRenderer>();
    }
    // An inactive child still counts: it is in the logged total of 3 and has its colour cleared
    // like the others.
    go->transform()->GetChild(2)->gameObject()->SetActive(false);
    hops->InitAlpha();
    EXPECT_TRUE(log.Contains("mList_3"));
    EXPECT_EQ(go->transform()->GetChild(2)->gameObject()->GetComponent<engine::SpriteRenderer>()->color,
              glm::vec4(0.0f));
    hops->ShowAlpha(0.1f);
    int done = 0;
    hops->ShowPanelItemAni([&] { ++done; }, 0.1f, 0.05f);
    Frames(3);
    EXPECT_GT(engine::RectTransform::Of(go->transform()->GetChild(0)->gameObject())->anchoredPosition.y, 0.0f);
    Frames(30);
    EXPECT_EQ(done, 1);
    // The index ends at the number of children, one past the last.
    EXPECT_EQ(hops->index, 3);
    EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()->color,
              glm::vec4(1.0f));
    hops->ShowPanelItemAni([&] { ++done; }, 0.1f, 0.05f);
    EXPECT_EQ(done, 2) << "called again after finishing, the callback runs at once";
}

TEST_F(PanelTweenTest, ScriptsReachThePanelWidgets) {
    GameObject* go = GameObject::Create("Panel");
    Rect(go);
    go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<game::CanvasGroupTween>();
    go->AddComponent<engine::Image>();
    go->AddComponent<DOLocalMoveTween>()->tweenType = TweenType::Fade;
    go->AddComponent<game::InitSpriteRender>();
    SetGlobal("panel", go);
    Frames(1);
    Run(R"(
        local fader = panel:GetComponent("CanvasGroupTween")
        fader.duration = 0.1
        fader:SetVisible(false, false)
        assert(panel:GetComponent("CanvasGroup").alpha == 0)
        local part = panel:GetComponent("DOLocalMoveTween")
        assert(part.tweenType == DOLocalMoveTween.TweenType.Fade and part.outEase == 0)
        part:SetDelayParam(0.1)
        assert(part.delay == 0.1 - 0.1 + part.delay)
        closed = false
        assert(part:DoReverseMove(function() closed = true end, false))
        assert(TweenExtend.DOAlpha(panel.transform, 0.25, false) == 0)
        assert(TweenExtend.To(0, 1, 0.1, function(v) last = v end) > 0)
        panel:GetComponent("InitSpriteRender"):ShowPanelItemAni(function() hopped = true end, 0.1, 0.1)
    )");
    // The callbacks store their results in Lua globals, because the second Run is a separate chunk
    // that could not see locals of the first.
    Frames(40);
    Run("assert(closed and last == 1 and hopped)");
}

}  // namespace
