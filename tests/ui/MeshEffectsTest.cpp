/*
 * Checks what the image components and mesh effects do to the vertices a graphic builds:
 * mirroring, colour gradients and outlines. The tests put components on a 100 x 50 element, set
 * their fields and call BuildMesh directly, so vertices can be compared without running a frame.
 * Expected positions follow from the element's rect, which starts at (0, 0). A plain image gives
 * six vertices, with index 0 at the lower-left corner and index 2 at the upper-right one.
 */
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/RectTransform.h"
#include "engine/Shader.h"
#include "tests/ui/UiFixture.h"
#include "ui/GradientEx.h"
#include "ui/Image2.h"
#include "ui/OutlineEx.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

class MeshEffectsTest : public test::UiLuaTest {};

// A 100 x 50 image with its pivot at the lower-left corner: rect (0, 0) to (100, 50).
GameObject* Element() {
    GameObject* go = GameObject::Create("Image");
    RectTransform* rect = RectTransform::Of(go);
    rect->sizeDelta = {100.0f, 50.0f};
    rect->pivot = {0.0f, 0.0f};
    return go;
}

TEST_F(MeshEffectsTest, MirroredImagesFlipAboutTheirRectCentre) {
    GameObject* go = Element();
    auto* image = go->AddComponent<game::Image2>();
    const engine::UIMesh plain = image->BuildMesh();
    ASSERT_EQ(plain.size(), 6u);
    image->SetFlipHorizontal(true);
    image->SetFlipVertical(true);
    // Each setter marks the vertices dirty once, so two changed flags count two.
    EXPECT_EQ(image->verticesDirtied, 2);
    const engine::UIMesh turned = image->BuildMesh();
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Both flags: a half turn about (50, 25).
        EXPECT_EQ(turned[i].position, glm::vec3(100.0f - plain[i].position.x, 50.0f - plain[i].position.y, 0.0f));
        EXPECT_EQ(turned[i].uv0, plain[i].uv0) << "the picture turns with its corners";
    }
    image->SetFlipHorizontal(false);
    image->SetFlipVertical(false);
    // Clearing both flags brings the plain corner back: the flip follows from the current flags at
    // each build and does not pile up.
    EXPECT_EQ(image->BuildMesh()[0].position, plain[0].position);

    auto* raw = Element()->AddComponent<game::RawImage2>();
    raw->SetFlipHorizontal(true);
    EXPECT_EQ(raw->BuildMesh()[0].position, glm::vec3(100.0f, 0.0f, 0.0f)) << "the lower-left corner goes right";

    SetGlobal("mirrored", go);
    Run(R"(
        local img = mirrored:GetComponent("Image2")
        img.FlipVertical = true
        assert(img.FlipVertical and not img.FlipHorizontal)
    )");
}

TEST_F(MeshEffectsTest, GradientRunsFromTheTopOrLeftColourToTheOther) {
    struct Case {
        bool horizontal;
        glm::vec3 corner;  // a corner of the rect
        glm::vec4 tint;
    };
    const glm::vec4 from{1.0f, 0.0f, 0.0f, 1.0f};
    const glm::vec4 to{0.0f, 0.0f, 1.0f, 1.0f};
    for (const Case& c : {Case{false, {0, 50, 0}, from}, Case{false, {0, 0, 0}, to}, Case{true, {0, 0, 0}, from},
                          Case{true, {100, 0, 0}, to}}) {
        GameObject* go = Element();
        auto* image = go->AddComponent<engine::Image>();
        // Half-transparent, to show that the gradient multiplies the graphic's own colour instead
        // of replacing it: (1, 0, 0, 1) comes out as (1, 0, 0, 0.5).
        image->color = {1.0f, 1.0f, 1.0f, 0.5f};
        auto* gradient = go->AddComponent<game::GradientEx>();
        gradient->horizontal = c.horizontal;
        gradient->colorFrom = from;
        gradient->colorTo = to;
        for (const engine::UIVertex& v : image->BuildMesh()) {
            // A case gives the tint of one corner alone, so vertices elsewhere are skipped.
            if (v.position != c.corner) continue;
            EXPECT_EQ(v.color, c.tint * glm::vec4(1.0f, 1.0f, 1.0f, 0.5f)) << c.horizontal;
        }
        gradient->SetEnabled(false);
        EXPECT_EQ(image->BuildMesh()[0].color, image->color) << "a disabled effect leaves the mesh";
    }
}

}  // namespace

namespace {

TEST_F(MeshEffectsTest, OutlineGrowsEachTriangleAndKeepsThePictureInPlace) {
    // Effects look the shader up by name, so it has to exist before the first of them is added.
    engine::Shader outline("UI/OutlineEx");
    GameObject* canvas = GameObject::Create("Canvas");
    auto* c = canvas->AddComponent<engine::Canvas>();
    GameObject* go = Element();
    // The element goes under the canvas before the effect is added, because the canvas channels
    // are checked straight after AddComponent with no frame in between.
    go->transform()->SetParent(canvas->transform());
    auto* image = go->AddComponent<engine::Image>();
    auto* effect = go->AddComponent<game::OutlineEx>();
    EXPECT_EQ(image->material->shader(), &outline) << "the graphic draws with the outline shader";
    EXPECT_EQ(c->additionalShaderChannels & engine::TexCoord3, engine::TexCoord3);
    effect->OutlineWidth = 2;
    effect->OutlineColor = {0.1f, 0.2f, 0.3f, 0.4f};
    const engine::UIMesh mesh = image->BuildMesh();
    const engine::UIVertex& corner = mesh[0];  // the lower-left corner of the first triangle
    EXPECT_EQ(corner.position, glm::vec3(-2.0f, -2.0f, 0.0f));
    // The uv grows along with the corner, which keeps the picture in place: 2 units of 100 are
    // 0.02 in x, 2 of 50 are 0.04 in y.
    EXPECT_NEAR(corner.uv0.x, -0.02f, 1e-6f);
    EXPECT_NEAR(corner.uv0.y, -0.04f, 1e-6f);
    // uv1 and uv2 keep the picture's own uv range from before the growth, (0, 0) to (1, 1).
    EXPECT_EQ(corner.uv1, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(corner.uv2, glm::vec2(1.0f, 1.0f));
    // The outline colour is split over two channels: red and green in uv3, blue and alpha in the
    // tangent's z and w. The width travels in the normal's z.
    EXPECT_EQ(corner.uv3, glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(corner.tangent, glm::vec4(0.0f, 0.0f, 0.3f, 0.4f));
    EXPECT_EQ(corner.normal, glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(mesh[2].position, glm::vec3(102.0f, 52.0f, 0.0f));

    GameObject* lone = Element();
    lone->AddComponent<engine::Image>();
    auto* orphan = lone->AddComponent<game::OutlineEx>();
    EXPECT_FALSE(log.Contains("no shader named")) << "found while it lives";
    orphan->OutlineShader = "UI/Missing";
    GameObject* other = Element();
    other->AddComponent<engine::Image>();
    // Inactive during setup, so the shader name is already in place when activation makes the
    // effect look it up.
    other->SetActive(false);
    other->AddComponent<game::OutlineEx>()->OutlineShader = "UI/Missing";
    other->SetActive(true);
    EXPECT_TRUE(log.Contains("no shader named 'UI/Missing'"));
    EXPECT_EQ(other->GetComponent<engine::Image>()->material.Get(), nullptr);
}

}  // namespace
