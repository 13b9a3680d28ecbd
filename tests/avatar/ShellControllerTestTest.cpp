/*
 * Checks fur drawn as a stack of shells around a part, and the render pass that draws extra fur
 * layers. MakeFur prepares a part with its controller, and the first frame builds the shells, so
 * settings made before that frame take effect and the shells can be inspected only after it. The
 * tests then follow the values each shell receives, how many are visible, how they trail a moving
 * part and what is destroyed with it. The render pass tests read the recorded draw calls instead.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/FurRenderFeature.h"
#include "avatar/ShellControllerTest.h"
#include "core/config/RPAssetMgr.h"
#include "engine/Camera.h"
#include "engine/RenderPipeline.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::Material;
using game::ShellControllerTest;

// A fur part: a rigid mesh renderer with a controller beside it.
class FurShellTest : public test::AvatarTest {
protected:
    ShellControllerTest* MakeFur(int layers, int baseQueue, bool urp = true, bool move = false) {
        engine::GameObject* part = engine::GameObject::Create("Collar");
        part->transform()->SetPosition({1, 2, 3});
        auto* renderer = part->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials({NewMaterial("Collar", "Avatar/Toon")});
        // The fields can be filled in after the component is added because the shells are not
        // built until the next frame. The queue chosen by the caller matters too: the tests use
        // 2000 for an opaque base and 3000 for a transparent one.
        auto* shell = part->AddComponent<ShellControllerTest>();
        Material* base = NewMaterial("FurBase", "Avatar/FurShell");
        base->SetRenderQueue(baseQueue);
        shell->BaseMat = base;
        shell->LayerCount = layers;
        shell->isURP = urp;
        shell->isFurMove = move;
        return shell;
    }
    static int Visible(const ShellControllerTest& s) {
        int n = 0;
        // A shell's renderer may already be destroyed, which makes its reference test false, so
        // that is checked before reading enabled.
        for (const auto& r : s.renders) n += r && r->enabled ? 1 : 0;
        return n;
    }
    static int Alive(const std::vector<engine::Ref<Material>>& list) {
        int n = 0;
        for (const auto& m : list) n += m ? 1 : 0;
        return n;
    }
};

TEST_F(FurShellTest, ShellsGetTheirLayerOffsetForceAndQueue) {
    ShellControllerTest* shell = MakeFur(40, 3000);
    Frames(1);
    ASSERT_EQ(shell->renders.size(), 40u);
    Material* mid = shell->renders[20]->GetSharedMaterial(0);
    ASSERT_NE(mid, nullptr);
    EXPECT_NE(mid, shell->BaseMat.Get()) << "each shell draws with its own copy";
    // The offset is the shell's index divided by the layer count, here 20 / 40 = 0.5. It starts at
    // 0 for the innermost shell and stays below 1 for the last, 39 / 40.
    EXPECT_FLOAT_EQ(mid->GetFloat("_LayerOffset"), 0.5f);
    const glm::vec4 force = mid->GetVector("_FurOffset");
    EXPECT_FLOAT_EQ(force.x, 0.0f);
    EXPECT_FLOAT_EQ(force.y, -0.025f);
    EXPECT_FLOAT_EQ(force.w, 0.0f);
    EXPECT_FLOAT_EQ(mid->GetFloat("_FurLength"), 0.05f);
    EXPECT_EQ(mid->GetMatrix("_SkinnedFurM4"), glm::mat4(1.0f));
    EXPECT_FLOAT_EQ(shell->renders[0]->GetSharedMaterial(0)->GetFloat("_LayerOffset"), 0.0f);
    // Shells share one position, so their drawing order must come from the queue: each shell gets
    // the base queue plus its index, 3000 up to 3039, and outer layers are drawn after inner ones.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(shell->renders[static_cast<std::size_t>(i)]->GetSharedMaterial(0)->renderQueue(), 3000 + i);
    EXPECT_EQ(shell->layers[5]->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(shell->layers[5]->parent(), nullptr) << "shells are roots of their own";
    // A controller left on a shell would start building shells of its own.
    EXPECT_EQ(shell->layers[5]->gameObject()->GetComponent<ShellControllerTest>(), nullptr);
}

TEST_F(FurShellTest, WithoutUrpOnePropertyBlockCarriesTheValues) {
    ShellControllerTest* shell = MakeFur(10, 2000, false);
    Frames(1);
    engine::Renderer* r = shell->renders[5].Get();
    EXPECT_EQ(r->GetSharedMaterial(0), shell->BaseMat.Get()) << "no copies for an opaque base";
    EXPECT_TRUE(r->ownMaterialCopies().empty());
    engine::MaterialPropertyBlock block;
    // With the material shared by the shells, values that differ from shell to shell have to live
    // in each renderer's property block. Shell 5 of 10 gets 5 / 10 = 0.5 there.
    r->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_LayerOffset"), 0.5f);
}

TEST_F(FurShellTest, TheQualityCountShowsLayersAndSurvivesARebuild) {
    ShellControllerTest* shell = MakeFur(40, 2000);
    Frames(1);
    EXPECT_EQ(Visible(*shell), 40);
    const struct {
        // Each step starts from the result of the one before. -1 shows all 40 layers and 0 hides
        // them all, while -2 and 50, which is more than the 40 that exist, change nothing: after
        // 12 both leave 12 visible.
        int count, visible;
    } steps[] = {{10, 10}, {-1, 40}, {12, 12}, {50, 12}, {-2, 12}, {0, 0}, {-2, 0}, {25, 25}};
    for (const auto& s : steps) {
        ShellControllerTest::SetLayerCount(s.count);
        EXPECT_EQ(Visible(*shell), s.visible) << s.count;
    }
    // Through the render-quality manager's hook, as the scripts reach it.
    engine::GameObject::Create("RP")->AddComponent<game::RPAssetMgr>()->SetFurLayerCount(7);
    EXPECT_EQ(Visible(*shell), 7);

    // The flag is picked up on the next frame, which rebuilds the shells. New shells would start
    // out visible, so the count of 7 has to be applied to them again.
    shell->isRefreshData = true;
    Frames(1);
    EXPECT_EQ(Visible(*shell), 7) << "a rebuild keeps the last count";
    shell->SetEnabled(false);
    EXPECT_EQ(Visible(*shell), 0);
    // The call is static and reaches the controllers that are enabled. This one is disabled, so it
    // misses the 20 and comes back with its own 7.
    ShellControllerTest::SetLayerCount(20);
    shell->SetEnabled(true);
    EXPECT_EQ(Visible(*shell), 7) << "a disabled controller ignored the count";
}

TEST_F(FurShellTest, TearDownDestroysEveryShellAndEveryCopyItMade) {
    for (int queue : {2000, 3000}) {
        ShellControllerTest* shell = MakeFur(6, queue);
        Frames(1);
        // These references turn null when their object is destroyed, so they can be collected now
        // and counted after the teardown. Raw pointers would dangle by then.
        std::vector<engine::Ref<Material>> copies;
        std::vector<engine::Ref<engine::GameObject>> shells;
        for (const auto& r : shell->renders) {
            for (Material* m : r->ownMaterialCopies()) copies.emplace_back(m);
            shells.emplace_back(r->gameObject());
        }
        EXPECT_EQ(Alive(copies), 6) << queue;
        engine::Destroy(shell->gameObject());
        Frames(2);  // the part goes at the end of one frame, its shells at the next
        EXPECT_EQ(Alive(copies), 0) << queue;
        int left = 0;
        for (const auto& s : shells) left += s ? 1 : 0;
        EXPECT_EQ(left, 0);
        // The static list must not keep a destroyed controller, since SetLayerCount would still
        // try to reach it. The second round of the loop also relies on starting with an empty
        // list.
        EXPECT_TRUE(ShellControllerTest::list().empty());
    }
}

TEST_F(FurShellTest, AMaskTextureBeforeTheFirstFrameWaitsForTheStart) {
    ShellControllerTest* shell = MakeFur(4, 3000);
    engine::Texture2D mask(2, 2);
    // No shells exist yet, so the texture is held back and the base material stays untouched. The
    // start then puts it on the base as well as on the shells' own copies.
    shell->ChangeBaseMatTexture(&mask);
    EXPECT_EQ(shell->BaseMat->GetTexture("_FurMaskTex"), nullptr);
    Frames(1);
    EXPECT_EQ(shell->BaseMat->GetTexture("_FurMaskTex"), &mask);
    EXPECT_EQ(shell->renders[2]->GetSharedMaterial(0)->GetTexture("_FurMaskTex"), &mask);
    // With this flag off both calls are ignored, even the one that passes null, so the base
    // material and its mask stay as they were.
    shell->isCanChange = false;
    shell->ChangeBaseMatTexture(nullptr);
    shell->ChangeBaseMat(NewMaterial("Other", "Avatar/FurShell"));
    EXPECT_EQ(shell->BaseMat->GetTexture("_FurMaskTex"), &mask);
    EXPECT_EQ(shell->BaseMat->name, "FurBase");
}

TEST_F(FurShellTest, RigidShellsSitOnTheTargetOrLagBehindIt) {
    ShellControllerTest* still = MakeFur(4, 2000, true, false);
    ShellControllerTest* moving = MakeFur(4, 2000, true, true);
    Frames(1);
    still->transform()->SetPosition({5, 2, 3});
    moving->transform()->SetPosition({5, 2, 3});
    // The target jumps 4 units along x. With four layers and a step of 0.01 s, layer 0 covers 0.2
    // of the gap and reaches 1.8, while layer 3 covers 0.05 and reaches 1.2. Without isFurMove the
    // shells land on the target in the same frame.
    Frames(1, 0.01f);
    for (const auto& l : still->layers) EXPECT_EQ(l->position(), glm::vec3(5, 2, 3));
    // Speed s × (N - i), s = tenacity / N: the innermost follows fastest.
    const float inner = moving->layers[0]->position().x;
    const float outer = moving->layers[3]->position().x;
    EXPECT_NEAR(inner, 1 + 4 * (1.0f * 0.01f * 20.0f), 1e-4f);
    EXPECT_NEAR(outer, 1 + 4 * (0.25f * 0.01f * 20.0f), 1e-4f);
}

TEST_F(FurShellTest, SkinnedShellsMoveOnlyTheirShaderValues) {
    engine::GameObject* part = engine::GameObject::Create("Bag");
    auto* renderer = part->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->SetSharedMaterials({NewMaterial("Bag", "Avatar/Toon")});
    auto* shell = part->AddComponent<ShellControllerTest>();
    shell->BaseMat = NewMaterial("FurBase", "Avatar/FurShell");
    shell->LayerCount = 4;
    shell->isFurMove = true;
    Frames(1);
    part->transform()->SetPosition({1, 0, 0});
    Frames(1, 0.01f);
    EXPECT_EQ(shell->layers[0]->position(), glm::vec3(0)) << "the shell objects stay";
    // For a skinned part the lag goes to the shader as an offset back from the target. Layer 0 has
    // covered 0.2 of a move of 1, so the offset is 0.2 - 1 = -0.8.
    const glm::vec4 lag = shell->renders[0]->GetSharedMaterial(0)->GetVector("_FurTargetOffset");
    EXPECT_NEAR(lag.x, -(1.0f - 0.2f), 1e-4f);
}

TEST_F(FurShellTest, TheFurPassDrawsNineteenMoreLayersAfterTheSkybox) {
    game::FurRenderFeature feature;
    feature.Create();
    EXPECT_EQ(game::FurRenderFeature::instance, &feature);
    engine::ScriptableRenderer renderer;
    engine::RenderingData frame;
    feature.AddRenderPasses(renderer, frame);
    engine::ScriptableRenderContext context;
    renderer.Execute(context, frame);
    // Each of the 19 layers takes two calls, and its draw is the second of the pair: layer 1 is at
    // index 1, layer 19 at index 37. Offsets run from 0.05 to 0.95.
    ASSERT_EQ(context.calls.size(), 38u);
    for (int i = 1; i < 20; ++i) {
        const engine::RenderCall& draw = context.calls[static_cast<std::size_t>(2 * i - 1)];
        EXPECT_EQ(draw.kind, engine::RenderCall::Kind::DrawRenderers);
        EXPECT_EQ(draw.tag, "FurRendererLayer");
        EXPECT_FLOAT_EQ(draw.layerOffset, static_cast<float>(i) / 20.0f);
        EXPECT_EQ(draw.queueMin, 2000);
        EXPECT_EQ(draw.queueMax, 5000);
        EXPECT_EQ(draw.layerMask, -1);
    }
    EXPECT_EQ(feature.pass()->renderPassEvent, engine::RenderPassEvent::AfterRenderingSkybox);
    EXPECT_EQ(engine::CommandBufferPool::Outstanding(), 0);

    game::FurRenderFeature single;
    // With a single pass name there are no extra layers to draw, and the command buffers must
    // still go back to the pool.
    single.settings.filterSettings.PassNames = {"FurRendererLayer"};
    single.Create();
    engine::ScriptableRenderer r2;
    single.AddRenderPasses(r2, frame);
    engine::ScriptableRenderContext c2;
    r2.Execute(c2, frame);
    EXPECT_TRUE(c2.calls.empty());
    EXPECT_EQ(engine::CommandBufferPool::Outstanding(), 0);
}

TEST_F(FurShellTest, ThePlayersPipelineRunsTheFurPassForEachCamera) {
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    Frames(1);
    int draws = 0;
    for (const auto& call : engine::RenderPipeline::lastFrame())
        draws += call.kind == engine::RenderCall::Kind::DrawRenderers && call.tag == "FurRendererLayer";
    EXPECT_EQ(draws, 19);
}

}  // namespace

namespace {

TEST_F(FurShellTest, CheckMatCopiesChangedBaseValuesIntoEveryShell) {
    ShellControllerTest* shell = MakeFur(3, 2000);
    Frames(1);
    Material* base = shell->BaseMat.Get();
    base->SetColor("_RimColor", glm::vec4(0, 1, 0, 1));
    base->SetFloat("_FurShadow", 0.75f);
    engine::Texture2D tex(1, 1);
    base->SetTexture("_FurTex", &tex);
    // The shells draw with copies made when they were built, so later edits to the base need this
    // call to reach them. One colour, one float and one texture are tried, as each kind is copied
    // separately.
    shell->CheckMat();
    for (const auto& r : shell->renders) {
        Material* m = r->GetSharedMaterial(0);
        EXPECT_EQ(m->GetColor("_RimColor"), glm::vec4(0, 1, 0, 1));
        EXPECT_FLOAT_EQ(m->GetFloat("_FurShadow"), 0.75f);
        EXPECT_EQ(m->GetTexture("_FurTex"), &tex);
    }
}

}  // namespace
