/*
 * Tests the circular list that keeps cell objects just for the entries touching the view and
 * passes them on through a pool as the list scrolls. The fixture builds the scroll view and
 * records each fill as a pair of cell name, counted from zero, and entry index, counted from one.
 * Tests show a number of entries, move the scroll position, and compare the shown names, the fills
 * and the child count, which reveals whether new objects were made. Cells sit 110 apart in a view
 * 400 wide and 300 high, and the expected positions and ranges follow from that. Later tests cover
 * arrows, callbacks and the Lua interface.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/ui/CircularListFixture.h"
#include "ui/UICircularScrollView.h"
#include "ui/UIUtils.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::e_Direction;
using game::UICircularScrollView;

using UICircularScrollViewTest = test::CircularListTest<UICircularScrollView>;

TEST_F(UICircularScrollViewTest, CellsExistOnlyForEntriesInViewAndRecycleWhileScrolling) {
    Make(e_Direction::Vertical, 2);
    EXPECT_FALSE(cellTemplate->activeSelf()) << "the template waits in the pool";
    EXPECT_EQ(RectTransform::Of(cellTemplate)->pivot, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(RectTransform::Of(content)->anchorMax, glm::vec2(1.0f, 1.0f)) << "stretched along the top edge";

    list->ShowList(20);
    // Lines at y 0, -110, -220 touch the 300-high view; -330 does not.
    EXPECT_EQ(Shown(), Names(0, 5));
    ASSERT_EQ(fills.size(), 6u);
    EXPECT_EQ(fills[0], std::make_pair(std::string("0"), 1));
    EXPECT_EQ(fills[5], std::make_pair(std::string("5"), 6));
    EXPECT_EQ(list->m_MinIndex, 0);
    EXPECT_EQ(list->m_MaxIndex, 5);
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 1100.0f);
    EXPECT_EQ(list->m_CellInfos[3].obj->transform()->localPosition(), glm::vec3(110.0f, -110.0f, 0.0f));
    EXPECT_EQ(list->GetMaxIndex(), 5);

    // Scrolled down by 200: lines 1 to 4 are in view.
    const int children = content->transform()->childCount();
    // Clearing here separates the fills caused by scrolling from the six of the first showing.
    fills.clear();
    scroll->SetNormalizedPosition({0.0f, 1.0f - 200.0f / 800.0f});
    EXPECT_EQ(Shown(), Names(2, 9));
    EXPECT_EQ(fills.size(), 4u) << "only the entries that came into view are filled";
    // Entries 6 to 9 need four cells while entries 0 and 1 give up two, so the content gains two
    // children.
    EXPECT_EQ(content->transform()->childCount(), children + 2) << "two cells came from the pool";

    // Back to the top and down again: after one round trip the pool covers every move.
    scroll->SetNormalizedPosition({0.0f, 1.0f});
    EXPECT_EQ(Shown(), Names(0, 5));
    // The baseline is taken after a full round trip, when the pool has reached its working size.
    // Any growth in the three trips below would mean that cells are created instead of reused.
    const int settled = content->transform()->childCount();
    for (int trip = 0; trip < 3; ++trip) {
        scroll->SetNormalizedPosition({0.0f, 0.75f});
        scroll->SetNormalizedPosition({0.0f, 1.0f});
    }
    EXPECT_EQ(Shown(), Names(0, 5));
    EXPECT_EQ(content->transform()->childCount(), settled);

    fills.clear();
    // UpdateCell takes a number counted from one, so 2 refills the cell named "1". Entry 19 has no
    // cell to fill, so it adds nothing to the record.
    list->UpdateCell(2);
    list->UpdateCell(19);  // out of view: nothing
    EXPECT_EQ(fills, (std::vector<std::pair<std::string, int>>{{"1", 2}}));
    fills.clear();
    list->UpdateList();
    EXPECT_EQ(fills.size(), 6u);
}

TEST_F(UICircularScrollViewTest, ThreePerRowPlacesEntryFourInLineOnePlaceOne) {
    Make(e_Direction::Vertical, 3);
    list->ShowList(7);
    EXPECT_EQ(list->m_CellInfos[4].pos, glm::vec3(110.0f, -110.0f, 0.0f));
    EXPECT_FLOAT_EQ(list->m_ContentHeight, 330.0f) << "7 entries round up to 3 lines";
}

TEST_F(UICircularScrollViewTest, ShowingAgainKeepsOrPoolsCellsByCount) {
    Make(e_Direction::Vertical, 1);
    list->ShowList(10);
    // Ten lines leave 800 to scroll, so halfway is 400 and the view covers 400 to 700. Entry 5
    // lies at 550 to 650, which is why it must have a cell to remember here.
    scroll->SetNormalizedPosition({0.0f, 0.5f});
    const float scrolled = RectTransform::Of(content)->anchoredPosition.y;
    GameObject* kept = list->m_CellInfos[5].obj.Get();
    ASSERT_NE(kept, nullptr);

    list->ShowList(10);
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->anchoredPosition.y, scrolled) << "same count keeps the scroll";
    EXPECT_EQ(list->m_CellInfos[5].obj.Get(), kept) << "and the cell objects";

    list->ShowList(12);
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->anchoredPosition.y, 0.0f) << "a new count scrolls back";
    EXPECT_EQ(Shown(), Names(0, 2));

    list->ShowList(2);
    EXPECT_EQ(Shown(), Names(0, 1)) << "the tail's cells go back to the pool";

    // Without this flag a repeat of the same count would keep its cells, as shown above with 10
    // entries. With it, all cells go to the pool first and are taken out again, so entry 0 ends up
    // with another object.
    list->m_IsClearList = true;
    GameObject* first = list->m_CellInfos[0].obj.Get();
    list->ShowList(2);
    EXPECT_EQ(Shown(), Names(0, 1));
    EXPECT_NE(list->m_CellInfos[0].obj.Get(), first) << "a cleared list takes its cells from the pool's top";

    list->ShowList(0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 300.0f) << "an empty list is as long as the view";
    // Zero is also the index of the first entry, so the value alone does not tell an empty list
    // from one that shows a single entry.
    EXPECT_EQ(list->GetMaxIndex(), 0);
}

TEST_F(UICircularScrollViewTest, HorizontalListFillsColumnsAndShowsArrowsByPosition) {
    GameObject* firstArrow = GameObject::Create("First");
    GameObject* endArrow = GameObject::Create("End");
    Make(e_Direction::Horizontal, 2, firstArrow, endArrow);

    // Columns fill from top to bottom: entry 1 sits under entry 0, and entry 2 opens the second
    // column. With 220 in a 400-wide view nothing can be scrolled, so neither arrow shows.
    list->ShowList(3);  // two columns: 220 wide in a 400-wide view
    EXPECT_EQ(list->m_CellInfos[1].pos, glm::vec3(0.0f, -110.0f, 0.0f));
    EXPECT_EQ(list->m_CellInfos[2].pos, glm::vec3(110.0f, 0.0f, 0.0f));
    EXPECT_FALSE(firstArrow->activeSelf());
    EXPECT_FALSE(endArrow->activeSelf());

    list->ShowList(20);  // 1100 wide
    EXPECT_EQ(Shown(), Names(0, 7)) << "columns at x 0 to 330 touch the view, 440 does not";
    struct Case {
        float position;
        bool first, end;
    };
    // The same list is moved through all three positions, so each case must also undo the arrow
    // state left by the one before. The middle case needs both arrows on at once.
    for (const Case& c : {Case{0.95f, false, true}, Case{0.5f, true, true}, Case{0.05f, true, false}}) {
        scroll->SetNormalizedPosition({c.position, 1.0f});
        EXPECT_EQ(firstArrow->activeSelf(), c.first) << c.position;
        EXPECT_EQ(endArrow->activeSelf(), c.end) << c.position;
    }
}

TEST_F(UICircularScrollViewTest, DragBeginCallsTheDragCallbackAndDisposeClearsCallbacks) {
    Make(e_Direction::Vertical, 1);
    int drags = 0;
    list->InitDragCallBack([&drags] { ++drags; });
    engine::PointerEventData data;
    list->OnBeginDrag(data);
    EXPECT_EQ(drags, 1);
    // The fill callback is gone after this, yet the list still works: ShowList puts up three cells
    // and nothing is recorded.
    list->DisposeAll();
    list->ShowList(3);
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(Shown().size(), 3u);
    game::UIUtils::SetActive(nullptr, true);  // a null object is skipped
}

TEST_F(UICircularScrollViewTest, ScriptsDriveTheListThroughThePlayersApi) {
    Make(e_Direction::Vertical, 1);
    SetGlobal("listObject", root);
    Run(R"(
        local list = listObject:GetComponent("CircularScrollView.UICircularScrollView")
        assert(list.m_Direction == CircularScrollView.e_Direction.Vertical and list.m_Row == 1)
        filled = {}
        list:Init(function(cell, index) filled[#filled + 1] = cell.name .. ":" .. index end, nil)
        list:ShowList(5)
        list:ShowList("ignored")
        assert(list:GetMaxIndex() == 2, "three 100-high cells touch the view")
        CircularScrollView.UIUtils.SetActive(listObject, true)
        list:OnBeginDrag(nil)
        list:OnDrag(nil)
        list:OnEndDrag(nil)
        list:OnClickCell(nil)
        list:OnClickExpand(1)
        list:SetToPageIndex(1)
        list:UpdateSize()
        result = table.concat(filled, ",")
    )");
    // Globals outlive a Run, so this second script can read the result of the first. Three fills,
    // and no more, show that the ShowList call with a string and the calls after it filled
    // nothing.
    Run(R"(assert(result == "0:1,1:2,2:3", result))");
}

}  // namespace
