/*
 * Runs colour, slider and alpha fades on an avatar's face material over simulated frames and reads
 * the shader properties back. SetUp builds an object with the controller, gives it a head part
 * that uses the material, and lets one frame pass. The tests then call the controller, step time
 * by hand and look shortly before and shortly after a fade should end, so that rounding of the
 * frame times cannot decide the result.
 */
#include <gtest/gtest.h>

#include "avatar/RoleMaterialCtrl.h"
#include "avatar/RoleShaderParam.h"
#include "avatar/RoleShaderTween.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::Material;
using game::RoleMaterialCtrl;

class FaceTweenTest : public test::AvatarTest {
protected:
    void SetUp() override {
        AvatarTest::SetUp();
        root = engine::GameObject::Create("Avatar");
        ctrl = root->AddComponent<RoleMaterialCtrl>();
        // The lower-case "_facec" in the name is needed for fades; a material named Face_FACEC
        // takes the colour but is not tweened.
        face = NewMaterial("Face_facec", "Avatar/ToonFaceSSS1");
        AddPart(root, "Head", {face});
        Frames(1);
    }

    engine::GameObject* root = nullptr;
    RoleMaterialCtrl* ctrl = nullptr;
    Material* face = nullptr;
};

TEST_F(FaceTweenTest, TheControllerBringsItsTweenComponent) {
    ASSERT_NE(ctrl->_shaderTw.Get(), nullptr);
    EXPECT_EQ(root->GetComponent<game::RoleShaderTween>(), ctrl->_shaderTw.Get());
}

TEST_F(FaceTweenTest, ABlusherFadesInFromTransparentOnceFromTheLastCall) {
    const glm::vec4 pink(1.0f, 0.4f, 0.5f, 0.8f);
    ctrl->SetColor(4, pink, pink, true);
    EXPECT_EQ(face->GetColor("_DyeColor1"), pink) << "kept until the first step";
    Frames(10, 0.1f);
    ctrl->SetColor(4, pink, pink, true);  // kills the first fade
    Frames(1, 0.1f);
    EXPECT_LT(face->GetColor("_DyeColor1").a, 0.2f) << "from transparent again";
    // 39 steps since the second call make 3.9 s, but 4.9 s since the first. A fade still timed
    // from the first call would be over by now, while this one ends within the next two steps, by
    // 4.1 s.
    Frames(38, 0.1f);
    EXPECT_LT(face->GetColor("_DyeColor1").a, pink.a);
    Frames(2, 0.1f);
    EXPECT_EQ(face->GetColor("_DyeColor1"), pink);
    EXPECT_EQ(ctrl->_shaderTw->_tween, 0);
}

TEST_F(FaceTweenTest, EyeShadowSweepsTheSliderAndLipstickFadesOverFiveSeconds) {
    ctrl->SetColor(3, glm::vec4(1), glm::vec4(1), true);
    EXPECT_FLOAT_EQ(face->GetFloat("_EyeSlider"), 0.0f);
    Frames(25, 0.1f);
    // 2.5 s in. A linear sweep over 5 s would only be at 0.5 here, so the strict bound expects the
    // slider to be ahead of that.
    const float half = face->GetFloat("_EyeSlider");
    EXPECT_GT(half, 0.5f);
    EXPECT_LT(half, 1.0f);
    Frames(26, 0.1f);
    EXPECT_FLOAT_EQ(face->GetFloat("_EyeSlider"), 1.0f);

    ctrl->SetColor(5, glm::vec4(1, 0, 0, 1), glm::vec4(1), glm::vec4(1), true);
    Frames(49, 0.1f);
    EXPECT_LT(face->GetColor("_DyeColor2").a, 1.0f);
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(face->GetColor("_DyeColor2").a, 1.0f);
}

TEST_F(FaceTweenTest, AFaceWhoseFragmentIsInCapitalsIsColouredButNotTweened) {
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* c = other->AddComponent<RoleMaterialCtrl>();
    Material* upper = NewMaterial("Face_FACEC", "Avatar/ToonFaceSSS1");
    AddPart(other, "Head", {upper});
    Frames(1);
    const glm::vec4 red(1, 0, 0, 1);
    c->SetColor(4, red, red, true);
    EXPECT_EQ(upper->GetColor("_DyeColor1"), red);
    EXPECT_EQ(c->_shaderTw->_tween, 0);
    EXPECT_EQ(c->_shaderTw->FindMaterial("_facec"), nullptr);
}

TEST_F(FaceTweenTest, MaterialAlphaUsesBaseColourOnlyForDitherTransparency) {
    Material* dither = NewMaterial("Dress", "Universal/Lit_Dither_Transparency");
    dither->SetColor("_Color", glm::vec4(1));
    dither->SetColor("_BaseColor", glm::vec4(1));
    RoleMaterialCtrl::SetMatAlpha(dither, 0.25f);
    EXPECT_FLOAT_EQ(dither->GetColor("_BaseColor").a, 0.25f);
    EXPECT_FLOAT_EQ(dither->GetColor("_Color").a, 1.0f);
    RoleMaterialCtrl::SetMatAlpha(face, 0.5f);
    EXPECT_FLOAT_EQ(face->GetColor("_Color").a, 0.5f);
    // No expectation follows: the call only has to return.
    RoleMaterialCtrl::SetMatAlpha(nullptr, 0.5f);
}

TEST_F(FaceTweenTest, AKilledFadeLeavesItsAlphaAndSkipsItsEnd) {
    int ends = 0;
    ctrl->AlphaAnim(face, 1.0f, 0.0f, [&](Material*) { ++ends; });
    Frames(4, 0.1f);
    const float mid = face->GetColor("_Color").a;
    ctrl->OnKillTween();
    // One more second is longer than the 0.9 s in which the later fade completes, so a fade that
    // survived the kill would change the alpha and count an end.
    Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(face->GetColor("_Color").a, mid);
    EXPECT_EQ(ends, 0);
    // Adding 100 for a different material lets the total of 1 prove both that the callback ran
    // once and that it received the face.
    ctrl->AlphaAnim(face, 0.0f, 1.0f, [&](Material* m) { ends += m == face ? 1 : 100; });
    Frames(9, 0.1f);
    EXPECT_EQ(ends, 1);
}

TEST_F(FaceTweenTest, ToonValuesAreWrittenBeforeTheFirstFrame) {
    engine::GameObject* go = engine::GameObject::Create("Toon");
    auto* param = go->AddComponent<game::RoleShaderParam>();
    param->material = face;
    game::ShaderParam values;
    values._HColor = glm::vec4(0.9f, 0.8f, 0.7f, 1);
    values._ToonSteps = 3;
    values._RimSmooth = 0.25f;
    param->shaderParam = values;
    EXPECT_FALSE(face->HasProperty("_ToonSteps"));
    Frames(1);
    EXPECT_EQ(face->GetColor("_HColor"), values._HColor);
    EXPECT_FLOAT_EQ(face->GetFloat("_ToonSteps"), 3.0f);
    EXPECT_FLOAT_EQ(face->GetFloat("_RimSmooth"), 0.25f);
    // _SColor was not assigned above, so the record's defaults are written along with the changed
    // values.
    EXPECT_EQ(face->GetColor("_SColor"), values._SColor);

    // No record: nothing.
    Material* bare = NewMaterial("Bare", "Avatar/Toon");
    auto* none = engine::GameObject::Create("None")->AddComponent<game::RoleShaderParam>();
    none->material = bare;
    Frames(1);
    EXPECT_FALSE(bare->HasProperty("_HColor"));
}

}  // namespace
