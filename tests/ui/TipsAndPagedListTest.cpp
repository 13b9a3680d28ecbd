/*
 * Checks two variants of a recycling list: one opens a tips panel under the clicked row, the other
 * moves by pages. Both fixtures build the list through a setup callback, so its fields are filled
 * before the list is laid out, then call ShowList and act through clicks or drags. Cells come from
 * a pool and change entries, so tests look them up by entry at the moment of use. Cell names count
 * from 0, while the indices and pages passed to callbacks count from 1.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Sprite.h"
#include "tests/ui/CircularListFixture.h"
#include "ui/ExpandTipsCircularScrollView.h"
#include "ui/FlipPageCircularScrollView.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::e_Direction;
using game::ExpandTipsCircularScrollView;
using game::FlipPageCircularScrollView;

// Three 100 x 100 cells a row, spacing 10, in a 400 x 300 view; a tips panel
// of height `tipsHeight` with a 5-unit gap above and below, and an arrow on it.
class TipsListTest : public test::CircularListTest<ExpandTipsCircularScrollView> {
protected:
    GameObject* tips = nullptr;
    GameObject* arrow = nullptr;
    std::vector<std::pair<std::string, int>> clicks;

    // The panel and arrow have to be assigned before Init, which measures the panel's height and
    // stretches it to the content's width.
    void MakeTips(float tipsHeight) {
        Make(e_Direction::Vertical, 3, nullptr, nullptr, [this, tipsHeight](ExpandTipsCircularScrollView& l) {
            tips = GameObject::Create("Tips");
            tips->transform()->SetParent(l.transform()->GetChild(0));
            // The width of 10 is a throwaway value that Init replaces.
            RectTransform::Of(tips)->sizeDelta = {10.0f, tipsHeight};
            arrow = GameObject::Create("Arrow");
            arrow->transform()->SetParent(tips->transform());
            l.m_ExpandTips = tips;
            l.m_Arrow = arrow;
            l.m_TipsSpacing = 5.0f;
        });
        list->Init([this](GameObject* go, int index) { fills.emplace_back(go->name, index); },
                   [this](GameObject* go, int index) { clicks.emplace_back(go->name, index); });
    }
    const GameObject* Extra() const override { return tips; }
    float TipsY() const { return tips->transform()->localPosition().y; }
    // Looks the object up anew on each call, because a layout change can hand an entry a different
    // pooled cell.
    GameObject* CellOf(int entry) const { return list->m_CellInfos[static_cast<std::size_t>(entry)].obj.Get(); }
};

TEST_F(TipsListTest, ClickOpensThePanelUnderTheRowAndPushesTheRowsBelow) {
    MakeTips(50.0f);
    EXPECT_FLOAT_EQ(list->m_ExpandTipsHeight, 50.0f);
    EXPECT_FLOAT_EQ(RectTransform::Of(tips)->sizeDelta.x, 400.0f) << "as wide as the content";
    EXPECT_EQ(RectTransform::Of(arrow)->anchorMin, glm::vec2(0.0f, 0.5f));
    list->ShowList(9);
    EXPECT_FALSE(tips->activeSelf());

    // Through the cell's own button: the listener was added when the cell left the pool.
    engine::PointerEventData data;
    engine::ExecuteEvents::PointerClick(CellOf(4), data);
    EXPECT_TRUE(list->m_IsExpand);
    EXPECT_TRUE(tips->activeSelf());
    // Entry 4 is in the second row (4 / 3 = 1, counting from 0). Two rows of 100 + 10 end at 220,
    // and the gap of 5 follows.
    EXPECT_FLOAT_EQ(TipsY(), -(110.0f * 2.0f + 5.0f));
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, int>>{{"4", 5}}));
    // Three rows take 3 x 110 = 330; the open panel adds its height and one gap, giving 385.
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 330.0f + 50.0f + 5.0f);
    // Rows keep a spacing on top; the rows below the panel move by 50 + 2 x 5 - 10.
    struct Case {
        int entry;
        glm::vec3 at;
    };
    // Rows 0 and 1 stay where they were. Row 2 moves from -230 to -280, the 50 worked out above,
    // and its x positions do not change.
    for (const Case& c : {Case{0, {0.0f, -10.0f, 0.0f}}, Case{4, {110.0f, -120.0f, 0.0f}},
                          Case{6, {0.0f, -(230.0f + 50.0f), 0.0f}}, Case{8, {220.0f, -280.0f, 0.0f}}})
        EXPECT_EQ(CellAt(c.entry), c.at) << c.entry;
    // The middle of the clicked cell's column: it starts at 110 and is 100 wide, so 110 + 50.
    EXPECT_FLOAT_EQ(RectTransform::Of(arrow)->anchoredPosition.x, 160.0f);

    list->OnClickCell(CellOf(4));  // the same cell again closes
    EXPECT_FALSE(list->m_IsExpand);
    EXPECT_FALSE(tips->activeSelf());
    EXPECT_EQ(CellAt(6), glm::vec3(0.0f, -230.0f, 0.0f));
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 330.0f);

    list->OnClickCell(CellOf(4));
    // The panel now belongs under the third row, so that row returns from -280 to -230 and the
    // arrow moves to 220 + 50 = 270.
    list->OnClickCell(CellOf(8));  // another cell while open: the panel follows, still open
    EXPECT_TRUE(list->m_IsExpand);
    EXPECT_FLOAT_EQ(TipsY(), -(110.0f * 3.0f + 5.0f));
    EXPECT_EQ(CellAt(8), glm::vec3(220.0f, -230.0f, 0.0f)) << "its own row stays";
    EXPECT_FLOAT_EQ(RectTransform::Of(arrow)->anchoredPosition.x, 270.0f);

    // A new layout drops the open state and the remembered cell, so a click made before it cannot
    // count as the first of a pair.
    list->ShowList(9);
    EXPECT_FALSE(list->m_IsExpand);
    EXPECT_FALSE(tips->activeSelf());
    EXPECT_TRUE(list->m_IsClearList);
    EXPECT_TRUE(list->lastClickCellName.empty());
}

TEST_F(TipsListTest, ARowPushedOutAndBackTakesAFilledCell) {
    MakeTips(100.0f);  // pushes line 2 to y 330, past the view's 300
    list->ShowList(9);
    // The shift is 100 + 2 x 5 - 10 = 100, which takes row 2 from -230 to -330 and out of view.
    // The position record has to survive that, because it tells the list where the row belongs
    // once it is visible again.
    list->OnClickCell(CellOf(4));
    EXPECT_EQ(Shown(), Names(0, 5)) << "line 2 went back to the pool";
    EXPECT_EQ(list->m_CellInfos[6].pos, glm::vec3(0.0f, -330.0f, 0.0f)) << "the record keeps the new place";
    // Cleared so that the next check sees just the cells filled by closing the panel. Rows that
    // stayed visible are not filled again.
    fills.clear();
    list->OnClickCell(CellOf(4));
    EXPECT_EQ(Shown(), Names(0, 8));
    EXPECT_EQ(fills, (std::vector<std::pair<std::string, int>>{{"6", 7}, {"7", 8}, {"8", 9}}));
    EXPECT_EQ(CellAt(7), glm::vec3(110.0f, -230.0f, 0.0f));
    // A cell taken again from the pool answers clicks once, not twice.
    clicks.clear();
    engine::PointerEventData data;
    // Reuse must not add a second listener to a cell's button, or one click would open the panel
    // and close it at once.
    engine::ExecuteEvents::PointerClick(CellOf(7), data);
    EXPECT_EQ(clicks.size(), 1u);
}

// A horizontal list of one row, one entry a page.
class PagedListTest : public test::CircularListTest<FlipPageCircularScrollView> {
protected:
    engine::Sprite select{"select", {}};
    engine::Sprite normal{"normal", {}};
    std::vector<int> pages;

    // Builds and lays out a paged list. The navigation parent is created inside the setup callback
    // because the list looks for a child with that name when icons are on.
    void MakePaged(int entries, bool maxRange, bool icons = false) {
        Make(e_Direction::Horizontal, 1, nullptr, nullptr, [&](FlipPageCircularScrollView& l) {
            l.m_IsMaxRange = maxRange;
            l.m_isOpNavIcon = icons;
            l.m_SelectIcon = &select;
            l.m_NormalIcon = &normal;
            l.m_FuncOnClickCallBack = [this](int page) { pages.push_back(page); };
            if (icons) GameObject::Create("m_ObjNavigation")->transform()->SetParent(l.transform());
        });
        list->ShowList(entries);
    }
    // Moves the list first and then begins and ends a drag without further movement, so the
    // outcome depends on the scroll position at release. No frame runs, so the glide has not
    // started on return.
    void ReleaseAt(float position) {
        scroll->SetNormalizedPosition({position, 1.0f});
        engine::PointerEventData data;
        engine::ExecuteEvents::BeginDrag(root, data);
        engine::ExecuteEvents::EndDrag(root, data);
    }
};

TEST_F(PagedListTest, DragEndStepsOrSnapsToAPage) {
    struct Case {
        bool maxRange;
        float release;
        int page;  // 1-based
    };
    // All cases start on page 2, at position 0.25. Without max range a release steps one page
    // towards the side it lies on: 0.3 gives page 3, 0.2 gives page 1 and exactly 0.25 stays. With
    // max range the nearest page wins, so 0.3 returns to page 2.
    for (const Case& c : {Case{false, 0.3f, 3}, Case{true, 0.3f, 2}, Case{false, 0.2f, 1}, Case{false, 0.25f, 2}}) {
        SCOPED_TRACE(testing::Message() << "max range " << c.maxRange << " release " << c.release);
        MakePaged(5, c.maxRange);
        // Page k of n sits at k / (n - 1), here in steps of 1 / 4.
        EXPECT_EQ(list->m_ListPageValue, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
        list->SetToPageIndex(2);
        // Drops the reports made by the layout and by SetToPageIndex. What remains is one report
        // for the release, even where the page stays the same.
        pages.clear();
        ReleaseAt(c.release);
        EXPECT_EQ(list->m_NowIndex + 1, c.page);
        EXPECT_FLOAT_EQ(list->m_TargetPos, list->m_ListPageValue[static_cast<std::size_t>(c.page - 1)]);
        EXPECT_EQ(pages, std::vector<int>{c.page});
        // Each case builds its own list, so the old one is removed first.
        engine::DestroyImmediate(root);
    }
}

TEST_F(PagedListTest, StepsReachTheLastPageAndTheListGlidesThere) {
    MakePaged(5, false);
    list->ShowList(5);
    EXPECT_EQ(list->m_ListPageValue.size(), 5u) << "one position a page after a second layout";
    // Five releases, while going from page 1 to page 5 takes four steps; the index has to stop at
    // 4 and not run past the last page.
    for (float release : {0.1f, 0.3f, 0.6f, 0.8f, 1.0f}) ReleaseAt(release);
    EXPECT_EQ(list->m_NowIndex, 4);
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 2, 3, 4, 5})) << "each layout reports the page, each release a change";
    Frames(120);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    // Five cells of 110 make 550, and a view of 400 leaves 150 to scroll. Cell 0 ends before that
    // offset, so it goes back to the pool.
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->anchoredPosition.x, -150.0f);
    EXPECT_EQ(Shown(), Names(1, 4)) << "the glide scrolls the recycling list";
}

TEST_F(PagedListTest, NavigationIconsSitAroundTheCentreAndFollowThePage) {
    MakePaged(4, false, true);
    ASSERT_EQ(list->m_NavigationList.size(), 4u);
    // Icon k sits at (k - 4 / 2) x 5. With an even count the third icon is on the centre and the
    // row leans to the left.
    const float xs[] = {-10.0f, -5.0f, 0.0f, 5.0f};
    for (std::size_t k = 0; k < 4; ++k) {
        const engine::Image* icon = list->m_NavigationList[k].Get();
        EXPECT_EQ(icon->gameObject()->name, "icon" + std::to_string(k));
        EXPECT_FLOAT_EQ(icon->transform()->localPosition().x, xs[k]);
        EXPECT_EQ(RectTransform::Of(icon->gameObject())->sizeDelta, glm::vec2(20.0f, 20.0f));
        EXPECT_EQ(icon->sprite.Get(), k == 0 ? &select : &normal);
    }
    // Page 3 is index 2; the old icon has to lose its selected sprite in the same call.
    list->SetToPageIndex(3);
    EXPECT_EQ(list->m_NavigationList[2]->sprite.Get(), &select);
    EXPECT_EQ(list->m_NavigationList[0]->sprite.Get(), &normal);
    list->ShowList(4);
    EXPECT_EQ(list->m_ObjNavigation->childCount(), 4) << "a second layout reuses the icons";
}

TEST_F(PagedListTest, ScriptsReachTheTipsAndPagedLists) {
    MakePaged(3, false);
    GameObject* tipsObject = GameObject::Create("Tips");
    tipsObject->AddComponent<engine::ScrollRect>();
    tipsObject->AddComponent<ExpandTipsCircularScrollView>();
    SetGlobal("pagedObject", root);
    SetGlobal("tipsObject", tipsObject);
    // The first asserts read default values, so they come before any assignment. Both drag
    // handlers have to accept nil as the event. The tips list is then set up without a panel and
    // without entries, and a click on nil must not raise an error.
    Run(R"(
        local paged = pagedObject:GetComponent("CircularScrollView.FlipPageCircularScrollView")
        assert(paged.m_OnePageCount == 1 and paged.m_SlideSpeed == 5 and paged.m_IconSpacing == 5)
        paged.m_IsMaxRange = true
        paged.m_isOpNavIcon = false
        paged.m_IconSize = 30
        paged:ShowList(3)
        paged:SetToPageIndex(2)
        paged:OnBeginDrag(nil)
        paged:OnEndDrag(nil)
        assert(paged.m_Row == 1, "inherited fields")
        local tips = tipsObject:GetComponent("CircularScrollView.ExpandTipsCircularScrollView")
        tips.m_TipsSpacing = 6
        tips.m_ExpandTips = nil
        tips:Init(function(cell, i) end, function(cell, i) end)
        tips:ShowList(0)
        tips:OnClickCell(nil)
        assert(tips.m_TipsSpacing == 6 and tips.m_Arrow == nil)
    )");
}

}  // namespace
