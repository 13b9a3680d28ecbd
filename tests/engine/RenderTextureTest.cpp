/*
 * Exercises the pool of temporary render textures and the way a camera measures itself on its
 * target. The pool is static state: GetTemporary lends, ReleaseTemporary takes back,
 * TemporaryInUse counts the loans and a player reset ends them all. The camera test switches from
 * a texture to the screen and reads the pixel size on each.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RenderTexture.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::RenderTexture;

class RenderTextureTest : public test::EngineTest {};

TEST_F(RenderTextureTest, ThePoolLendsAHandedBackTextureOfTheSameDescriptionAgain) {
    RenderTexture* a = RenderTexture::GetTemporary(256, 128, 24, engine::RenderTextureFormat::Default,
                                                   engine::RenderTextureReadWrite::Default, 2);
    RenderTexture* b = RenderTexture::GetTemporary(256, 128, 24, engine::RenderTextureFormat::Default,
                                                   engine::RenderTextureReadWrite::Default, 2);
    EXPECT_NE(a, b) << "a lent texture is not lent twice";
    EXPECT_EQ(a->width(), 256);
    EXPECT_EQ(a->depth, 24);
    EXPECT_EQ(a->antiAliasing, 2);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 2);
    // Filter mode is not part of the requested description, so the next loan shows that the pool
    // puts it back to Bilinear.
    a->filterMode = engine::FilterMode::Point;
    RenderTexture::ReleaseTemporary(a);
    RenderTexture* again = RenderTexture::GetTemporary(256, 128, 24, engine::RenderTextureFormat::Default,
                                                       engine::RenderTextureReadWrite::Default, 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->filterMode, engine::FilterMode::Bilinear);
    EXPECT_NE(RenderTexture::GetTemporary(256, 128, 0), a) << "another description, another texture";

    RenderTexture own(8, 8);
    RenderTexture::ReleaseTemporary(&own);  // not the pool's: nothing
    RenderTexture::ReleaseTemporary(nullptr);
    // Three are out: b, the first texture lent again, and the one without depth.
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 3);
    // A Ref turns false once its object is gone, so the freed texture can be checked without
    // following the raw pointer.
    const engine::Ref<RenderTexture> lent(a);
    engine::Player::Reset();
    EXPECT_FALSE(lent) << "a reset frees the pool";
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
}

TEST_F(RenderTextureTest, ACameraMeasuresItsPixelsOnItsTargetTexture) {
    auto* camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    RenderTexture target(998, 561);
    camera->targetTexture = &target;
    EXPECT_EQ(camera->pixelWidth(), 998);
    EXPECT_EQ(camera->pixelHeight(), 561);
    camera->SetPixelRect({0.0f, 0.0f, 499.0f, 561.0f});
    // The pixel rect is kept as a share of the target, 499 / 998 = 0.5, which is why the screen is
    // halved below.
    EXPECT_FLOAT_EQ(camera->rect.width, 0.5f);
    EXPECT_EQ(camera->pixelWidth(), 499);
    camera->targetTexture.Reset();
    EXPECT_EQ(camera->pixelWidth(), engine::Screen::width / 2);
}

}  // namespace
