/*
 * Covers recolouring and retexturing an avatar through the material controller and through the
 * role controller that passes textures on. Materials are picked by a fragment of their name from a
 * cached map, which takes in new parts only on a forced refresh. The first fixture builds an
 * avatar by hand for exact colour checks; the second spawns the sample avatar so that textures
 * come from real bundles. Texture tests also count holds, because each load has to be matched by a
 * release, even when an animated swap is cut short by another.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/RoleCtrl.h"
#include "avatar/RoleMaterialCtrl.h"
#include "avatar/ShellControllerTest.h"
#include "core/resources/ResManager.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::Material;
using game::RoleMaterialCtrl;
using ResManager = game::LuaFramework::ResManager;

// Three clearly different colours, so an argument that lands in the wrong property is noticed.
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// A hand-made avatar: the controller on the root, parts as children.
class RoleMaterialTest : public test::AvatarTest {
protected:
    // The names mix letter cases on purpose: "Hair_HairC" must still be found by "hairc", since
    // names are lower-cased before matching. Body's second slot is null so that walks over the
    // parts meet an empty slot.
    void SetUp() override {
        AvatarTest::SetUp();
        root = engine::GameObject::Create("Avatar");
        ctrl = root->AddComponent<RoleMaterialCtrl>();
        skin = NewMaterial("Body_skinc", "Avatar/ToonSSS");
        hair = NewMaterial("Hair_HairC", "Avatar/ToonHair");
        face = NewMaterial("Face_facec", "Avatar/ToonFaceSSS1");
        eye = NewMaterial("Eye_eyec", "Avatar/ToonEye");
        AddPart(root, "Body", {skin, nullptr});
        AddPart(root, "Head", {face, eye});
        AddPart(root, "Hair", {hair});
        Frames(1);  // the property ids
    }

    engine::GameObject* root = nullptr;
    RoleMaterialCtrl* ctrl = nullptr;
    Material *skin = nullptr, *hair = nullptr, *face = nullptr, *eye = nullptr;
};

TEST_F(RoleMaterialTest, EachColourTypeWritesItsPropertiesOnItsParts) {
    const struct {
        int type;
        std::vector<std::pair<Material*, std::string>> written;
    } cases[] = {
        {1, {{skin, "_BaseColor"}}},
        {2, {{hair, "_BaseColor"}}},
        {3, {{face, "_DyeColor0"}, {face, "_EyeColor2"}}},
        {4, {{face, "_DyeColor1"}, {face, "_DyeColor1_1"}}},
        {5, {{face, "_DyeColor2"}, {face, "_DyeColor2_1"}, {face, "_DyeColor2_2"}}},
        {6, {{eye, "_BaseColor"}}},
        {0, {}},
        {7, {}},
    };
    const std::vector<std::string> properties{"_BaseColor",   "_DyeColor0", "_EyeColor2",   "_DyeColor1",
                                              "_DyeColor1_1", "_DyeColor2", "_DyeColor2_1", "_DyeColor2_2"};
    for (const auto& c : cases) {
        // Grey is none of the three colours passed in, so any property that is no longer grey must
        // have been written by the call below.
        for (Material* m : {skin, hair, face, eye})
            for (const std::string& p : properties) m->SetColor(p, glm::vec4(0.5f));
        ctrl->SetColor(c.type, kRed, kGreen, kBlue, false);
        for (Material* m : {skin, hair, face, eye}) {
            for (const std::string& p : properties) {
                // The full grid of four materials and eight properties is compared, so a stray
                // write fails the test just as a missing one does. Types 0 and 7 list nothing and
                // must leave everything grey.
                bool expected = false;
                for (const auto& [wm, wp] : c.written) expected = expected || (wm == m && wp == p);
                EXPECT_EQ(m->GetColor(p) != glm::vec4(0.5f), expected)
                    << "type " << c.type << " " << m->name << "." << p;
            }
        }
    }
    // The grid shows only that something was written; these two calls check which colour goes
    // where. Type 5 puts its third colour in _DyeColor2_2, and type 3 puts its second in
    // _EyeColor2.
    ctrl->SetColor(5, kRed, kGreen, kBlue, false);
    ctrl->SetColor(3, kBlue, kGreen, kRed, false);
    EXPECT_EQ(face->GetColor("_DyeColor2_2"), kBlue);
    EXPECT_EQ(face->GetColor("_DyeColor0"), kBlue);
    EXPECT_EQ(face->GetColor("_EyeColor2"), kGreen);
}

TEST_F(RoleMaterialTest, SecondColoursNeedAToonFaceSss1Shader) {
    // The material name matches, but the shader name lacks the SSS1 ending. Only the first colour
    // may be written, and the others must not even be created as properties.
    Material* plain = NewMaterial("Face_facec", "Avatar/ToonFace");
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* c = other->AddComponent<RoleMaterialCtrl>();
    AddPart(other, "Head", {plain});
    Frames(1);
    c->SetColor(5, kRed, kGreen, kBlue, false);
    c->SetColor(4, kRed, kGreen, false);
    EXPECT_EQ(plain->GetColor("_DyeColor2"), kRed);
    EXPECT_EQ(plain->GetColor("_DyeColor1"), kRed);
    for (const char* p : {"_DyeColor2_1", "_DyeColor2_2", "_DyeColor1_1"}) EXPECT_FALSE(plain->HasProperty(p)) << p;

    // Any letter case of the shader name counts; the short forms pass (1, 1, 1, 0).
    face->SetShader(NewMaterial("x", "Avatar/TOONFACESSS1")->shader());
    // The short form leaves out the third colour, which then arrives as white with zero alpha.
    ctrl->SetColor(5, kRed, kGreen, false);
    EXPECT_EQ(face->GetColor("_DyeColor2_1"), kGreen);
    EXPECT_EQ(face->GetColor("_DyeColor2_2"), glm::vec4(1, 1, 1, 0));
}

TEST_F(RoleMaterialTest, TheMapKeepsTheFirstMaterialOfANameAndGrowsOnlyOnAForcedRefresh) {
    // Same name as the skin material but a different object, so only one of the two can hold the
    // name's place in the map.
    Material* twin = NewMaterial("Body_skinc", "Avatar/ToonSSS");
    AddPart(root, "Twin", {twin});
    ctrl->SetColor1(1, kRed, false);
    EXPECT_EQ(skin->GetColor("_BaseColor"), kRed);
    EXPECT_NE(twin->GetColor("_BaseColor"), kRed) << "first name wins";

    // A new eye part is not seen by SetEyeColor until a forced refresh ran.
    Material* newEye = NewMaterial("Eye2_eyec", "Avatar/ToonEye");
    AddPart(root, "Eye2", {newEye});
    // This call works from the map as it stands, so the new part keeps its colour.
    ctrl->SetEyeColor(kGreen, 1.0f);
    EXPECT_EQ(eye->GetColor("_BaseColor"), kGreen);
    EXPECT_NE(newEye->GetColor("_BaseColor"), kGreen);
    // The body colour call does force a refresh. Its effect is visible only through the next
    // SetEyeColor, which now reaches the new material.
    ctrl->SetBodyColor(kBlue, 1.0f, 1.0f);
    ctrl->SetEyeColor(kGreen, 1.0f);
    EXPECT_EQ(newEye->GetColor("_BaseColor"), kGreen);

    // Capital letters in the fragment match nothing; a destroyed material is skipped.
    int seen = 0;
    // Only the material names are lower-cased here, not the fragment, so "_SKINC" can never match.
    ctrl->SetMaterialByPartName("_SKINC", [&](Material*) { ++seen; });
    EXPECT_EQ(seen, 0);
    ctrl->SetMaterialByPartName("hairc", [&](Material*) { ++seen; });
    EXPECT_EQ(seen, 1);
    // Skin, hair, face, eye and the new eye make five; the twin and the null slot add no entry.
    EXPECT_EQ(ctrl->_mats.size(), 5u);
}

TEST_F(RoleMaterialTest, AnEmptySlotIsLoggedAndTheWalkGoesOn) {
    engine::LogCapture log;
    // Type 6 targets the eye on Head, a part added after Body, so the walk has to get past Body's
    // empty slot to colour it.
    ctrl->SetColor1(6, kRed, false);
    EXPECT_TRUE(log.Contains("Body sharedMaterials is empty"));
    EXPECT_EQ(eye->GetColor("_BaseColor"), kRed);
}

TEST_F(RoleMaterialTest, SssIntensityOnlyOnSkinWithAnSssShader) {
    // Its name marks it as skin but its shader name has no SSS, so it isolates the shader
    // condition from the name condition.
    Material* flat = NewMaterial("Arm_skinc", "Avatar/Toon");
    AddPart(root, "Arm", {flat});
    // Needed for the new Arm to be in the map at all; without it the check on it would pass for
    // the wrong reason.
    ctrl->InitMaterialMap(true);
    ctrl->SetSSSIntensity(0.7f);
    EXPECT_FLOAT_EQ(skin->GetFloat("_SSSIntensity"), 0.7f);
    EXPECT_FALSE(flat->HasProperty("_SSSIntensity"));
}

TEST_F(RoleMaterialTest, OnDestroyMaterialFreesTheRenderersCopiesOnly) {
    auto* head = root->transform()->Find("Head")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    // Asking for materials() makes copies that belong to this renderer, with " (Instance)" added
    // to their names. Those are what the call below must destroy.
    const std::vector<Material*> copies = head->materials();
    ASSERT_EQ(copies.size(), 2u);
    engine::Ref<Material> copy(copies[0]);
    EXPECT_EQ(copy->name, "Face_facec (Instance)");
    EXPECT_NE(copies[0], face);
    ctrl->OnDestroyMaterial(root);
    // The check waits a frame because the destruction need not be immediate.
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(face->name, "Face_facec") << "the shared material stays";
    // Body was never asked for its materials, so it has no copies; the clean-up must not create
    // some just to destroy them.
    EXPECT_TRUE(root->transform()
                    ->Find("Body")
                    ->gameObject()
                    ->GetComponent<engine::SkinnedMeshRenderer>()
                    ->ownMaterialCopies()
                    .empty())
        << "no copies are made to be destroyed";
}

// The sample avatar through the content bundles.
class RoleTextureTest : public test::AvatarTest {
protected:
    void SetUp() override {
        AvatarTest::SetUp();
        role = SpawnRole();
        ASSERT_NE(role, nullptr);
        ctrl = role->GetComponent<game::RoleCtrl>();
        ASSERT_NE(ctrl, nullptr);
        Frames(1);
        face = FindFace();
        ASSERT_NE(face, nullptr);
    }
    // Searches the shared materials, so looking for the face makes no renderer copies and later
    // checks read the very material the controller changes. Returns null if there is none, which
    // SetUp turns into a fatal failure.
    Material* FindFace() {
        for (auto* r : role->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
            for (Material* m : r->sharedMaterials())
                if (m && m->name == "Face_facec") return m;
        return nullptr;
    }

    engine::GameObject* role = nullptr;
    game::RoleCtrl* ctrl = nullptr;
    Material* face = nullptr;
};

TEST_F(RoleTextureTest, SlotsApplyWhereTheMaterialHasATextureAndReportWhatHappened) {
    // Slot 3 maps to _EyeTex. The starting texture matters, because a slot is applied only where
    // the material already has a texture.
    engine::Texture2D* before = face->GetTexture("_EyeTex");
    ASSERT_NE(before, nullptr) << "the template's starting texture";
    EXPECT_TRUE(ctrl->SetTexture(3, "Avatar/Textures/EyeShadowBold"));
    engine::Texture2D* bold = face->GetTexture("_EyeTex");
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold, before);
    EXPECT_EQ(Holds("Avatar/Textures/EyeShadowBold"), 1) << "the direct path keeps its hold";

    // No texture under "_DyeTex_1" yet: it stays empty, the call still succeeds.
    EXPECT_TRUE(ctrl->SetTexture(5, "Avatar/Textures/Blush"));
    // Success reports that the slot and the texture were found, not that any material changed.
    EXPECT_EQ(face->GetTexture("_DyeTex_1"), nullptr);

    // Slot 6 fails even though this texture loads, while the next line fails because of the
    // texture itself.
    EXPECT_FALSE(ctrl->SetTexture(6, "Avatar/Textures/Blush"));
    EXPECT_FALSE(ctrl->SetTexture(3, "Avatar/Textures/Missing"));
    EXPECT_TRUE(ctrl->SetTexture(20, "Avatar/Textures/Missing")) << "the fur slot always succeeds";
    // The filter is lower-cased first.
    EXPECT_TRUE(ctrl->SetTexture(10, "Avatar/Textures/Skin", 0, "_SKINC"));
}

TEST_F(RoleTextureTest, AnAnimatedSwapDipsToFortyPercentSwapsAndComesBackWithOneRelease) {
    // This extra load gives a pointer to compare with and a steady hold of 1, so the swap's own
    // hold shows as a second one.
    engine::Texture2D* keep = ResManager::LoadTexture("Avatar/Textures/EyeShadowBold");  // another holder
    ASSERT_NE(keep, nullptr);
    // The fade works on the alpha of _Color, so it has to start from a known 1.
    face->SetColor("_Color", glm::vec4(1));
    ASSERT_TRUE(ctrl->SetTexture(3, "Avatar/Textures/EyeShadowBold", 1));
    EXPECT_EQ(Holds("Avatar/Textures/EyeShadowBold"), 2);
    // At 0.7 s the fade out is still under way. The eighth frame, at 0.8 s, reaches alpha 0.4, and
    // the texture changes at that lowest point.
    Frames(7, 0.1f);
    EXPECT_GT(face->GetColor("_Color").a, 0.4f);
    EXPECT_NE(face->GetTexture("_EyeTex"), keep) << "not swapped during the fade out";
    Frames(1, 0.1f);
    EXPECT_NEAR(face->GetColor("_Color").a, 0.4f, 1e-4f);
    EXPECT_EQ(face->GetTexture("_EyeTex"), keep);
    // Another 0.8 s brings the alpha back to 1, so a whole swap takes 1.6 s.
    Frames(8, 0.1f);
    EXPECT_NEAR(face->GetColor("_Color").a, 1.0f, 1e-4f);
    EXPECT_EQ(ctrl->RunningFades(), 0);
    EXPECT_EQ(Holds("Avatar/Textures/EyeShadowBold"), 1) << "one load, one release";
    EXPECT_EQ(face->GetTexture("_EyeTex"), keep);
}

TEST_F(RoleTextureTest, ASecondChangeDuringASwapEndsWithTheLastTextureAtFullAlpha) {
    ResManager::LoadTexture("Avatar/Textures/EyeShadowBold");
    engine::Texture2D* soft = ResManager::LoadTexture("Avatar/Textures/EyeShadowSoft");
    ctrl->SetTexture(3, "Avatar/Textures/EyeShadowBold", 1);
    // 0.4 s is halfway through the fade out, so the first texture has not been applied when the
    // second request replaces it.
    Frames(4, 0.1f);
    ctrl->SetTexture(3, "Avatar/Textures/EyeShadowSoft", 1);
    EXPECT_EQ(Holds("Avatar/Textures/EyeShadowBold"), 1) << "the superseded swap gave its hold back";
    // Two seconds exceed the 1.6 s of a full swap. A leftover of the first one would show as the
    // wrong texture or as an alpha below 1.
    Frames(20, 0.1f);
    EXPECT_EQ(face->GetTexture("_EyeTex"), soft);
    EXPECT_FLOAT_EQ(face->GetColor("_Color").a, 1.0f);
    EXPECT_EQ(Holds("Avatar/Textures/EyeShadowSoft"), 1);
}

TEST_F(RoleTextureTest, EveryMatchingMaterialCompletesItsSwap) {
    engine::Texture2D* blush = ResManager::LoadTexture("Avatar/Textures/Blush");
    auto* extra = role->transform()->Find("Head")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    Material* second = NewMaterial("Mask_facec", "Avatar/ToonFaceSSS1");
    // The new material needs some texture in _DyeTex first, or the slot would pass it by.
    second->SetTexture("_DyeTex", face->GetTexture("_DyeTex"));
    extra->SetSharedMaterial(2, second);
    // The added material is not in the cached map until this forced refresh.
    ctrl->InitMaterialMap(true);
    ASSERT_TRUE(ctrl->SetTexture(4, "Avatar/Textures/Blush", 2));
    Frames(20, 0.1f);
    EXPECT_EQ(face->GetTexture("_DyeTex"), blush);
    EXPECT_EQ(second->GetTexture("_DyeTex"), blush);
    EXPECT_FLOAT_EQ(second->GetColor("_Color").a, 1.0f);
    // Two materials share one load, so it must be released once, after both have finished; the 1
    // left is the test's own hold.
    EXPECT_EQ(Holds("Avatar/Textures/Blush"), 1);
}

TEST_F(RoleTextureTest, SetMatTextureMatchesNamesCaseSensitivelyAndReleasesItsLoad) {
    engine::Texture2D* tex = ResManager::LoadTexture("Avatar/Textures/HairBase");
    Material* hair = nullptr;
    Material* body = nullptr;
    for (auto* r : role->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        for (Material* m : r->sharedMaterials()) {
            if (m && m->name == "Hair_hairc") hair = m;
            if (m && m->name == "Body_skinc") body = m;
        }
    ASSERT_TRUE(hair && body);
    engine::Texture2D* bodyBefore = body->GetTexture("_BaseMap");
    // "Hair" is found in "Hair_hairc", but "BODY" doesn't match "Body_skinc", so the body must
    // keep its old texture.
    ctrl->SetMatTexture("Avatar/Textures/HairBase", {"Hair", "BODY"});
    EXPECT_EQ(hair->GetTexture("_BaseMap"), tex);
    EXPECT_EQ(body->GetTexture("_BaseMap"), bodyBefore);
    // The load made by the call has been given back, leaving just the hold taken at the top of the
    // test.
    EXPECT_EQ(Holds("Avatar/Textures/HairBase"), 1);
}

TEST_F(RoleTextureTest, FurMaterialAndMaskReachTheShells) {
    auto* shell = role->GetComponentInChildren<game::ShellControllerTest>();
    ASSERT_NE(shell, nullptr);
    Frames(1);
    engine::Texture2D* spots = ResManager::LoadTexture("Avatar/Textures/FurMaskSpots");
    // Slot 20 goes to the fur shells rather than to a named material. The mask must arrive both on
    // the base material and on the material of a single shell, sampled here at index 3.
    ctrl->SetTexture(20, "Avatar/Textures/FurMaskSpots");
    EXPECT_EQ(shell->BaseMat->GetTexture("_FurMaskTex"), spots);
    EXPECT_EQ(shell->renders[3]->GetSharedMaterial(0)->GetTexture("_FurMaskTex"), spots);
    EXPECT_EQ(Holds("Avatar/Textures/FurMaskSpots"), 1);

    ctrl->ChangeFurMat("Avatar/Materials/FurPlush");
    ASSERT_NE(shell->BaseMat.Get(), nullptr);
    EXPECT_EQ(shell->BaseMat->name, "Collar_furPlush");
    EXPECT_EQ(shell->BaseMat->GetTexture("_FurMaskTex"), spots) << "the mask goes over to the new material";
    // A shell further out, at index 7, shows that the shells take over the new material's values
    // as well.
    EXPECT_FLOAT_EQ(shell->renders[7]->GetSharedMaterial(0)->GetFloat("_FurShadow"), 0.4f);
}

}  // namespace
