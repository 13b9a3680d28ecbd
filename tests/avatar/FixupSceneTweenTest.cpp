/*
 * Follows furniture being shown and hidden with a small rise and a fade, the effect spawned beside
 * it, and a separate move that can run with that effect. A tween found or created for the object
 * remembers its resting place, plays its timeline over frames and calls back at the end. Tests
 * step a fixed number of frames and check position, alpha, active state and callback count just
 * before and just after a change is due. An immediate change skips the timeline and its callback.
 */
#include <vector>

#include <gtest/gtest.h>

#include "avatar/FixupEffect.h"
#include "avatar/FixupSceneTween.h"
#include "engine/LayerMask.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::GameObject;
using game::DoTransformMove;
using game::FixupEffect;
using game::FixupSceneTween;

// Frames of 1/64 s: every time on the timelines falls on a frame exactly.
constexpr float kDt = 1.0f / 64.0f;

// Sets up a sofa with a resting place away from the origin, so that returning to rest can't be
// confused with being reset to zero. The counter records how often a callback has run.
class FixupTest : public test::AvatarTest {
protected:
    void SetUp() override {
        AvatarTest::SetUp();
        sofa = GameObject::Create("sofa");
        sofa->transform()->SetLocalPosition({1.0f, 0.0f, 2.0f});
        sofa->transform()->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        engine::Material* cloth = NewMaterial("SofaCloth", "Shader/Lit");
        cloth->SetColor("_BaseColor", {0.5f, 0.4f, 0.3f, 1.0f});
        renderer = sofa->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(0, cloth);
    }
    // Asks the renderer for its current material each time instead of keeping the one from SetUp,
    // as the drawn material may be the renderer's own instance.
    float Alpha() { return renderer->material()->GetColor("_BaseColor").a; }
    glm::vec3 Pos() const { return sofa->transform()->localPosition(); }
    static void Step(int frames) { Frames(frames, kDt); }

    GameObject* sofa = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    int called = 0;
};

TEST_F(FixupTest, AnAnimatedHideWaitsRisesFadesAndEndsAtRest) {
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    ASSERT_NE(tween, nullptr);
    // The timeline takes 64 frames: a wait up to frame 32, then a rise to y = 0.3, with the fade
    // joining at frame 52. At the end the object is switched off and put back at y = 0, so the
    // height does not build up over repeated hides.
    tween->SetNodeActive(false, true, [this] { ++called; });
    Step(32);  // 0.5 s: nothing has moved
    EXPECT_EQ(Pos(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Step(19);  // 0.796875 s: risen part of the way, not yet fading
    EXPECT_GT(Pos().y, 0.2f);
    EXPECT_LT(Pos().y, 0.3f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Step(1);  // 0.8125 s: the fade has begun
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_GT(Alpha(), 0.5f);
    Step(11);  // 0.984375 s
    EXPECT_TRUE(sofa->activeSelf());
    EXPECT_NEAR(Pos().y, 0.3f, 1e-3);
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_EQ(called, 0);
    Step(1);  // 1.0 s
    EXPECT_FALSE(sofa->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Pos(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_NEAR(sofa->transform()->localEulerAngles().y, 30.0f, 1e-3);
    EXPECT_EQ(called, 1);
    // Another full second shows that the callback runs once and is not repeated.
    Step(64);
    EXPECT_EQ(called, 1);
}

TEST_F(FixupTest, AnAnimatedShowRisesBackIntoPlaceAtFullAlpha) {
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    // Hides the sofa first, which leaves its alpha at 0; the show must bring it back to full at
    // once instead of fading in.
    tween->SetNodeActive(false, true, {});
    Step(64);
    ASSERT_FALSE(sofa->activeSelf());
    tween->SetNodeActive(true, true, [this] { ++called; });
    EXPECT_TRUE(sofa->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_NEAR(Pos().y, 0.3f, 1e-6);
    // 32 of these frames are the wait, so 16 of the 32 moving frames have passed: half of 0.3 is
    // 0.15.
    Step(48);  // half-way through the linear move
    EXPECT_NEAR(Pos().y, 0.15f, 1e-5);
    Step(16);
    EXPECT_EQ(Pos(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(called, 1);
}

TEST_F(FixupTest, WaitingKindsOnlyWaitAndImmediateChangesNeverCallBack) {
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    for (auto kind : {FixupSceneTween::TweenType::Dis, FixupSceneTween::TweenType::Delay}) {
        SCOPED_TRACE(static_cast<int>(kind));
        called = 0;
        tween->tweenType = kind;
        tween->OnShow([this] { ++called; });
        // Both kinds call back on frame 32, at 0.5 s; stopping one frame short pins down the exact
        // moment.
        Step(31);
        EXPECT_EQ(called, 0);
        Step(1);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(Pos(), glm::vec3(1.0f, 0.0f, 2.0f));
    }
    called = 0;
    tween->SetNodeActive(false, false, [this] { ++called; });
    EXPECT_FALSE(sofa->activeSelf());
    tween->SetNodeActive(true, false, [this] { ++called; });
    EXPECT_TRUE(sofa->activeSelf());
    // With IsAnim off, asking for an animation still gives an immediate change, without a
    // callback.
    tween->IsAnim = false;
    tween->SetNodeActive(false, true, [this] { ++called; });
    EXPECT_FALSE(sofa->activeSelf());
    // 1.25 s is longer than the whole 1 s timeline, so a callback still pending would have come by
    // now.
    Step(80);
    EXPECT_EQ(called, 0);
}

TEST_F(FixupTest, AnImmediateShowStopsARunningHide) {
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    tween->SetNodeActive(false, true, [this] { ++called; });
    // At 0.875 s the fade has begun. The 32 frames after the show go past the point where the hide
    // would have ended, so a timeline left running would switch the sofa off and call back.
    Step(56);  // fading
    tween->SetNodeActive(true, false, {});
    Step(32);
    EXPECT_TRUE(sofa->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(called, 0);
}

TEST_F(FixupTest, TheRestingPlaceIsTakenOnce) {
    EXPECT_EQ(FixupSceneTween::GetFixupSceneTween(nullptr), nullptr);
    FixupSceneTween* first = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    // Moves the sofa between two lookups. The second must return the same component with the first
    // position; otherwise a lookup during a move would store a wrong resting place.
    sofa->transform()->SetLocalPosition({5.0f, 5.0f, 5.0f});
    FixupSceneTween* again = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->initPos, glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(again->renderers().size(), 1u);
}

TEST_F(FixupTest, AnObjectWithoutRenderersStillMovesAndCallsBack) {
    GameObject* bare = GameObject::Create("bare");
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(bare->transform());
    // With no material to read a colour from, the tween starts from white.
    EXPECT_EQ(tween->beginColor, glm::vec4(1.0f));
    tween->OnHide([this] { ++called; });
    Step(48);
    EXPECT_GT(bare->transform()->localPosition().y, 0.0f);
    Step(16);
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_EQ(called, 1);
}

TEST_F(FixupTest, PlayPosAndPlayAlphaEndHiddenAtRestWithTheirCallback) {
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    EXPECT_NE(tween->OnPlayPos({0.0f, 0.0f, 1.0f}, 1.0f, 0.0f, [this] { ++called; }), 0);
    Step(19);
    // After 19 frames only the position has changed; the run ends at frame 64, one second in.
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_GT(Pos().z, 2.0f);
    Step(45);
    EXPECT_FALSE(sofa->activeSelf());
    EXPECT_EQ(Pos(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(called, 1);

    // The first run left the sofa switched off, so it is switched on again before the fade.
    sofa->SetActive(true);
    tween->SetRenderAlpha(0.8f);
    // The tween's stored colour is changed together with the material, so both agree on 0.8 as the
    // start of the fade.
    tween->beginColor.a = 0.8f;
    EXPECT_NE(tween->OnPlayAlpha(0.5f, 0.5f, [this] { ++called; }), 0);
    Step(16);
    EXPECT_LT(Alpha(), 0.8f);
    EXPECT_GT(Alpha(), 0.0f);
    Step(16);
    EXPECT_FALSE(sofa->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(called, 2);
}

TEST_F(FixupTest, AnEffectIsSpawnedAfterItsDelayAndRemovedAfterItsTime) {
    auto* effect = sofa->AddComponent<FixupEffect>();
    effect->Play();
    // The spawn falls between 0.09375 s and 0.109375 s. The removal comes 64 frames after the
    // frame that spawned the effect, which is one second.
    Step(6);  // 0.09375 s
    EXPECT_EQ(effect->effect(), nullptr);
    Step(1);  // 0.109375 s
    engine::GameObject* spawned = effect->effect();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform()->parent(), sofa->transform());
    EXPECT_EQ(spawned->layer, engine::LayerMask::NameToLayer("Scene"));
    // The Ref turns false when the effect is destroyed, which makes the removal testable without
    // touching a dead pointer.
    const engine::Ref<GameObject> held(spawned);
    Step(63);  // 1.09375 s
    EXPECT_TRUE(held);
    Step(1);  // 1.109375 s
    EXPECT_FALSE(held);
    EXPECT_FALSE(effect->IsRunning());
}

TEST_F(FixupTest, ASecondPlayRemovesTheFirstEffect) {
    auto* effect = sofa->AddComponent<FixupEffect>();
    effect->Play();
    Step(10);
    const engine::Ref<GameObject> first(effect->effect());
    ASSERT_TRUE(first);
    effect->Play();
    // Removing the old effect shows after one frame, well before the second run's own delay has
    // passed.
    Step(1);
    EXPECT_FALSE(first);
    Step(10);
    const engine::Ref<GameObject> second(effect->effect());
    EXPECT_TRUE(second);
    Step(64);  // the second run's own end
    EXPECT_FALSE(second);
}

TEST_F(FixupTest, TheAttachedMoveRunsWithTheEffectAndAnEmptyPathPlaysNothing) {
    GameObject* lamp = GameObject::Create("lamp");
    lamp->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto* move = lamp->AddComponent<DoTransformMove>();
    move->to = {0.0f, 3.0f, 0.0f};
    auto* effect = lamp->AddComponent<FixupEffect>();
    effect->domove = move;

    // Without a path neither the effect nor the attached move starts.
    effect->EffectPath.clear();
    effect->Play();
    EXPECT_FALSE(move->IsPlaying());
    EXPECT_FALSE(effect->IsRunning());

    effect->EffectPath = "Effects/fx/fx_jiujiaju";
    // Placed far off on purpose: Play must take the lamp back to the start at y = 1 remembered
    // earlier, not start from 9.
    lamp->transform()->SetLocalPosition({0.0f, 9.0f, 0.0f});
    effect->Play();
    EXPECT_EQ(lamp->transform()->localPosition(), glm::vec3(0.0f, 1.0f, 0.0f));  // back at its start
    // The attached move waits for the effect's delay as well, so after six frames the lamp has not
    // left its start.
    Step(6);
    EXPECT_EQ(lamp->transform()->localPosition().y, 1.0f);
    Step(32);
    const float midway = lamp->transform()->localPosition().y;
    EXPECT_GT(midway, 1.0f);
    effect->Clear();  // the move stops where it is
    Step(10);
    EXPECT_EQ(lamp->transform()->localPosition().y, midway);
    EXPECT_FALSE(move->IsPlaying());

    // The move also works alone, without the effect, and runs to its target.
    move->Play();
    Step(80);
    EXPECT_NEAR(lamp->transform()->localPosition().y, 3.0f, 1e-5);
    EXPECT_FALSE(move->IsPlaying());
}

TEST_F(FixupTest, ShowingAnObjectPlaysItsEffects) {
    GameObject* spark = GameObject::Create("spark");
    spark->transform()->SetParent(sofa->transform(), false);
    // The effect sits on a child and is added before the tween is looked up, so that the tween can
    // find it among its effects.
    auto* effect = spark->AddComponent<FixupEffect>();
    FixupSceneTween* tween = FixupSceneTween::GetFixupSceneTween(sofa->transform());
    ASSERT_EQ(tween->effects().size(), 1u);
    tween->SetNodeActive(true, true, {});
    EXPECT_TRUE(effect->IsRunning());
    // Cleared first, so the check below shows that hiding does not start the effects.
    effect->Clear();
    tween->SetNodeActive(false, false, {});
    EXPECT_FALSE(effect->IsRunning());
}

}  // namespace
