/*
 * Checks how a skinned mesh renderer hands out its materials, how a template built from JSON
 * passes material slots and bone references on to its instances, and what an animator reports
 * about its states. Shared materials are set slot by slot; asking for materials() swaps each
 * filled slot for a copy the renderer owns, so later reads of the shared slots see the copies. The
 * JSON tests build a template, instantiate it and then look at the instance.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ObjectBuilder.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Material;

class MeshRendererTest : public test::EngineTest {
protected:
    // The JSON below names components by type, so the types are registered before each test body
    // runs.
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterEngineComponents();
    }
};

TEST_F(MeshRendererTest, CopiesAreMadeOncePerSlotAndGoWithTheirRenderer) {
    Material a, b;
    a.name = "A";
    a.SetColor("_Color", glm::vec4(1, 0, 0, 1));
    engine::GameObject* go = engine::GameObject::Create("Part");
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->SetSharedMaterials({&a, nullptr, &b});
    ASSERT_EQ(r->materialCount(), 3);
    // The single sharedMaterial is a view of slot 0.
    EXPECT_EQ(r->sharedMaterial.Get(), &a);

    const auto first = r->materials();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1], nullptr) << "an empty slot stays empty";
    EXPECT_EQ(first[0]->name, "A (Instance)");
    EXPECT_EQ(first[0]->GetColor("_Color"), a.GetColor("_Color"));
    // The copy has taken over the slot, so the shared getter no longer returns `a`.
    EXPECT_EQ(r->GetSharedMaterial(0), first[0]);
    EXPECT_EQ(r->materials(), first) << "made once";
    // Of the three slots one is empty, which leaves two copies to own.
    EXPECT_EQ(r->ownMaterialCopies().size(), 2u);

    // A clone shares the slots and makes its own copies on request.
    engine::GameObject* clone = engine::Instantiate(go);
    auto* cr = clone->GetComponent<engine::SkinnedMeshRenderer>();
    // The clone was made after the copies, so its slots point at copies that belong to `r`.
    EXPECT_EQ(cr->GetSharedMaterial(2), first[2]);
    EXPECT_TRUE(cr->ownMaterialCopies().empty());
    EXPECT_NE(cr->materials()[2], first[2]);

    // The reference turns false once its object is destroyed, which the raw pointer in `first`
    // could not show.
    engine::Ref<Material> copy(first[0]);
    engine::Destroy(go);
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(a.name, "A");
    // `r` belonged to the destroyed object and must not be used from here on.
    r = nullptr;
    // Writing past the end grows the list: index 5 on three slots gives six, and the gap reads as
    // null. Reading past the end, as with 9, also gives null.
    cr->SetSharedMaterial(5, &a);
    EXPECT_EQ(cr->materialCount(), 6);
    EXPECT_EQ(cr->GetSharedMaterial(4), nullptr);
    EXPECT_EQ(cr->GetSharedMaterial(9), nullptr);
}

TEST_F(MeshRendererTest, TemplatesDescribeSlotsAndBonesThatCopiesRemap) {
    engine::LogCapture log;
    const auto def = nlohmann::json::parse(R"({"name": "Role", "children": [
        {"name": "Hips"},
        {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "fields": {
            "rootBone": {"ref": "Role/Hips"}, "bones": [{"ref": "Role/Hips"}],
            "materials": [{"name": "Body_skinc", "shader": "Avatar/Toon", "colors": {"_BaseColor": [1, 0, 0, 1]}},
                          null, 7]}}]}]})");
    engine::GameObject* templ = engine::ObjectBuilder::BuildTemplate(def, "Role.prefab");
    ASSERT_NE(templ, nullptr);
    // The 7 is reported by its index, yet its slot still counts: the instance has three.
    EXPECT_TRUE(log.Contains("materials[2] is not a material"));
    engine::GameObject* role = engine::Instantiate(templ);
    auto* body = role->transform()->Find("Body")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->materialCount(), 3);
    EXPECT_EQ(body->GetSharedMaterial(0)->name, "Body_skinc");
    EXPECT_EQ(body->GetSharedMaterial(0)->shaderName(), "Avatar/Toon");
    EXPECT_EQ(body->GetSharedMaterial(1), nullptr);
    // The instance must point at its own Hips, not at the one in the template.
    EXPECT_EQ(body->rootBone.Get(), role->transform()->Find("Hips"));
    ASSERT_EQ(body->bones.size(), 1u);
    EXPECT_EQ(body->bones[0].Get(), role->transform()->Find("Hips"));
    engine::DestroyImmediate(templ);
    EXPECT_EQ(body->GetSharedMaterial(0)->name, "Body_skinc") << "copies keep the template's materials alive";
}

TEST_F(MeshRendererTest, AnimatorStatesReportTagsHashesAndClips) {
    const auto def = nlohmann::json::parse(R"({"name": "A", "components": [{"type": "Animator", "fields": {
        "states": [{"name": "idle", "tag": "1", "clip": "Idle", "length": 2},
                   {"name": "wave", "length": 1}]}}]})");
    engine::GameObject* templ = engine::ObjectBuilder::BuildTemplate(def, "A.prefab");
    engine::GameObject* go = engine::Instantiate(templ);
    auto* anim = go->GetComponent<engine::Animator>();
    // No Play() has run yet: the first state in the list is the current one.
    const engine::AnimatorStateInfo idle = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsTag("1"));
    EXPECT_EQ(idle.shortNameHash, engine::Animator::StringToHash("idle"));
    EXPECT_NE(idle.shortNameHash, engine::Animator::StringToHash("wave"));
    anim->Play("wave");
    // Play() switches the state at once, without a frame, and "wave" has no tag.
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsTag("1"));
    const auto clips = anim->controller().animationClips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].name, "Idle");
    EXPECT_FLOAT_EQ(clips[0].length, 2.0f);
    EXPECT_EQ(clips[1].name, "wave") << "a state without a clip plays one of its name";
}

}  // namespace
