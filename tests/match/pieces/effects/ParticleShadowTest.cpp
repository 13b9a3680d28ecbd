/*
 * Checks how an effect shares its play with a shadow component on the same object. When the shadow
 * is configured, playing the effect starts each bound system together with its shadow copy on one
 * seed, starts the lone systems on their own seeds, and slides the shadow root aside over time.
 * When it is not configured, the effect plays its child systems itself. The first test builds the
 * effect from a JSON template and copies it, so it also covers references being moved from the
 * template to the copy.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/ObjectBuilder.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/pieces/effects/BaseParticle.h"
#include "match/pieces/effects/ParticleShadow.h"
#include "tests/match/pieces/RecordingHost.h"
#include "tests/support/EngineFixture.h"

namespace {

// An effect with one system and its shadow copy under a shadow root, and one
// system played alone; every reference is to the template's own objects.
constexpr const char* kEffect = R"({
  "name": "fx", "active": false,
  "components": [
    {"type": "Match.BaseParticle"},
    {"type": "Match.ParticleShadow", "fields": {
      "shadowRoot": {"ref": "fx/shadows"},
      "shadowBinds": [{"self": {"ref": "fx/main"}, "shadow": {"ref": "fx/shadows/copy"}}, {"self": {"ref": "fx/spark"}}],
      "singlePs": [{"ref": "fx/glow"}]
    }}
  ],
  "children": [
    {"name": "main", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"name": "spark", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"name": "glow", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"name": "shadows", "position": [0.3, 0.3, 0], "children": [
      {"name": "copy", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}
    ]}
  ]
})";

// Hands out a different seed for each draw, counting up before returning: the first call gives 42
// and the second 43. The seeds found on the systems thus tell how many draws were made and in what
// order.
class SeedHost : public test::RecordingHost {
public:
    int next = 41;
    int GetParticleRandomSeed() override { return ++next; }
};

class ParticleShadowTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The template names its components by type string, so the types have to be registered
        // before a test builds it.
        engine::RegisterEngineComponents();
        game::BaseParticle::Register();
        game::ParticleShadow::Register();
    }
    // The path starts below the root, without the root's own name. The result of Find is used
    // unchecked, so the path must exist.
    static engine::ParticleSystem* Ps(engine::GameObject* root, const char* path) {
        return root->transform()->Find(path)->gameObject()->GetComponent<engine::ParticleSystem>();
    }
};

// A copy of the template plays each system with its shadow on one seed, the
// lone system without, and slides the shadow root aside from zero.
TEST_F(ParticleShadowTest, AnEffectPlaysItsShadowOnTheSameSeedAndSlidesItAside) {
    SeedHost host;
    host.tuning.particleShadowOffset = 0.2f;
    host.tuning.particleShadowTime = 0.5f;
    engine::GameObject* templ = engine::ObjectBuilder::BuildTemplate(nlohmann::json::parse(kEffect), "fx.prefab");
    engine::GameObject* fx = engine::Instantiate(templ);
    // The template is inactive and so is its copy; the components wake here, once their references
    // are set.
    fx->SetActive(true);
    auto* shadow = fx->GetComponent<game::ParticleShadow>();
    ASSERT_TRUE(shadow->IsConfigured());
    ASSERT_EQ(shadow->shadowBinds.size(), 2u);
    EXPECT_EQ(shadow->shadowBinds[0].shadow.Get(), Ps(fx, "shadows/copy")) << "references point into the copy";
    // The second pair names no shadow, which is allowed: its system still plays and still draws a
    // seed.
    EXPECT_EQ(shadow->shadowBinds[1].shadow.Get(), nullptr);

    fx->GetComponent<game::BaseParticle>()->PlayEffect(nullptr);
    for (const char* path : {"main", "spark", "glow", "shadows/copy"}) EXPECT_TRUE(Ps(fx, path)->isPlaying()) << path;
    EXPECT_FALSE(Ps(fx, "main")->useAutoRandomSeed);
    // Pairs draw in list order: main is first and gets 42, which its copy shares without a second
    // draw, so spark gets 43.
    EXPECT_EQ(Ps(fx, "main")->randomSeed, 42u);
    EXPECT_EQ(Ps(fx, "shadows/copy")->randomSeed, 42u) << "the shadow emits the same particles";
    EXPECT_EQ(Ps(fx, "spark")->randomSeed, 43u) << "each pair draws its own seed";
    EXPECT_TRUE(Ps(fx, "glow")->useAutoRandomSeed) << "a lone system keeps its own seed";

    engine::Transform* root = fx->transform()->Find("shadows");
    // The template puts this root at (0.3, 0.3, 0), so zero shows that playing the effect resets
    // it before the slide starts.
    EXPECT_EQ(root->localPosition(), glm::vec3(0.0f));
    // 40 frames are about 0.67 s, longer than the slide time of 0.5 s, so the root is at its end
    // position.
    Frames(40);
    const glm::vec3 end = root->localPosition();
    // The offset of 0.2 is applied to the right and downwards, so x ends at 0.2 and y at -0.2.
    EXPECT_NEAR(end.x, 0.2f, 1e-4f);
    EXPECT_NEAR(end.y, -0.2f, 1e-4f);
}

// Without shadow pairs or lone systems the effect plays all its systems itself.
TEST_F(ParticleShadowTest, AnUnconfiguredShadowLeavesThePlayToTheEffect) {
    test::RecordingHost host;
    engine::GameObject* fx = engine::GameObject::Create("fx");
    fx->SetActive(false);
    engine::GameObject* child = engine::GameObject::Create("ps");
    child->transform()->SetParent(fx->transform(), false);
    child->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    auto* effect = fx->AddComponent<game::BaseParticle>();
    auto* shadow = fx->AddComponent<game::ParticleShadow>();
    fx->SetActive(true);
    // The component is present but has neither pairs nor lone systems, and that alone makes it
    // stand back.
    EXPECT_FALSE(shadow->IsConfigured());
    effect->PlayEffect(nullptr);
    EXPECT_TRUE(child->GetComponent<engine::ParticleSystem>()->isPlaying());
}

}  // namespace
