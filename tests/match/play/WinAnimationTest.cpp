#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/play/LevelManager.h"
#include "match/play/WinAnimation.h"
#include "tests/match/play/EndFixture.h"

namespace {

using game::GameState;

class WinAnimationTest : public test::EndSceneTest {
protected:
    void SetUp() override {
        EndSceneTest::SetUp();
        game::WinAnimation::Register();
        // The overlay the content ships, in place of the fixture's bare one.
        Prefab("UI/UIWinAnim",
               test::ReadFile(test::ContentDir() / "Resources/Modules/Match/Prefabs/UI/UIWinAnim.prefab"));
    }
};

// The shipped overlay ends itself at its clip's end: the win sequence goes on
// from PreWinAnimations and the overlay is gone.
TEST_F(WinAnimationTest, TheShippedOverlayEndsTheWinAnimationAtItsClipsEnd) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 3;
    lm->CheckWinLose("AI");
    ASSERT_EQ(lm->GameStatus(), GameState::PreWinAnimations);
    ASSERT_TRUE(lm->playWinAnim);
    auto* overlay = engine::FindObjectOfType<game::WinAnimation>();
    ASSERT_NE(overlay, nullptr);
    const engine::Ref<engine::GameObject> shown(overlay->gameObject());
    Frames(60);
    EXPECT_TRUE(lm->playWinAnim) << "the clip runs 1.5 s";
    Frames(40);
    EXPECT_FALSE(lm->playWinAnim);
    EXPECT_TRUE(log.Contains("winanim play over"));
    EXPECT_EQ(shown.Get(), nullptr) << "the overlay is destroyed";
    EXPECT_NE(lm->GameStatus(), GameState::PreWinAnimations);
}

// Without a level controller the end only removes the overlay.
TEST_F(WinAnimationTest, AnOverlayWithoutAControllerOnlyGoes) {
    engine::GameObject* go = engine::GameObject::Create("UIWinAnim");
    auto* anim = go->AddComponent<game::WinAnimation>();
    const engine::Ref<engine::GameObject> ref(go);
    engine::DestroyImmediate(lm->gameObject());
    anim->OnAnimComplete();
    Frames(1);
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
