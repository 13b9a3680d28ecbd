/*
 * Tests how action and idle requests become animator parameters, and how the controller follows
 * the state machine from frame to frame. An action code is written at once, seen by the animator
 * on the next frame, and replaced by a fallback value the frame after, so the exact frame counts
 * are part of the contract. The animator tests run on the sample avatar, while the variant
 * rounding is checked on its own.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "avatar/RoleCtrl.h"
#include "engine/Animator.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using game::RoleCtrl;

TEST(RoleCtrlIdle, VariantsRoundSinglePrecisionProductsHalvesToEven) {
    // Fractions are scaled by ten, while 3 and 12 stay as they are; huge values clamp to the
    // 16-bit range. The product has to be a float: 0.35f lies slightly below 0.35, and its float
    // product rounds to exactly 3.5, giving 4, where a double product would give 3. Likewise 0.05f
    // gives exactly 0.5, which goes to the even 0.
    const struct {
        float type;
        int idle;
    } cases[] = {{0.25f, 2},  {0.35f, 4}, {0.45f, 4},  {0.05f, 0},    {0.3f, 3},      {3.0f, 3},
                 {12.0f, 12}, {0.0f, 0},  {-0.3f, -3}, {1e9f, 32767}, {-1e9f, -32768}};
    for (const auto& c : cases) EXPECT_EQ(RoleCtrl::IdleVariantOf(c.type), c.idle) << c.type;
    // NaN has no ordering, so range checks alone can't be relied on to catch it; the expected
    // variant is 0.
    EXPECT_EQ(RoleCtrl::IdleVariantOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

// The sample avatar's animator (content/Resources/Avatar/Role.prefab).
class RoleCtrlTest : public test::AvatarTest {
protected:
    void SetUp() override {
        AvatarTest::SetUp();
        role = SpawnRole();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers unchecked.
        ASSERT_NE(role, nullptr);
        ctrl = role->GetComponent<RoleCtrl>();
        anim = role->GetComponent<engine::Animator>();
        ASSERT_TRUE(ctrl && anim);
        Frames(1);
    }
    int AniKind() const { return anim->GetInteger("aniKind"); }
    std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }

    engine::GameObject* role = nullptr;
    RoleCtrl* ctrl = nullptr;
    engine::Animator* anim = nullptr;
};

TEST_F(RoleCtrlTest, InitBindsTheAnimatorAndReadsClipLengthsByClipName) {
    EXPECT_EQ(ctrl->_anim.Get(), anim);
    EXPECT_FLOAT_EQ(ctrl->GetAnimTime("Wave"), 1.2f);
    EXPECT_FLOAT_EQ(ctrl->GetAnimTime("Dance"), 1.5f);
    EXPECT_FLOAT_EQ(ctrl->GetAnimTime("wave"), 0.0f) << "a state name is not a clip name";
    EXPECT_FLOAT_EQ(ctrl->GetAnimTime(""), 0.0f);
    EXPECT_TRUE(ctrl->AnimEnable());
    ctrl->SetAnimEnable(false);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(RoleCtrlTest, ALoopingActionHoldsItsCodeForOneFrameThenTheLoopValue) {
    // The code 5 must survive one frame so that the animator can take the transition. The frame
    // after that it becomes -2, which keeps "dance" looping without triggering it again.
    ASSERT_TRUE(ctrl->SetInteger("dance", 5, true));
    EXPECT_EQ(AniKind(), 5);
    Frames(1);
    EXPECT_EQ(AniKind(), 5);
    EXPECT_EQ(State(), "dance");
    Frames(1);
    EXPECT_EQ(AniKind(), -2);
    Frames(30);
    EXPECT_EQ(AniKind(), -2);
    EXPECT_EQ(State(), "dance");
    EXPECT_FALSE(ctrl->SetInteger("dance", 5, true)) << "already playing";
    EXPECT_TRUE(anim->GetBool("HasExitTime"));
}

TEST_F(RoleCtrlTest, AOneShotActionFallsBackToTheSwitchThenIdleAndStopsWatching) {
    ASSERT_TRUE(ctrl->SetInteger("wave", 3));
    EXPECT_EQ(ctrl->_animName, "wave");
    Frames(1);  // the animator enters "wave"
    EXPECT_EQ(State(), "wave");
    Frames(1);  // the watch sees the change
    EXPECT_EQ(AniKind(), -1);
    // This must outlast the clip. Along the way aniKind goes from 3 to -1 and then to 0, and the
    // empty name shows that the watch has ended.
    Frames(80);  // the clip ends, back to idle
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(AniKind(), 0);
    EXPECT_TRUE(ctrl->is_Loop);
    EXPECT_TRUE(ctrl->_animName.empty());
}

TEST_F(RoleCtrlTest, SetAnimChoosesAnActionOrAnIdleVariant) {
    // The number chooses the branch: 0.3 becomes idle variant 3 with aniKind at -1, while 3.0
    // together with a name is taken as action code 3.
    ctrl->SetAnim("", 0.3f);
    EXPECT_EQ(anim->GetInteger("idleType"), 3);
    EXPECT_EQ(AniKind(), -1);
    ctrl->SetAnim("wave", 3.0f);
    EXPECT_EQ(AniKind(), 3);
    EXPECT_EQ(ctrl->_animName, "wave");

    // With bCom the state is played at its end and the exit time is off.
    ctrl->SetAnim("idle2", 0.2f, true);
    EXPECT_EQ(anim->GetInteger("idleType"), 2);
    EXPECT_FALSE(anim->GetBool("HasExitTime"));
    EXPECT_EQ(State(), "idle2");
    EXPECT_GE(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(RoleCtrlTest, TheSameIdleVariantInAnIdleStateWritesNothing) {
    ctrl->SetIdleType(3.0f);
    EXPECT_EQ(AniKind(), -1);
    // 77 is a marker that the controller doesn't write here, so finding it intact proves the
    // repeated call returned early; a write would have put -1 back.
    anim->SetInteger("aniKind", 77);
    ctrl->SetIdleType(3.0f);
    EXPECT_EQ(AniKind(), 77) << "second call: nothing written";
    ctrl->SetIdleType(0.2f);
    EXPECT_EQ(AniKind(), -1);
}

TEST_F(RoleCtrlTest, BagResultAndTriggers) {
    ctrl->SetHangBag(true);
    // The bool lasts for as long as the bag is worn, while the trigger starts the change of state.
    EXPECT_TRUE(anim->GetBool("bag"));
    EXPECT_TRUE(anim->IsTriggerSet("hangbag"));
    Frames(1);
    EXPECT_EQ(State(), "bag");
    ctrl->SetHangBag(false);
    EXPECT_FALSE(anim->GetBool("bag"));
    ctrl->PlayResultAnim();
    EXPECT_EQ(anim->GetInteger("idleType"), 4);
    Frames(1);
    EXPECT_EQ(State(), "result");
    ctrl->SetHasExitTime(false);
    EXPECT_FALSE(anim->GetBool("HasExitTime"));
    EXPECT_FALSE(ctrl->is_hasExitTime);
}

TEST_F(RoleCtrlTest, WithoutAnAnimatorTheControllerSwitchesItselfOff) {
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    auto* c = bare->AddComponent<RoleCtrl>();
    // The missing animator is noticed within this frame. The calls after it must still be harmless
    // on the switched-off controller, leaving curValue at 0.
    Frames(1);
    EXPECT_FALSE(c->enabled());
    c->SetIdleType(0.3f);
    c->SetHangBag(true);
    c->SetInter(5, false);
    EXPECT_EQ(c->curValue, 0);
    EXPECT_FALSE(c->IsPlayAnim("idle"));
    EXPECT_TRUE(c->SetInteger("x", 2)) << "no state is playing";
}

}  // namespace
