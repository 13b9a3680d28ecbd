/*
 * Checks the click and press handlers that Lua attaches to an Image, and the visual feedback that
 * goes with them. OnClick puts an LButton on the object and, depending on its last argument, adds
 * or removes an LButtonEffect. An accepted tap starts a lock-out during which further taps are
 * ignored and the effect is disabled, so the tests advance frames between taps. The last test uses
 * the effect without Lua, pressing and releasing to compare scale, colour and sprite.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "tests/ui/UiFixture.h"
#include "ui/LButton.h"
#include "ui/LButtonEffect.h"

namespace {

using engine::GameObject;

const glm::vec2 kAt{150.0f, 150.0f};

class LButtonTest : public test::UiLuaTest {
protected:
    void SetUp() override {
        UiLuaTest::SetUp();
        canvas = NewCanvas();
        button = NewElement(canvas, "Play", kAt);
        SetGlobal("img", button);
    }
    GameObject* canvas = nullptr;
    GameObject* button = nullptr;
};

TEST_F(LButtonTest, TwoTapsHalfASecondApartCallLuaOnceMethodStyleAndPauseTheFeedback) {
    // The arguments are a parameter, the function, its self and the feedback switch. Given a self,
    // the function receives owner first and 7 second.
    Run(R"(
        owner = { name = "panel" }
        calls = {}
        img:GetComponent("Image"):OnClick(7, function(self, p) calls[#calls + 1] = { self, p } end, owner, true)
    )");
    auto* lbutton = button->GetComponent<game::LButton>();
    auto* effect = button->GetComponent<game::LButtonEffect>();
    ASSERT_NE(lbutton, nullptr);
    ASSERT_NE(effect, nullptr);
    Tap(kAt);
    EXPECT_FALSE(effect->enabled()) << "the feedback pauses during the lock-out";
    // 28 frames are a little under half a second at 60 frames a second, so the next tap still
    // meets the lock-out. The 31 frames after it bring the end.
    Frames(28);
    Tap(kAt);
    Run("assert(#calls == 1 and calls[1][1] == owner and calls[1][2] == 7, #calls)");
    Frames(31);
    EXPECT_TRUE(effect->enabled());
    Tap(kAt);
    Run("assert(#calls == 2)");
}

TEST_F(LButtonTest, WithoutSelfTheParamComesFirstAndDefaultsToZero) {
    Run(R"(
        got = {}
        local image = img:GetComponent("Image")
        image:OnClick(function(...) got = { n = select("#", ...), ... } end, nil, true)
    )");
    Tap(kAt);
    Run("assert(got.n == 1 and got[1] == 0, got.n)");
    EXPECT_NE(button->GetComponent<game::LButtonEffect>(), nullptr);
    Run(R"(img:GetComponent("Image"):OnClick("x", function(p) got = p end, nil, false))");
    EXPECT_EQ(button->GetComponent<game::LButtonEffect>(), nullptr) << "false removes the feedback";
    // The tap above started a lock-out, so just over a second has to pass before the new handler
    // can be called.
    Frames(61);
    Tap(kAt);
    Run(R"(assert(got == "x"))");
    // The second ClearEvent finds nothing left to remove and must still succeed.
    Run(R"(img:GetComponent("Image"):ClearEvent() img:GetComponent("Image"):ClearEvent())");
    EXPECT_EQ(button->GetComponent<game::LButton>(), nullptr);
}

TEST_F(LButtonTest, OnDownCallsAtThePress) {
    Run(R"(downs = 0 img:GetComponent("Image"):OnDown(function() downs = downs + 1 end, nil, false))");
    PointerDown(kAt);
    Run("assert(downs == 1)");
    PointerUp(kAt);
}

TEST_F(LButtonTest, PressFeedbackShrinksTintsAndRestores) {
    auto* image = button->GetComponent<engine::Image>();
    image->color = {1.0f, 0.5f, 0.5f, 1.0f};
    button->transform()->SetLocalScale(glm::vec3(2.0f));
    auto* effect = button->AddComponent<game::LButtonEffect>();
    effect->color = true;
    PointerDown(kAt);
    // The pressed scale is 0.98 of the resting one: 2.0 x 0.98 = 1.96.
    EXPECT_NEAR(button->transform()->localScale().x, 1.96f, 1e-5f);
    // The tint replaces the colour rather than multiplying it; otherwise green and blue would be
    // 0.485.
    EXPECT_EQ(image->color, glm::vec4(0.97f, 0.97f, 0.97f, 1.0f));
    PointerUp(kAt);
    EXPECT_EQ(button->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(image->color, glm::vec4(1.0f, 0.5f, 0.5f, 1.0f));

    // A picture swap shows the pressed texture as a whole-texture sprite.
    engine::Texture2D pressed(8, 4);
    effect->color = false;
    effect->texture = true;
    effect->changeTexture = &pressed;
    // Kept to show that the release puts back the very same sprite object, not an equal copy.
    const engine::Sprite* resting = image->sprite.Get();
    PointerDown(kAt);
    ASSERT_NE(image->sprite.Get(), nullptr);
    EXPECT_EQ(image->sprite->rect.width, 8.0f);
    PointerUp(kAt);
    EXPECT_EQ(image->sprite.Get(), resting);

    // A release whose resting scale was never recorded keeps the scale it has
    // rather than shrinking to nothing.
    auto* other = NewElement(canvas, "Other", {400.0f, 400.0f})->AddComponent<game::LButtonEffect>();
    other->transform()->SetLocalScale(glm::vec3(3.0f));
    PointerDown({400.0f, 400.0f});
    // Zeroed between press and release to imitate a scale that was never recorded. The release
    // then leaves the pressed scale, 3.0 x 0.98 = 2.94.
    other->defaultScale = glm::vec3(0.0f);
    PointerUp({400.0f, 400.0f});
    EXPECT_NEAR(other->transform()->localScale().x, 2.94f, 1e-5f);
}

}  // namespace
