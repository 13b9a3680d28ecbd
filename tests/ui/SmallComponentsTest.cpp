/*
 * Checks a set of small interface components one by one: screen and safe-area fitting, sprite
 * animation, material parameters, animation event relays and their script bindings. Tests build an
 * object, add the component, run frames where it works over time, and read the result from the
 * transform, image, material or recorded events. Screen size, safe area, time scale and the
 * dispatch observer are global state. Tests that change them rely on TearDown, or on their own
 * last steps, to set them again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "engine/lua/ValueJson.h"
#include "tests/ui/UiFixture.h"
#include "ui/AnimEventRelays.h"
#include "ui/AutoAdaptation.h"
#include "ui/BackgroundTextureAdaptive.h"
#include "ui/IgnoreRootSafeArea.h"
#include "ui/ImageAnimation.h"
#include "ui/PuzzelAniFade.h"
#include "ui/Rotate.h"
#include "ui/SafeArea.h"
#include "ui/SmallHolders.h"
#include "ui/SpriteAnimator.h"
#include "ui/TiltParam.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

class SmallComponentsTest : public test::UiLuaTest {
protected:
    // Images and animators hold plain pointers to these sprites, so they live in the fixture and
    // outlast the scene objects that TearDown clears.
    engine::Sprite a{"a", {}}, b{"b", {}}, c{"c", {}}, d{"d", {}};
    std::vector<std::string> events;

    // A screen of 1000 x 2000 keeps the expected anchors simple: an inset of 100 is 0.1 across and
    // 0.05 up.
    void SetUp() override {
        UiLuaTest::SetUp();
        engine::Screen::width = 1000;
        engine::Screen::height = 2000;
        game::MessageCenter::SetDispatchObserver(
            [this](const std::string& key, const engine::lua::ValueArray& payload) {
                // An event is stored as its key, a space and the payload as JSON, for example
                // "Step [3]", so one string comparison covers both.
                events.push_back(key + " " + engine::lua::ToJson(payload));
            });
    }
    // The observer goes first because it captures this fixture; the rest sets the global screen
    // values for whichever test follows.
    void TearDown() override {
        game::MessageCenter::SetDispatchObserver(nullptr);
        game::GameConfig::SetSafeArea({});
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        UiLuaTest::TearDown();
    }
    // The dash stands for an image without a sprite, which keeps the strings built from it one
    // character per frame.
    static std::string NameOf(const engine::Image* image) { return image->sprite ? image->sprite->name : "-"; }
};

TEST_F(SmallComponentsTest, SafeAreaAnchorsTheRootAndIgnoreRootSpansTheScreenAgain) {
    // The rectangle is x, y, width, height. On a height of 2000 the bottom is 100 / 2000 = 0.05
    // and the top (100 + 1800) / 2000 = 0.95. The root has these anchors as soon as the component
    // is added, before a frame runs.
    game::GameConfig::SetSafeArea({0.0f, 100.0f, 1000.0f, 1800.0f});
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<game::SafeArea>();
    RectTransform* rootRect = RectTransform::Of(root);
    EXPECT_EQ(rootRect->anchorMin, glm::vec2(0.0f, 0.05f));
    EXPECT_EQ(rootRect->anchorMax, glm::vec2(1.0f, 0.95f));
    GameObject* full = GameObject::Create("Full");
    full->transform()->SetParent(root->transform());
    full->AddComponent<game::IgnoreRootSafeArea>();
    Frames(1);
    RectTransform* fullRect = RectTransform::Of(full);
    // These anchors are fractions of the root, which is 1800 high, not of the screen. Reaching 100
    // below it gives -100 / 1800, and the screen top lies 2000 - 100 = 1900 above the root's
    // bottom edge.
    EXPECT_EQ(fullRect->anchorMin, glm::vec2(0.0f, -100.0f / 1800.0f));
    EXPECT_EQ(fullRect->anchorMax, glm::vec2(1.0f, 1900.0f / 1800.0f)) << "(H - r.y) / r.height";

    // A marker value that the component would overwrite if it applied the area again. Its survival
    // shows that an unchanged area costs no layout work.
    rootRect->anchorMin = {0.3f, 0.3f};  // the same area again: nothing re-applied
    Frames(1);
    EXPECT_EQ(rootRect->anchorMin, glm::vec2(0.3f, 0.3f));
    // Now the inset is horizontal: the root starts at 100 / 1000 = 0.1, and the child's right
    // anchor is (1000 - 100) / 800. Both are checked after one frame, so the child must not lag
    // behind its root.
    game::GameConfig::SetSafeArea({100.0f, 0.0f, 800.0f, 2000.0f});  // turned: re-anchored in the same frame
    Frames(1);
    EXPECT_EQ(rootRect->anchorMin, glm::vec2(0.1f, 0.0f));
    EXPECT_EQ(fullRect->anchorMax, glm::vec2(900.0f / 800.0f, 1.0f));
    // The child's anchors divide by the area's height, so a zero height has to leave the earlier
    // anchors in place.
    game::GameConfig::SetSafeArea({100.0f, 0.0f, 800.0f, 0.0f});  // zero height: ignored
    Frames(1);
    EXPECT_EQ(fullRect->anchorMax, glm::vec2(900.0f / 800.0f, 1.0f));
}

TEST_F(SmallComponentsTest, BackgroundCoversItsCanvasAndFullScreenTakesTheScreen) {
    struct Case {
        glm::vec2 canvas, size;
    };
    // The height equals the canvas height and the width is about 2.336 times that, so the picture
    // keeps its shape and is wider than the canvas in all three cases. The results are whole
    // numbers, which is why an exact comparison works.
    for (const Case& k :
         {Case{{1920, 1080}, {2523, 1080}}, Case{{1920, 1440}, {3364, 1440}}, Case{{1000, 3000}, {7009, 3000}}}) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        RectTransform::Of(canvas)->sizeDelta = k.canvas;
        GameObject* bg = GameObject::Create("Bg");
        bg->transform()->SetParent(canvas->transform());
        bg->AddComponent<game::BackgroundTextureAdaptive>();
        Frames(1);
        EXPECT_EQ(RectTransform::Of(bg)->sizeDelta, k.size) << k.canvas.x << "x" << k.canvas.y;
    }
    GameObject* full = GameObject::Create("Full");
    // This one has no canvas above it and takes its size from the screen while being added, so no
    // frame is needed.
    full->AddComponent<game::AutoAdaptation>();
    EXPECT_EQ(RectTransform::Of(full)->sizeDelta, glm::vec2(1000.0f, 2000.0f));
}

TEST_F(SmallComponentsTest, SpriteAnimatorStepsWrapsAndFiresItsFrame) {
    GameObject* go = GameObject::Create("Anim");
    auto* image = go->AddComponent<engine::Image>();
    auto* anim = go->AddComponent<game::SpriteAnimator>();
    anim->frames = {&a, &b, &c, &d};
    anim->actionFrame = 2;
    int fired = 0;
    // Counts passes over the action frame. A sprite stays up for two engine frames, yet the twelve
    // frames below give 2 calls, one for each pass.
    anim->frameEvent.AddListener([&fired] { ++fired; });
    anim->Play();
    std::string shown;
    for (int i = 0; i < 12; ++i) {
        Frames(1, 0.06f);
        shown += NameOf(image);
    }
    // Two frames each, but frame 0 after the wrap shows for one: the timer is already past.
    EXPECT_EQ(shown, "abbccddabbcc");
    EXPECT_EQ(fired, 2);
    // The current index now lies past the end of the list. The animator has to return to a valid
    // frame instead of reading beyond it.
    anim->frames.resize(2);  // shortened while on frame 2 of 4
    Frames(4, 0.06f);
    EXPECT_NE(NameOf(image), "-");
    anim->Stop();
    EXPECT_EQ(NameOf(image), "a");
    anim->frames.clear();
    anim->Play();
    Frames(3, 0.06f);
    EXPECT_EQ(NameOf(image), "-") << "no frames, nothing shown";
}

TEST_F(SmallComponentsTest, ImageAnimationCyclesUpToTheFirstEmptySpriteInRealTime) {
    GameObject* go = GameObject::Create("Anim");
    auto* image = go->AddComponent<engine::Image>();
    // Counting stops at the null entry, so c is not part of the cycle even though it follows.
    auto* anim = game::ImageAnimation::Begin(image, {&a, &b, nullptr, &c}, 0.25f, false);
    EXPECT_EQ(anim->m_spriteCount, 2);
    std::string shown;
    engine::Time::SetTimeScale(0.0f);  // paused game time: it runs on
    for (int i = 0; i < 4; ++i) {
        // 0.3 s is longer than the 0.25 s interval, so each frame steps once. The first frame
        // already steps, which is why the string starts with b.
        Frames(1, 0.3f);
        shown += NameOf(image);
    }
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(shown, "baba");
    // A second Begin on the same image reuses its component and swaps the list, so two animations
    // do not compete for one image.
    EXPECT_EQ(game::ImageAnimation::Begin(image, {&c, &d, &a}, 0.25f, false), anim);
    Frames(2, 0.3f);  // on frame 2 of 3
    game::ImageAnimation::Begin(image, {&d}, 0.25f, false);
    EXPECT_EQ(anim->m_spriteCount, 1);
    Frames(2, 0.3f);
    EXPECT_EQ(NameOf(image), "d") << "a frame beyond the shortened list wraps to the first";
    game::ImageAnimation::Begin(image, {}, 0.25f, false);
    EXPECT_EQ(anim->m_spriteCount, 0);
}

TEST_F(SmallComponentsTest, ShaderDrivenComponentsWriteTheirMaterials) {
    engine::Material tiltMaterial;
    GameObject* tilt = GameObject::Create("Tilt");
    tilt->AddComponent<engine::RawImage>()->material = &tiltMaterial;
    auto* param = tilt->AddComponent<game::TiltParam>();
    // The property name is set after the component was added, so it is read when the value is
    // written. With the value still at 0 the two frames leave the material without the property.
    param->key = "_Tilt";
    Frames(2);
    EXPECT_FALSE(tiltMaterial.HasProperty("_Tilt")) << "a value that stays 0 is never written";
    param->value = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(tiltMaterial.GetFloat("_Tilt"), 0.5f);

    engine::Material light;
    // Seeded with a value other than 0 so that the reset on enabling can be seen.
    light.SetFloat("_Radius", 77.0f);
    GameObject* fade = GameObject::Create("Fade");
    // Inactive while the image list is filled, because enabling resets the radius on the images in
    // that list.
    fade->SetActive(false);
    auto* image = fade->AddComponent<engine::Image>();
    image->material = &light;
    auto* fader = fade->AddComponent<game::PuzzelAniFade>();
    fader->mig = {image};
    fade->SetActive(true);
    EXPECT_FLOAT_EQ(light.GetFloat("_Radius"), 0.0f) << "enabling resets the radius";
    fader->StartDoFade();
    // After 0.45 s the radius is half of 3000. The 20 frames that follow run well past the end,
    // and the radius has to stop at exactly 3000.
    Frames(9, 0.05f);
    EXPECT_NEAR(light.GetFloat("_Radius"), 1500.0f, 1.0f);
    Frames(20, 0.05f);
    EXPECT_FLOAT_EQ(light.GetFloat("_Radius"), 3000.0f);

    GameObject* spinner = GameObject::Create("Spin");
    spinner->AddComponent<game::Rotate>();
    // 10 degrees a frame about the y axis, 100 in all; the tolerance takes up rounding over the
    // ten steps.
    Frames(10, 0.1f);  // ten frames of 0.1 s, the first one included
    EXPECT_NEAR(spinner->transform()->eulerAngles().y, 100.0f, 0.01f);
}

TEST_F(SmallComponentsTest, RelaysDispatchAndCallBack) {
    GameObject* go = GameObject::Create("Relays");
    go->AddComponent<game::PuzzleAnim>()->OnUnlockAnimComplete();
    go->GetComponent<game::PuzzleAnim>()->OnCurToReward();
    auto* one = go->AddComponent<game::AnimEventDispatcher>();
    one->msgKey = "Done";
    one->OnAnimationComplete();
    auto* two = go->AddComponent<game::AnimEventDispatcher2>();
    two->msgKey1 = "First";
    two->OnEvent1();
    auto* param = go->AddComponent<game::AnimEventParamDispatcher>();
    param->msgKey = "Step";
    param->OnAnimationComplete(3);
    // The payloads differ by relay: an empty list, a list with one null, and a list with the
    // number passed in. Receivers see a different argument count for [] and [null].
    EXPECT_EQ(events, (std::vector<std::string>{"PuzzleUnlockAnimOver []", "PuzzleAchiveAnimOver []", "Done []",
                                                "First [null]", "Step [3]"}));

    auto* lone = GameObject::Create("NoAnimator")->AddComponent<game::DialogeAnimEvent>();
    EXPECT_FALSE(lone->enabled()) << "without an animator it switches itself off";
    // Both calls have to be harmless with no animator to act on.
    lone->Play("Open");
    lone->Hide();

    GameObject* dialog = GameObject::Create("Dialog");
    auto* animator = dialog->AddComponent<engine::Animator>();
    // Starts switched off so that Play visibly turns it on and Hide turns it off.
    animator->SetEnabled(false);
    auto* relay = dialog->AddComponent<game::DialogeAnimEvent>();
    std::vector<int> codes;
    relay->DoAnimEvent0();  // no callback yet: nothing
    relay->SetCallback([&codes](int code) { codes.push_back(code); });
    relay->Play("Open");
    EXPECT_TRUE(animator->enabled());
    relay->Hide();
    EXPECT_FALSE(animator->enabled());
    relay->DoNextEvent();
    relay->DoAnimEndEvent();
    relay->DoHideEndEvent();
    // The list starts with 3, so the call made before SetCallback was dropped and not queued. Play
    // and Hide add no code of their own; the three event methods report 3, 100 and -1.
    EXPECT_EQ(codes, (std::vector<int>{3, 100, -1}));

    auto* daily = go->AddComponent<game::DailyAniCallBack>();
    int calls = 0;
    daily->mCallBack = [&calls] { ++calls; };
    daily->AniCompleteCallBack();
    daily->AniCompleteCallBack();
    EXPECT_EQ(calls, 1) << "runs once and is cleared";
    EXPECT_TRUE(daily->IsCompleteAni);
    EXPECT_TRUE(log.Contains("活动结算动画播放完毕"));
}

TEST_F(SmallComponentsTest, ScriptsReachTheExposedComponents) {
    GameObject* go = GameObject::Create("Exposed");
    // Added before the dialog relay, which disables itself when it finds no animator.
    go->AddComponent<engine::Animator>();
    go->AddComponent<game::DialogeAnimEvent>();
    go->AddComponent<game::DailyAniCallBack>();
    go->AddComponent<game::BingTexture2D>();
    SetGlobal("exposed", go);
    // Covers methods and fields from the script side: a script function can be passed as an
    // argument or assigned to a callback field. The callback runs inside AniCompleteCallBack, so
    // done is already true at the assert. An unset texture reads as nil.
    Run(R"(
        local dialog = exposed:GetComponent("DialogeAnimEvent")
        local got = {}
        dialog:SetCallback(function(code) got[#got + 1] = code end)
        dialog:Play("Open")
        dialog:Hide()
        local daily = exposed:GetComponent("DailyAniCallBack")
        local done = false
        daily.mCallBack = function() done = true end
        daily:AniCompleteCallBack()
        assert(done and daily.IsCompleteAni)
        local holder = exposed:GetComponent("BingTexture2D")
        assert(holder.tex == nil)
    )");
}

}  // namespace
