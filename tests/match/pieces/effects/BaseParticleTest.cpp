/*
 * Tests particle effects on objects built by hand, without a board: how long an effect lives, when
 * it calls back and switches itself off, and how its variants pick a colour. Effect() makes an
 * inactive root with child systems, Start() adds the component and activates it, and the tests
 * then read particleSystems, which is filled by that time. Frames advance at about 60 a second, so
 * the lifetimes below can be counted in frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/pieces/effects/BaseParticle.h"
#include "match/pieces/effects/MultiBase.h"
#include "match/pieces/effects/ParticleTexCtrl.h"
#include "match/pieces/effects/SimpleItemPSCtrl.h"
#include "match/pieces/effects/SplashParticles.h"
#include "match/pieces/effects/ToyCarPSCtrl.h"
#include "tests/support/EngineFixture.h"

namespace {

class BaseParticleTest : public test::EngineTest {
protected:
    struct System {
        float duration;
        float startLifetime;
        bool loop;
    };
    /// An inactive object with one child system per entry; activate it after adding the effect.
    static engine::GameObject* Effect(const std::vector<System>& systems) {
        engine::GameObject* root = engine::GameObject::Create("fx");
        root->SetActive(false);
        for (const System& s : systems) {
            engine::GameObject* child = engine::GameObject::Create("ps");
            child->transform()->SetParent(root->transform(), false);
            auto* ps = child->AddComponent<engine::ParticleSystem>();
            ps->duration = s.duration;
            ps->startLifetime = s.startLifetime;
            ps->loop = s.loop;
            // Off, so a system found playing was started by the effect under test and not by its
            // own activation.
            ps->playOnAwake = false;
        }
        return root;
    }
    template <class T>
    static T* Start(engine::GameObject* root) {
        T* effect = root->AddComponent<T>();
        root->SetActive(true);
        return effect;
    }
};

TEST_F(BaseParticleTest, TheLifetimeIsTheLongestSystemAndALoopMakesItEndless) {
    struct Case {
        std::vector<System> systems;
        float lifetime;
    };
    // A system lasts duration plus startLifetime: 0.5 + 1.0 = 1.5 beats 0.3 + 0.2 = 0.5. One loop
    // gives -1 even beside a 6 s system, and no systems give 0.
    const Case cases[] = {
        {{{0.5f, 1.0f, false}, {0.3f, 0.2f, false}}, 1.5f},
        {{{0.2f, 0.2f, false}, {1.0f, 1.0f, true}, {3.0f, 3.0f, false}}, -1.0f},
        {{}, 0.0f},
    };
    for (const Case& c : cases) {
        auto* fx = Start<game::BaseParticle>(Effect(c.systems));
        EXPECT_FLOAT_EQ(fx->LifeTime(), c.lifetime);
        fx->SetLifeTime(0.0f);
        fx->SetLifeTime(-2.0f);
        EXPECT_FLOAT_EQ(fx->LifeTime(), c.lifetime) << "only positive lifetimes are kept";
    }
}

TEST_F(BaseParticleTest, AnEffectDeactivatesItselfAfterItsLifetimeAndCallsBackOnce) {
    auto* fx = Start<game::BaseParticle>(Effect({{0.2f, 0.3f, false}}));
    int calls = 0;
    fx->PlayEffect([&] { ++calls; });
    EXPECT_TRUE(fx->particleSystems[0]->isPlaying());
    Frames(20);                        // 0.33 s
    fx->PlayEffect([&] { ++calls; });  // played again: the end moves
    Frames(25);
    // The effect lives 0.2 + 0.3 = 0.5 s, or 30 frames. Played again at frame 20 it ends at about
    // 50, so it is still on at 45 and off at 55; the first callback is replaced, not added.
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    Frames(10);
    EXPECT_FALSE(fx->gameObject()->activeSelf()) << "back in its pool";
    EXPECT_EQ(calls, 1);
    // A further completion call finds no callback left to run.
    fx->OnCompleteCall();
    EXPECT_EQ(calls, 1);

    auto* looping = Start<game::BaseParticle>(Effect({{1.0f, 1.0f, true}}));
    looping->PlayEffect(nullptr);
    // 300 frames are 5 s, well past the 2 s that one pass lasts.
    Frames(300);
    EXPECT_TRUE(looping->gameObject()->activeSelf()) << "a looping effect waits for StopParticles";
    looping->StopParticles();
    // 170 frames are about 2.83 s and 20 more make 3.17 s, either side of the 3 s limit.
    Frames(170);
    EXPECT_TRUE(looping->gameObject()->activeSelf());
    Frames(20);
    EXPECT_FALSE(looping->gameObject()->activeSelf()) << "3 s after StopParticles";
}

TEST_F(BaseParticleTest, TheBurstShowsTheFourFramesOfItsColour) {
    engine::GameObject* root = Effect({{0.2f, 0.2f, false}});
    auto* burst = Start<game::SimpleItemPSCtrl>(root);
    burst->multiPs = burst->particleSystems;
    burst->ShowParticle(5, true);
    const engine::MinMaxCurve& curve = burst->multiPs[0]->textureSheetAnimation.frameOverTime;
    EXPECT_EQ(curve.mode, engine::MinMaxCurve::Mode::TwoConstants);
    // Each colour has four of the 36 frames and the curve holds fractions of the sheet: colour 5
    // starts at 5 * 4 = 20 and ends at 24.
    EXPECT_FLOAT_EQ(curve.constantMin, 20.0f / 36.0f);
    EXPECT_FLOAT_EQ(curve.constantMax, 24.0f / 36.0f);
    EXPECT_TRUE(burst->multiPs[0]->isPlaying());
}

TEST_F(BaseParticleTest, TheToyCarParticlesShowTheFourFramesOfTheCarsColour) {
    engine::GameObject* root = Effect({{0.2f, 0.2f, false}, {0.3f, 0.3f, false}});
    auto* fx = Start<game::ToyCarPSCtrl>(root);
    fx->multiPs = fx->particleSystems;
    fx->ShowParticle(2);
    for (engine::ParticleSystem* ps : fx->multiPs) {
        const engine::MinMaxCurve& curve = ps->textureSheetAnimation.frameOverTime;
        EXPECT_EQ(curve.mode, engine::MinMaxCurve::Mode::TwoConstants);
        EXPECT_FLOAT_EQ(curve.constantMin, 8.0f / 36.0f);
        EXPECT_FLOAT_EQ(curve.constantMax, 12.0f / 36.0f);
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST_F(BaseParticleTest, TheTextureEffectPicksItsColourCellTopRowFirst) {
    engine::GameObject* root = Effect({{0.2f, 0.2f, false}});
    // The test owns the material and the renderer only refers to it, so the offset the effect
    // writes can be read back here.
    auto material = std::make_unique<engine::Material>();
    root->transform()->GetChild(0)->gameObject()->AddComponent<engine::ParticleSystemRenderer>()->sharedMaterial =
        engine::Ref<engine::Material>(material.get());
    auto* fx = Start<game::ParticleTexCtrl>(root);
    fx->multiColorPs = fx->particleSystems;
    struct Case {
        int index;
        float x, y;
    };
    for (const Case& c :
         {Case{0, 0.0f, 0.5f}, Case{2, 2.0f / 3.0f, 0.5f}, Case{3, 0.0f, 0.0f}, Case{5, 2.0f / 3.0f, 0.0f}}) {
        // The cells form three columns and two rows: index 5 is column 2, x = 2 / 3, in the lower
        // row, y = 0, while index 2 sits above it at y = 0.5.
        fx->SetColor(c.index);
        const glm::vec4 st = material->GetVector("_MainTexture_ST");
        EXPECT_FLOAT_EQ(st.z, c.x) << c.index;
        EXPECT_FLOAT_EQ(st.w, c.y) << c.index;
    }
}

TEST_F(BaseParticleTest, TheSplashColoursEveryVariantChildAndPlays) {
    engine::GameObject* root = Effect({{0.2f, 0.2f, false}, {0.1f, 0.1f, false}});
    for (engine::Transform* child : root->transform()->Children()) child->gameObject()->AddComponent<game::MultiBase>();
    engine::GameObject* plain = engine::GameObject::Create("no system");
    plain->transform()->SetParent(root->transform(), false);
    auto* idle = plain->AddComponent<game::MultiBase>();
    auto* splash = Start<game::SplashParticles>(root);
    // The list keeps the variant without a system, so it holds three entries against two particle
    // systems.
    EXPECT_EQ(splash->multiTexParticles.size(), 3u);
    EXPECT_FALSE(idle->enabled()) << "a variant without a particle system disables itself";
    splash->SetColor(2);
    for (engine::ParticleSystem* ps : splash->particleSystems) EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
