/*
 * Checks the camera's field of view rule, the switch of a material between opaque and transparent,
 * the timed showing and hiding of a dress part, and small components that write a value into
 * materials. For dress parts, kind 0 acts at once, kind 1 dissolves and kind 2 fades alpha. A fade
 * works on a transparent copy of the cloth material and gives the original back, while the skin
 * material stays as it is. The timed tests advance in quarter-second frames and compare materials
 * between them.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "avatar/DressPartEffects.h"
#include "avatar/MaterialDrivers.h"
#include "avatar/PublicFuntion.h"
#include "engine/Camera.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::GameObject;
using engine::Material;
using game::DressPartAdd;
using game::DressPartDestroy;
using game::PublicFuntion;

// The angle is 26 at 16:9 and grows by 13 for each unit the aspect ratio falls below that; wider
// screens stay at 26. At 1440x1080 the ratio is 1.3333, which is 0.4444 less, so the result is 26
// + 5.7778 = 31.7778.
TEST(PublicFuntionTest, FieldOfViewFollowsTheScreenAspect) {
    engine::Player::Reset();
    GameObject* go = GameObject::Create("Cam");
    auto* camera = go->AddComponent<engine::Camera>();
    const struct {
        int w, h;
        float fov;
    } cases[] = {{1920, 1080, 26.0f},
                 {2400, 1080, 26.0f},
                 {1440, 1080, 26.0f + (16.0f / 9 - 4.0f / 3) * 13},
                 {1080, 1080, 26.0f + (16.0f / 9 - 1) * 13}};
    for (const auto& c : cases) {
        engine::Screen::width = c.w;
        engine::Screen::height = c.h;
        PublicFuntion::SetCameraFieldofView(go->transform());
        EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-4) << c.w << "x" << c.h;
    }
    EXPECT_NEAR(PublicFuntion::FieldOfViewFor(4.0f / 3), 31.7778f, 1e-3);
    // No camera, no transform: nothing.
    PublicFuntion::SetCameraFieldofView(GameObject::Create("Plain")->transform());
    PublicFuntion::SetCameraFieldofView(nullptr);
    // The screen size is static, so it is put back for the tests that follow.
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    engine::Player::Reset();
}

TEST(PublicFuntionTest, BlendRulesByBlendMode) {
    const struct {
        int blend;
        float src, dst;
        bool premultiply;
    } cases[] = {{0, 5, 10, false}, {1, 1, 10, true}, {2, 1, 1, false}, {3, 2, 0, false}};
    for (const auto& c : cases) {
        Material m;
        // Clipping is switched on first; without it the _ALPHATEST_ON check below would pass even
        // if the call never turned clipping off.
        m.SetFloat("_AlphaClip", 1);
        PublicFuntion::ChangeWallTransparency(&m, true, static_cast<PublicFuntion::BlendMode>(c.blend));
        EXPECT_EQ(m.GetFloat("_Surface"), 1) << c.blend;
        EXPECT_EQ(m.GetFloat("_SrcBlend"), c.src) << c.blend;
        EXPECT_EQ(m.GetFloat("_DstBlend"), c.dst) << c.blend;
        EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), c.premultiply) << c.blend;
        EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON")) << c.blend;  // the switch turns clipping off
        EXPECT_EQ(m.GetTag("RenderType"), "Transparent");
        EXPECT_EQ(m.GetFloat("_ZWrite"), 0);
        EXPECT_EQ(m.renderQueue(), 3000);
        EXPECT_FALSE(m.GetShaderPassEnabled("ShadowCaster"));

        // The same material goes back to opaque, so this also proves that what the transparent
        // state set is undone: blend factors, depth writing, the premultiply keyword and the
        // shadow pass.
        PublicFuntion::ChangeWallTransparency(&m, false);
        EXPECT_EQ(m.GetTag("RenderType"), "");
        EXPECT_EQ(m.GetFloat("_SrcBlend"), 1);
        EXPECT_EQ(m.GetFloat("_DstBlend"), 0);
        EXPECT_EQ(m.GetFloat("_ZWrite"), 1);
        EXPECT_FALSE(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
        EXPECT_TRUE(m.GetShaderPassEnabled("ShadowCaster"));
    }
    // An unknown blend stops after the clip keyword.
    Material odd;
    // The surface is marked transparent so that the blend value matters, and 7 lies outside the
    // modes 0 to 3 tested above. The keyword proves that the clip step ran; the unset tag and the
    // shadow pass still being on prove that the later steps did not.
    odd.SetFloat("_Surface", 1);
    odd.SetFloat("_Blend", 7);
    odd.SetFloat("_AlphaClip", 1);
    PublicFuntion::SetupMaterialBlendMode(&odd);
    EXPECT_TRUE(odd.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(odd.GetTag("RenderType"), "");
    EXPECT_TRUE(odd.GetShaderPassEnabled("ShadowCaster"));
    PublicFuntion::SetupMaterialBlendMode(nullptr);
}

// The sample dress part, with "Shader/Lit" in the shader cache.
class DressPartEffectsTest : public test::AvatarTest {
protected:
    // The shaders are requested and only looked up after two frames, because loading is not
    // finished when LoadShader returns. A fade takes Shader/Lit from this cache for its copy, so
    // it must be there before a test starts one.
    void SetUp() override {
        AvatarTest::SetUp();
        game::LuaFramework::ResManager::LoadShader("Shader/Lit");
        game::LuaFramework::ResManager::LoadShader("Shader/Dissolve");
        Frames(2);
        ASSERT_NE(game::LuaFramework::ResManager::GetShader("Shader/Lit"), nullptr);
        part = game::LuaFramework::ResManager::SpawnPrefab("Avatar/Parts/Skirt", nullptr);
        ASSERT_NE(part, nullptr);
        cloth = part->transform()->Find("SkirtMesh")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        legs = part->transform()->Find("Legs")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(cloth && legs);
        // The original materials are remembered before an effect runs, so that tests can tell a
        // temporary copy from the original by pointer.
        clothMat = cloth->sharedMaterial.Get();
        legsMat = legs->sharedMaterial.Get();
    }
    static float Alpha(const Material* m) { return m->GetColor("_BaseColor").a; }
    // A quarter of a second is exact in binary, so sums such as 6 x 0.25 = 1.5 meet an end time
    // without rounding.
    static void Run(int frames) { Frames(frames, 0.25f); }

    GameObject* part = nullptr;
    engine::SkinnedMeshRenderer* cloth = nullptr;
    engine::SkinnedMeshRenderer* legs = nullptr;
    Material* clothMat = nullptr;
    Material* legsMat = nullptr;
};

TEST_F(DressPartEffectsTest, DissolveHideEndsTheObjectAfterDelayAndDuration) {
    auto* hide = DressPartDestroy::OnHide(part, 0, false);
    EXPECT_EQ(hide, nullptr);
    EXPECT_FALSE(part->activeSelf());
    part->SetActive(true);

    hide = part->AddComponent<DressPartDestroy>();
    // Delay and duration add up to 1.5 s, which is six frames: after five the part must still be
    // there, after the sixth it is gone.
    hide->DelayTime = 0.5f;
    hide->DuringTime = 1.0f;
    // The component already on the part is reused, so the times set on it above apply.
    EXPECT_EQ(DressPartDestroy::OnHide(part, 1, false), hide);
    Material* dissolving = cloth->sharedMaterial.Get();
    EXPECT_EQ(dissolving->GetFloat("_DissolveOffset"), -1.0f);
    Run(5);  // 1.25 s
    EXPECT_TRUE(part->activeSelf());
    EXPECT_GT(dissolving->GetFloat("_DissolveOffset"), -1.0f);
    Run(1);  // 1.5 s
    EXPECT_FALSE(part->activeSelf());
    EXPECT_EQ(dissolving->GetFloat("_DissolveOffset"), -1.0f);  // set back at the end
    // The skin material has no dissolve property and ignores the writes.
    EXPECT_FALSE(legs->sharedMaterial->HasProperty("_DissolveOffset"));

    hide->AlphaHideReset();  // the last hide was a dissolve: nothing
    EXPECT_FALSE(part->activeSelf());
}

TEST_F(DressPartEffectsTest, KindZeroWithDestroyGoesThroughTheResourceManager) {
    engine::Ref<GameObject> ref(part);
    EXPECT_EQ(DressPartDestroy::OnHide(part, 0, true), nullptr);
    // The removal is visible only after a frame. The Ref turns false once the object is destroyed,
    // which the raw pointer could not show.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(DressPartDestroy::OnHide(nullptr, 1, true), nullptr);
    EXPECT_EQ(DressPartAdd::OnShow(nullptr, 1), nullptr);
}

TEST_F(DressPartEffectsTest, AlphaAppearLeavesSkinAloneAndPutsOriginalsBack) {
    // Kind 0 has nothing to animate, so no component is left on the part.
    EXPECT_EQ(DressPartAdd::OnShow(part, 0), nullptr);
    EXPECT_EQ(part->GetComponent<DressPartAdd>(), nullptr);

    DressPartAdd* add = DressPartAdd::OnShow(part, 2);
    ASSERT_NE(add, nullptr);
    Material* copy = cloth->sharedMaterial.Get();
    // The cloth must now show a different material: the fade changes shader, queue and alpha on
    // the copy, starting fully transparent.
    ASSERT_NE(copy, clothMat);
    EXPECT_EQ(copy->shader(), game::LuaFramework::ResManager::GetShader("Shader/Lit"));
    EXPECT_EQ(copy->renderQueue(), 3000);
    EXPECT_EQ(Alpha(copy), 0.0f);
    EXPECT_EQ(legs->sharedMaterial.Get(), legsMat);
    // Taken while the copy is still alive; after the original returns, the copy is destroyed and
    // the raw pointer must not be used.
    engine::Ref<Material> copyRef(copy);
    Run(1);
    EXPECT_GT(Alpha(copy), 0.0f);
    EXPECT_LT(Alpha(copy), 0.6f);
    // That makes 0.75 s in all, by which time the fade is over and the original material is back
    // in its slot.
    Run(2);
    EXPECT_EQ(cloth->sharedMaterial.Get(), clothMat);
    EXPECT_EQ(Alpha(clothMat), 1.0f);
    EXPECT_EQ(legs->sharedMaterial.Get(), legsMat);
    EXPECT_EQ(legsMat->GetFloat("_Surface"), 0.0f);
    EXPECT_EQ(legsMat->GetFloat("_ZWrite"), 1.0f);
    EXPECT_FALSE(add->IsRunning());
    Frames(1);
    EXPECT_FALSE(copyRef);  // the transparent copy went with the original's return
}

TEST_F(DressPartEffectsTest, ShowingAPartBeingHiddenEndsVisible) {
    // A broken dissolve hide sets the offset back to its start (-1); a
    // dissolve show ends at its end value (1); an alpha hide leaves it alone.
    const struct {
        int hide, show;
        float offset;
    } cases[] = {{2, 2, 1.0f}, {2, 1, 1.0f}, {1, 2, -1.0f}, {1, 1, 1.0f}};
    // The rows share one part and build on each other, so their order counts. The 1 in the first
    // row is the offset the cloth came with, as neither fade touches it; placed after the third
    // row, which leaves -1, the same pair would end at -1.
    for (const auto& c : cases) {
        DressPartDestroy::OnHide(part, c.hide, false);
        // A quarter of a second in, the hide is under way but not finished, so the show really
        // interrupts it.
        Run(1);
        ASSERT_TRUE(part->activeSelf());
        DressPartAdd::OnShow(part, c.show);
        Run(12);
        EXPECT_TRUE(part->activeSelf()) << c.hide << "->" << c.show;
        EXPECT_FALSE(part->GetComponent<DressPartDestroy>()->IsRunning());
        // Fetched again for each row, since a fade swaps the material in the slot. The shader name
        // below confirms that the original is back and not the Shader/Lit copy.
        Material* now = cloth->sharedMaterial.Get();
        EXPECT_EQ(Alpha(now), 1.0f) << c.hide << "->" << c.show;
        EXPECT_EQ(now->GetFloat("_DissolveOffset"), c.offset) << c.hide << "->" << c.show;
        EXPECT_EQ(now->shaderName(), "Shader/Dissolve");
        // The skin keeps its own (opaque) material throughout.
        EXPECT_NE(legs->sharedMaterial->name.find("Legs_skinc"), std::string::npos);
        EXPECT_EQ(legs->sharedMaterial->GetFloat("_Surface"), 0.0f);
    }
}

TEST_F(DressPartEffectsTest, DelayedDissolveAppearSweepsOnlyNamedMaterials) {
    auto* add = part->AddComponent<DressPartAdd>();
    add->DelayTime = 0.5f;
    add->MaterialName = "Skirt";
    add->OnShow(1);
    Run(1);
    EXPECT_EQ(cloth->sharedMaterial->GetFloat("_DissolveOffset"), 1.0f);  // not started yet
    // At 0.75 s the delay of 0.5 s is over and the sweep is under way. It drops below 1 and climbs
    // back to it, so 1 is both the value before the start and the one at the end.
    Run(2);
    Material* m = cloth->sharedMaterial.Get();
    EXPECT_LT(m->GetFloat("_DissolveOffset"), 1.0f);
    // The legs are left out because only the cloth material matches MaterialName.
    ASSERT_EQ(add->Materials().size(), 1u);
    Run(4);
    EXPECT_EQ(m->GetFloat("_DissolveOffset"), 1.0f);
    // An odd value left on purpose: kind 0 must write the end value 1 straight away, with no frame
    // in between.
    m->SetFloat("_DissolveOffset", 0.2f);
    add->OnShow(0);
    EXPECT_EQ(m->GetFloat("_DissolveOffset"), 1.0f);
}

TEST_F(DressPartEffectsTest, MaterialDriversPickTheirProperty) {
    const struct {
        const char* shader;
        const char* property;
        bool isFloat;
    } cases[] = {{"Custom/Dither Transparency", "_Color", false},
                 {"Scene/changjing_wall", "_alpha", true},
                 {"Shader/Lit", "_BaseColor", false}};
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create(c.shader);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterials({NewMaterial("m", c.shader)});
        auto* dither = go->AddComponent<game::DitherTransparency>();
        // Which property receives the alpha depends on the shader: a float of its own for the wall
        // shader, the alpha channel of a colour for the other two. 0.25 is exact as a float, so
        // comparing for equality works.
        dither->alpha = 0.25f;
        Frames(1);
        Material* m = r->sharedMaterial.Get();
        EXPECT_EQ(c.isFloat ? m->GetFloat(c.property) : m->GetColor(c.property).a, 0.25f) << c.shader;
    }

    GameObject* go = GameObject::Create("Dissolving");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials({NewMaterial("d", "Shader/Dissolve")});
    auto* d = go->AddComponent<game::SetDissolveOffset>();
    d->offset = 0.3f;
    d->dissolveDirect = {0, 0, 1};
    Frames(1);
    Material* m = r->sharedMaterial.Get();
    EXPECT_FLOAT_EQ(m->GetFloat("_DissolveOffset"), 0.3f);
    EXPECT_EQ(m->GetFloat("_DissolveOn"), 1.0f);
    EXPECT_EQ(m->GetVector("_DissolveDirect"), glm::vec4(0, 0, 1, 0));
    // A second value shows that the component keeps writing as frames pass, not just once at the
    // start.
    d->offset = -0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(m->GetFloat("_DissolveOffset"), -0.5f);

    GameObject* parent = GameObject::Create("Queue");
    // The parent is inactive while the component is added, so RenderQueue is already 2450 when
    // activation applies it. The child gets the value without a frame passing.
    parent->SetActive(false);
    auto* child = AddPart(parent, "Child", {NewMaterial("q", "Shader/Lit")});
    parent->AddComponent<game::ShaderRenderQueue>()->RenderQueue = 2450;
    parent->SetActive(true);
    EXPECT_EQ(child->sharedMaterial->renderQueue(), 2450);
}

}  // namespace
