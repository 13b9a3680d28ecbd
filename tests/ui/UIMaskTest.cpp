/*
 * Tests a group of interface helpers: masks that clip particle effects, an anchor that sets an
 * effect's draw order, greying, null-tolerant utilities and a canvas raycaster. The mask tests
 * share one material among several effects, so whatever a mask writes can be read back from that
 * material, and the order of the calls decides which rectangle is found there. The anchor and
 * greying tests look instead at which material a renderer or graphic holds after each step. The
 * utility and raycaster tests build small object trees and check return values directly.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayerMask.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "tests/ui/UiFixture.h"
#include "ui/EffectUIDepthAnchor.h"
#include "ui/LabUIMask.h"
#include "ui/MyUIMask.h"
#include "ui/MyUIParticleMask.h"
#include "ui/ResetParticleRange.h"
#include "ui/TestGraphicRaycaster.h"
#include "ui/UICommonTool.h"
#include "ui/UIGray.h"
#include "ui/UIUtil.h"

namespace {

using engine::GameObject;

class UIMaskTest : public test::UiLuaTest {
protected:
    /// A particle effect under `parent` drawing with `material`.
    static GameObject* Effect(GameObject* parent, engine::Material* material) {
        // The renderer receives the caller's pointer and no copy, so effects made with the same
        // material all see a change to it.
        GameObject* go = GameObject::Create("Effect");
        go->transform()->SetParent(parent->transform());
        go->AddComponent<engine::ParticleSystem>();
        go->AddComponent<engine::ParticleSystemRenderer>()->sharedMaterial = material;
        return go;
    }
    // Packs the clip rectangle as min x, min y, max x, max y, the order used by all expected
    // values below.
    static glm::vec4 ClipOf(const engine::Material& m) {
        return {m.GetFloat("_MinX"), m.GetFloat("_MinY"), m.GetFloat("_MaxX"), m.GetFloat("_MaxY")};
    }
    // The test owns this material, and the effects merely point to it.
    std::unique_ptr<engine::Material> shared = std::make_unique<engine::Material>();
};

TEST_F(UIMaskTest, MasksWriteTheirWorldRectangleIntoTheParticlesBelow) {
    GameObject* canvas = NewCanvas();
    // Centre (200, 300) and size 100 by 50 give x from 150 to 250 and y from 275 to 325.
    GameObject* maskObject = NewElement(canvas, "Mask", {200, 300}, {100, 50});
    auto* mask = maskObject->AddComponent<game::MyUIMask>();
    GameObject* inner = Effect(maskObject, shared.get());
    inner->SetActive(false);
    GameObject* elsewhere = NewElement(canvas, "Other", {0, 0});
    Effect(elsewhere, shared.get());

    mask->AddChildEff(elsewhere->transform());  // computes first: nothing stored yet
    EXPECT_EQ(ClipOf(*shared), glm::vec4(150, 275, 250, 325));
    // Moving the mask does not refresh its rectangle. AddChildEff reuses the one computed on first
    // use, and SetEff is what computes it again, here as -50 to 50 and -25 to 25 around the
    // origin.
    maskObject->transform()->SetPosition({0, 0, 0});
    mask->AddChildEff(elsewhere->transform());
    EXPECT_EQ(ClipOf(*shared), glm::vec4(150, 275, 250, 325)) << "the stored rectangle, not the moved one";
    mask->SetEff();
    EXPECT_EQ(ClipOf(*shared), glm::vec4(-50, -25, 50, 25)) << "inactive effects included";
    EXPECT_EQ(mask->maxY, 25.0f);

    // Two masks over one shared material: the last one written wins.
    game::MyUIParticleMask::SetEff(elsewhere->transform(), nullptr);
    // The rectangle now belongs to the "Other" element, which is 100 by 100 around the origin, and
    // it has replaced the values of the first mask.
    EXPECT_EQ(ClipOf(*shared), glm::vec4(-50, -50, 50, 50));
    game::MyUIParticleMask::SetEff(nullptr, elsewhere->transform());

    auto* reset = inner->AddComponent<game::ResetParticleRange>();
    // The object is still inactive, so the flag is set before activation makes the component act.
    // After activation the wide fixed range replaces the mask's rectangle.
    reset->reset = true;
    inner->SetActive(true);
    EXPECT_EQ(ClipOf(*shared), glm::vec4(-100, -100, 100, 100));

    GameObject* lab = NewElement(canvas, "Lab", {10, 10}, {20, 20});
    Effect(lab, shared.get());
    auto* labMask = lab->AddComponent<game::LabUIMask>();
    Frames(1);
    // Centre (10, 10) and size 20 by 20 give 0 to 20 on both axes, written once a frame has run.
    EXPECT_EQ(ClipOf(*shared), glm::vec4(0, 0, 20, 20));
    EXPECT_TRUE(log.Contains("初始化特效层级"));
    EXPECT_FALSE(labMask->maskingActive) << "its switching-on step does nothing";
}

TEST_F(UIMaskTest, TheDepthAnchorKeepsTheEffectAboveItsGraphic) {
    GameObject* panel = GameObject::Create("Panel");
    auto* image = panel->AddComponent<engine::Image>();
    GameObject* effect = Effect(panel, shared.get());
    GameObject* sprite = GameObject::Create("Glow");
    sprite->transform()->SetParent(effect->transform());
    // The inactive sprite is there to be counted: _tempMaterials must hold two copies, one for the
    // particle renderer and one for this sprite.
    sprite->SetActive(false);
    sprite->AddComponent<engine::SpriteRenderer>();
    EXPECT_EQ(game::EffectUIDepthAnchor::AddAnchor(nullptr, nullptr, 1), nullptr);
    auto* anchor = game::EffectUIDepthAnchor::AddAnchor(effect, nullptr, 2);
    EXPECT_EQ(anchor->target.Get(), image) << "the nearest graphic above";
    Frames(1);
    // The graphic has no material of its own yet, so the queue starts from 3000, and the offset of
    // 2 gives 3002.
    EXPECT_EQ(anchor->lastDepth, 3002);
    ASSERT_EQ(anchor->_tempMaterials.size(), 2u);
    engine::Material* copy = effect->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial.Get();
    EXPECT_NE(copy, shared.get()) << "a copy of its own";
    EXPECT_EQ(copy->renderQueue(), 3002);
    // The shared material must keep its default queue, since other effects may draw with it. That
    // is why the anchor works on copies.
    EXPECT_EQ(shared->renderQueue(), engine::Material().renderQueue());

    engine::Material panelMaterial;
    panelMaterial.SetRenderQueue(3100);
    image->material = &panelMaterial;
    // The anchor follows its graphic from frame to frame: 3100 + 2 = 3102. It changes the queue of
    // the copy it already has and does not make another.
    Frames(1);
    EXPECT_EQ(effect->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial.Get(), copy) << "kept";
    EXPECT_EQ(copy->renderQueue(), 3102);
    // A Ref turns false once its object is destroyed, while the raw pointer would be left
    // dangling, so the check after the destruction has to go through this.
    const engine::Ref<engine::Material> held(copy);
    engine::DestroyImmediate(anchor);
    EXPECT_FALSE(held) << "its copies go with it";
}

TEST_F(UIMaskTest, GreyingSwapsTheMaterialOnce) {
    GameObject* button = GameObject::Create("Button");
    auto* own = button->AddComponent<engine::Image>();
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(button->transform());
    auto* text = label->AddComponent<engine::Text>();
    auto* gray = button->AddComponent<game::UIGray>();
    gray->SetIsGray(true);
    EXPECT_EQ(own->material.Get(), game::UIGray::GrayMaterial());
    EXPECT_EQ(text->material.Get(), game::UIGray::GrayMaterial());
    // Clearing the material by hand plants a marker. Had the repeated call done its work again,
    // the label would be grey once more.
    text->material = nullptr;
    gray->SetIsGray(true);  // unchanged: nothing
    EXPECT_EQ(text->material.Get(), nullptr);
    gray->SetIsGray(false);
    EXPECT_EQ(own->material.Get(), nullptr);
    // From here the label is left out, so it keeps its null material while the button's own image
    // turns grey.
    gray->OnlySelf = true;
    gray->SetIsGray(true);
    EXPECT_EQ(own->material.Get(), game::UIGray::GrayMaterial());
    EXPECT_EQ(text->material.Get(), nullptr);
}

TEST_F(UIMaskTest, UtilityMembersTolerateMissingObjects) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    a->transform()->SetParent(root->transform());
    root->transform()->SetLocalScale(glm::vec3(2.0f));
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(a->transform());
    // Made as a scene names it, so it carries its type name.
    auto* system =
        static_cast<engine::ParticleSystem*>(b->AddComponent(engine::ComponentRegistry::Create("ParticleSystem")));
    system->startSizeMultiplier = 1.5f;
    // The scale comes from the whole parent chain: A's own is 1 and the root's is 2, so the result
    // is 2 and the particle size grows from 1.5 to 3.
    EXPECT_EQ(game::UIUtil::ScaleParticleSystem(a, false), 2.0f);
    EXPECT_EQ(system->startSizeMultiplier, 3.0f);
    // The root has no parent, so the conditional passes null, and a null object reports 0. An
    // object without particle systems reports its plain scale of 1 on the next line.
    EXPECT_EQ(game::UIUtil::ScaleParticleSystem(root->transform()->parent() ? root : nullptr, true), 0.0f);
    EXPECT_EQ(game::UIUtil::ScaleParticleSystem(GameObject::Create("Bare"), true), 1.0f);

    game::UIUtil::SetLayer(root, 5);
    EXPECT_EQ(b->layer, 5);
    EXPECT_EQ(game::UIUtil::GetChildByName(root->transform(), "A/B"), b->transform());
    // A name is looked up as a path from the given parent, so B, which lies under A, is not found
    // by itself. The longer form in the next check, with a type name and true, does reach it and
    // returns the component.
    EXPECT_EQ(game::UIUtil::GetChildByName(root->transform(), "B"), nullptr);
    EXPECT_EQ(game::UIUtil::GetChildByName(root->transform(), "ParticleSystem", "B", true), system);
    EXPECT_EQ(game::UIUtil::GetChildByName(nullptr, "A"), nullptr);
    game::UIUtil::SetPos(b->transform(), nullptr, 1, 2, 3);
    game::UIUtil::SetLocalPos(nullptr, 1, 2, 3);
    game::UIUtil::SetPos(b->transform(), a->transform(), 1, 2, 3);
    EXPECT_EQ(b->transform()->position(), glm::vec3(1, 2, 3));
    // Strings lose their quotes, and other values become their JSON text, so 2, true and the
    // nested object all stay readable. Text that does not parse gives an empty list.
    EXPECT_EQ(game::UIUtil::AsStringArray(R"(["x", 2, true, {"k": 1}])"),
              (std::vector<std::string>{"x", "2", "true", R"({"k":1})"}));
    EXPECT_TRUE(game::UIUtil::AsStringArray("{broken").empty());
    EXPECT_EQ(game::UIUtil::GetUIEffect("", nullptr, nullptr), nullptr);

    game::UICommonTool::SetNodeActive(nullptr, false);
    game::UICommonTool::SetNodeActive(a, false);
    // The flag chooses the question: true asks whether the object is active together with its
    // parents, false asks about its own setting alone. B is switched on under an inactive A, so
    // the two answers differ.
    EXPECT_FALSE(game::UICommonTool::IsActive(b, true));
    EXPECT_TRUE(game::UICommonTool::IsActive(b, false));
    EXPECT_FALSE(game::UICommonTool::IsActive(nullptr, false));
    EXPECT_EQ(game::UICommonTool::GetComponent(b->transform(), "ParticleSystem"), system);
    EXPECT_EQ(game::UICommonTool::GetComponent(nullptr, "ParticleSystem"), nullptr);
}

TEST_F(UIMaskTest, TheInterfaceRaycasterHitsItsOwnCanvasFrontFirst) {
    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    auto* raycaster = root->AddComponent<game::TestGraphicRaycaster>();
    raycaster->m_BlockingObjects = game::TestGraphicRaycaster::BlockingObjects::All;
    GameObject* back = NewElement(root, "Back", {100, 100});
    GameObject* front = NewElement(root, "Front", {100, 100});
    // This element lies at the same spot on another canvas, so a raycast not limited to its own
    // canvas would return three results.
    NewElement(NewCanvas(), "OtherCanvas", {100, 100});
    std::vector<engine::RaycastResult> results;
    raycaster->Raycast({100, 100}, results);
    ASSERT_EQ(results.size(), 2u);
    // Both elements cover the point, and the later sibling is drawn on top, so it comes first. The
    // raycaster keeps the same order in its own list until it is cleared.
    EXPECT_EQ(results[0].gameObject.Get(), front);
    EXPECT_EQ(raycaster->m_RaycastResults[1].Get(), back);
    raycaster->ClearRaycastResults();
    EXPECT_TRUE(raycaster->m_RaycastResults.empty());
}

}  // namespace
