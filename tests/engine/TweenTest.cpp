#include "engine/Tween.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Tween;

class TweenTest : public test::EngineTest {};

TEST_F(TweenTest, ScaleReachesItsEndAndCompletes) {
    auto* go = engine::GameObject::Create("t");
    const int id = Tween::DOScale(go->transform(), glm::vec3(2.0f), 0.1f, engine::Ease::Linear);
    ASSERT_NE(id, 0);
    Frames(1, 0.05f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(Tween::IsTweening(go->transform()));
    Frames(1, 0.05f);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(Tween::PlayingCount(), 0);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    int completed = 0;
    engine::TweenDef def;
    def.target = a->transform();
    def.duration = 1.0f;
    def.apply = [](float) {};
    def.onComplete = [&completed] { ++completed; };
    Tween::Start(def);
    Tween::DOScale(a->transform(), glm::vec3(3.0f), 1.0f);
    Tween::DOScale(b->transform(), glm::vec3(3.0f), 1.0f);
    EXPECT_EQ(Tween::Kill(a->transform()), 2);
    Frames(70);
    EXPECT_EQ(a->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(3.0f));
    EXPECT_EQ(completed, 0);

    const int id = Tween::Start(def);
    EXPECT_TRUE(Tween::Kill(id, true));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::Kill(id));
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweenAndCallbacksMayStartTweens) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    Tween::DOScale(a->transform(), glm::vec3(3.0f), 1.0f);
    engine::Destroy(a);
    engine::TweenDef chain;
    chain.target = b->transform();
    chain.duration = 0.0f;
    chain.apply = [](float) {};
    chain.onComplete = [b] { Tween::DOScale(b->transform(), glm::vec3(0.0f), 0.0f); };
    Tween::Start(chain);
    Frames(2);
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(Tween::PlayingCount(), 0);
    EXPECT_EQ(Tween::Start(engine::TweenDef{}), 0);
}

TEST_F(TweenTest, ModuleStartsOverAfterAPlayerReset) {
    auto* go = engine::GameObject::Create("a");
    Tween::DOScale(go->transform(), glm::vec3(2.0f), 1.0f);
    engine::Player::Reset();
    auto* fresh = engine::GameObject::Create("b");
    Tween::DOScale(fresh->transform(), glm::vec3(2.0f), 0.1f);
    Frames(10, 0.02f);
    EXPECT_EQ(fresh->transform()->localScale(), glm::vec3(2.0f));
}

}  // namespace
