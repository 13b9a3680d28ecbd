// The colour-switchable particle systems: material, texture and sheet-frame kinds.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "match/pieces/effects/MultiMatParticle.h"
#include "match/pieces/effects/MultiPSConfig.h"
#include "match/pieces/effects/MultiTexParticle.h"
#include "tests/support/EngineFixture.h"

namespace {

// Builds each particle object inactive, fills in its kind's lists and settings, and activates it
// last. What a kind reads when it wakes, such as the sorting order or the tile counts, is
// therefore already in place. The fixture owns the materials and textures, so the pointers that
// the kinds hold stay valid through the test body.
class MultiBaseKindsTest : public test::EngineTest {
protected:
    /// An inactive particle object with a renderer at sorting order `order`.
    static engine::GameObject* System(int order) {
        engine::GameObject* go = engine::GameObject::Create("ps");
        // Must come before the components are added: on an active object a kind would wake before
        // its renderer values and lists are set.
        go->SetActive(false);
        go->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
        go->AddComponent<engine::ParticleSystemRenderer>()->sortingOrder = order;
        return go;
    }
    std::vector<std::unique_ptr<engine::Material>> materials_;
    std::vector<std::unique_ptr<engine::Texture2D>> textures_;
};

// An index past either end of the list shows the nearest variant.
TEST_F(MultiBaseKindsTest, MaterialAndTextureKindsClampTheIndexToTheirLists) {
    engine::GameObject* matGo = System(7);
    auto* byMaterial = matGo->AddComponent<game::MultiMatParticle>();
    for (int i = 0; i < 3; ++i) {
        materials_.push_back(std::make_unique<engine::Material>());
        byMaterial->materials.emplace_back(materials_.back().get());
    }
    matGo->SetActive(true);
    // The order found on the renderer at waking is kept as the base to which the shown index is
    // added later.
    EXPECT_EQ(byMaterial->initOrder, 7);

    engine::GameObject* texGo = System(0);
    engine::Material shared;
    // The texture kind is observed through this material: the renderer keeps it and only its main
    // texture changes, whereas the material kind swaps the renderer's whole material.
    texGo->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial = &shared;
    auto* byTexture = texGo->AddComponent<game::MultiTexParticle>();
    for (int i = 0; i < 3; ++i) {
        textures_.push_back(std::make_unique<engine::Texture2D>(4, 4));
        byTexture->textures.emplace_back(textures_.back().get());
    }
    texGo->SetActive(true);

    struct Case {
        int index;
        int shown;
    };
    // The list has three entries, so 5 shows entry 2 and -3 shows entry 0; the first three cases
    // are within range and pass through unchanged.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-3, 0}};
    auto* renderer = matGo->GetComponent<engine::ParticleSystemRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        byMaterial->SetColor(c.index);
        EXPECT_EQ(renderer->sharedMaterial.Get(), materials_[static_cast<std::size_t>(c.shown)].get());
        // The order is raised by the clamped index, not by the one passed in: index 5 gives 7 + 2
        // = 9 and index -3 gives 7 + 0 = 7. It is also counted from the base each time, so earlier
        // calls do not add up.
        EXPECT_EQ(renderer->sortingOrder, 7 + c.shown);
        byTexture->SetColor(c.index);
        EXPECT_EQ(shared.GetTexture("_MainTex"), textures_[static_cast<std::size_t>(c.shown)].get());
    }
}

// Without a particle system on its object a kind disables itself and changes nothing.
TEST_F(MultiBaseKindsTest, AKindWithoutAParticleSystemDoesNothing) {
    engine::GameObject* go = engine::GameObject::Create("bare");
    auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
    // This object is active, so the kind wakes here, finds no particle system and switches itself
    // off before its list is filled.
    auto* kind = go->AddComponent<game::MultiMatParticle>();
    materials_.push_back(std::make_unique<engine::Material>());
    kind->materials.emplace_back(materials_.back().get());
    EXPECT_FALSE(kind->enabled());
    // A valid index into a filled list, so the missing particle system is the reason why the
    // renderer stays without a material.
    kind->SetColor(0);
    EXPECT_EQ(renderer->sharedMaterial.Get(), nullptr);

    engine::GameObject* sheet = engine::GameObject::Create("sheet");
    auto* config = sheet->AddComponent<game::MultiPSConfig>();
    config->SetColor(1);  // no system, no tiles: nothing to divide by
    EXPECT_EQ(config->maxCount, 0);
}

TEST_F(MultiBaseKindsTest, TheSheetKindPicksAConstantFrameOrARangePerColour) {
    engine::GameObject* go = System(0);
    auto* ps = go->GetComponent<engine::ParticleSystem>();
    ps->textureSheetAnimation.numTilesX = 4;
    ps->textureSheetAnimation.numTilesY = 2;
    auto* config = go->AddComponent<game::MultiPSConfig>();
    config->startIndex = 1;
    config->sameColorCount = 2;
    go->SetActive(true);
    // The sheet has 4 × 2 = 8 tiles; this count is the divisor that turns a frame number into the
    // 0 to 1 position which the curve holds.
    EXPECT_EQ(config->maxCount, 8);

    config->SetColor(2);  // frame 1 + 2 × 2 = 5
    // A reference, not a copy, so the checks after the second SetColor see the new values.
    const engine::MinMaxCurve& curve = ps->textureSheetAnimation.frameOverTime;
    EXPECT_EQ(curve.mode, engine::MinMaxCurve::Mode::Constant);
    EXPECT_FLOAT_EQ(curve.constant, 5.01f / 8.0f);

    // endIndex was left at its default for the constant case above; giving it a value is what
    // makes the next call write a range.
    config->endIndex = 2;
    config->SetColor(1);  // from frame 3 up to 2 + 2 = 4
    EXPECT_EQ(curve.mode, engine::MinMaxCurve::Mode::TwoConstants);
    EXPECT_FLOAT_EQ(curve.constantMax, 3.01f / 8.0f);
    EXPECT_FLOAT_EQ(curve.constantMin, 4.01f / 8.0f);
}

}  // namespace
