/*
 * Runs a banner carousel through simulated frames of 0.05 s and checks the row position, banner
 * order, current index and dot messages. Make builds a row of equal banners and hands it to the
 * controller, Drag plays a press and a release, and the frames run in between let the timer and
 * the slide move on. The dispatch observer and the timers are global, so TearDown clears both for
 * the next test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/MessageCenter.h"
#include "core/timers/vp_Timer.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/lua/ValueJson.h"
#include "tests/ui/UiFixture.h"
#include "ui/ShopSlideCtrl.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// Three 500-wide banners in a row without spacing or inset.
class ShopSlideCtrlTest : public test::UiLuaTest {
protected:
    GameObject* row = nullptr;
    game::ShopSlideCtrl* ctrl = nullptr;
    std::vector<std::string> dots;

    void SetUp() override {
        UiLuaTest::SetUp();
        game::MessageCenter::SetDispatchObserver(
            [this](const std::string& key, const engine::lua::ValueArray& payload) {
                if (key == "refreshShopDot") dots.push_back(engine::lua::ToJson(payload));
            });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to go before the fixture does.
        game::MessageCenter::SetDispatchObserver(nullptr);
        game::vp_Timer::DestroyAll();
        UiLuaTest::TearDown();
    }
    void Make(int banners, float width) {
        row = GameObject::Create("Row");
        row->AddComponent<engine::HorizontalLayoutGroup>();
        for (int i = 0; i < banners; ++i) {
            GameObject* banner = GameObject::Create("Banner" + std::to_string(i));
            banner->transform()->SetParent(row->transform());
            RectTransform::Of(banner)->sizeDelta = {width, 300.0f};
        }
        GameObject* holder = GameObject::Create("Carousel");
        // Kept inactive until content is set, so that activation already finds the row.
        holder->SetActive(false);
        ctrl = holder->AddComponent<game::ShopSlideCtrl>();
        ctrl->content = RectTransform::Of(row);
        holder->SetActive(true);
        ctrl->InitScroll(banners);
    }
    float X() const { return RectTransform::Of(row)->anchoredPosition.x; }
    std::string First() const { return row->transform()->GetChild(0)->gameObject()->name; }
    // A negative dx pages forward. No frame runs in here: the index is settled on return, while
    // the row still has to slide.
    void Drag(float dx) {
        engine::PointerEventData data;
        data.pressPosition = {500.0f, 500.0f};
        data.position = {500.0f + dx, 500.0f};
        ctrl->OnBeginDrag(data);
        ctrl->OnEndDrag(data);
    }
};

TEST_F(ShopSlideCtrlTest, AdvancesEveryFiveSecondsAndWrapsWithoutAJump) {
    Make(3, 500.0f);
    Frames(100, 0.05f);  // 5 s: the first advance is due
    Frames(8, 0.05f);
    EXPECT_FLOAT_EQ(X(), -500.0f);
    Frames(100, 0.05f);
    EXPECT_FLOAT_EQ(X(), -1000.0f);
    // 301 frames have now run, 15.05 s, just past the third advance. With banner 0 at the end the
    // row restarts at -500 and slides to -1000, hence the two bounds below.
    Frames(93, 0.05f);  // the wrap begins: banner 0 goes last and the row moves by one banner
    EXPECT_EQ(First(), "Banner1");
    EXPECT_GE(X(), -1000.0f);
    EXPECT_LE(X(), -500.0f);
    Frames(8, 0.05f);
    EXPECT_EQ(First(), "Banner0") << "the order is put back";
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(dots, (std::vector<std::string>{"[1]", "[2]", "[0]"}));
}

TEST_F(ShopSlideCtrlTest, DragsPageByWholeBannersAndRestartTheAdvance) {
    Make(3, 500.0f);
    Drag(9.0f);  // too small to page
    Frames(8, 0.05f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_TRUE(dots.empty());
    EXPECT_FALSE(ctrl->IsDraging()) << "released: the advance runs again";
    Frames(100, 0.05f);
    EXPECT_EQ(ctrl->curIndex, 1);

    // 1100 / 500 = 2.2 counts as three banners, and 1 + 3 is capped at 2. The 600 further down is
    // 1.2 banners and counts as two.
    Drag(-1100.0f);  // three banners on, held at the last
    Frames(8, 0.05f);
    EXPECT_EQ(ctrl->curIndex, 2);
    EXPECT_FLOAT_EQ(X(), -1000.0f);
    Drag(600.0f);  // two back
    EXPECT_EQ(ctrl->curIndex, 0);
}

TEST_F(ShopSlideCtrlTest, OneBannerOrNoWidthNeverMoves) {
    Make(1, 500.0f);
    // Six seconds, longer than one advance period; with one banner no timer is even started.
    Frames(120, 0.05f);
    EXPECT_TRUE(dots.empty());
    EXPECT_EQ(game::vp_Timer::ActiveCount(), 0u);
    engine::DestroyImmediate(ctrl->gameObject());
    engine::DestroyImmediate(row);

    Make(2, 0.0f);
    // With a width of 0 there is no banner step to measure the drag against, so the index stays
    // put.
    Drag(-300.0f);
    EXPECT_EQ(ctrl->curIndex, 0);

    SetGlobal("carousel", ctrl->gameObject());
    Run(R"(
        local c = carousel:GetComponent("ShopSlideCtrl")
        c:InitScroll(2)
        c:SetMaskArea()
    )");
}

}  // namespace
