/*
 * Tests the looping grid, which uses a fixed set of item objects for a longer list by moving whole
 * lines of them to the other end as the content scrolls. The fixture sets up the grid and counts
 * create and update callbacks. Tests set the content's position directly and run one frame, in
 * which the loop rearranges its items. Held then works out each item's entry from its place, so
 * the checks do not rely on the loop's own bookkeeping.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/ui/UiFixture.h"
#include "ui/UILoop.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::UILoop;

// A vertical grid of 100 x 100 cells, 3 rows and 2 columns visible, one
// buffer line: 8 item objects for 20 entries.
class UILoopTest : public test::UiLuaTest {
protected:
    GameObject* content = nullptr;
    UILoop* loop = nullptr;
    // Reading an entry that was never updated gives 0, because operator[] inserts a zero count, so
    // a missed update fails the check instead of throwing.
    std::map<int, int> updates;  // entry -> times updated
    int created = 0;

    void SetUp() override {
        UiLuaTest::SetUp();
        GameObject* view = GameObject::Create("View");
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        content = GameObject::Create("Content");
        content->transform()->SetParent(view->transform());
        scroll->content = RectTransform::Of(content);
        GameObject* cell = GameObject::Create("Cell");
        cell->transform()->SetParent(content->transform());
        RectTransform::Of(cell)->sizeDelta = {100.0f, 100.0f};
        // The content is inactive while the component is added, so its start-up waits for
        // SetActive(true) below. By then the cell, page size, item count and both callbacks are in
        // place; activating sooner would start the loop without them.
        content->SetActive(false);
        loop = content->AddComponent<UILoop>();
        loop->m_Cell = RectTransform::Of(cell);
        loop->m_Page = {3.0f, 2.0f};
        loop->m_ItemsCount = 20;
        loop->onCreate = [this](int, GameObject*) { ++created; };
        loop->onUpdate = [this](int entry, GameObject*) { ++updates[entry]; };
        content->SetActive(true);
        Frames(1);
    }
    /// Entry shown by each item in list order, from its place.
    std::string Held() const {
        std::string out;
        for (const auto& item : loop->m_InstantiateItems) {
            const glm::vec2 at = item->anchoredPosition;
            // Cells are 100 by 100 with two to a line and y runs downwards, so the entry is line *
            // 2 + column. An item at (100, -300) gives 3 * 2 + 1 = 7.
            out += std::to_string(static_cast<int>(-at.y / 100.0f) * 2 + static_cast<int>(at.x / 100.0f)) + " ";
        }
        return out;
    }
};

TEST_F(UILoopTest, LinesOfItemsMoveToTheOtherEndWhileScrolling) {
    EXPECT_FALSE(loop->m_ScrollRect->horizontal);
    EXPECT_EQ(created, 8);
    // Twenty entries in two columns are ten lines, so the content is 1000 high although just eight
    // items exist.
    EXPECT_EQ(RectTransform::Of(content)->sizeDelta, glm::vec2(200.0f, 1000.0f));
    EXPECT_EQ(Held(), "0 1 2 3 4 5 6 7 ");

    RectTransform::Of(content)->anchoredPosition.y = 250.0f;
    Frames(1);
    EXPECT_EQ(Held(), "2 3 4 5 6 7 8 9 ") << "line 0's items took line 4";
    EXPECT_EQ(loop->m_CurrentIndex, 1);
    // Entry 9 came into the grid with this move, so it has been filled exactly once.
    EXPECT_EQ(updates[9], 1);

    RectTransform::Of(content)->anchoredPosition.y = 0.0f;
    Frames(1);
    EXPECT_EQ(Held(), "0 1 2 3 4 5 6 7 ");
    EXPECT_EQ(loop->m_CurrentIndex, 0);
    EXPECT_FLOAT_EQ(loop->m_PrevPos, 0.0f);

    RectTransform::Of(content)->anchoredPosition.y = 5000.0f;  // far past the end: the buffer line lies beyond
    Frames(1);
    EXPECT_EQ(Held(), "14 15 16 17 18 19 20 21 ");
    EXPECT_TRUE(loop->m_InstantiateItems[5]->gameObject()->activeSelf());
    EXPECT_FALSE(loop->m_InstantiateItems[6]->gameObject()->activeSelf()) << "no entry 20: hidden";

    loop->RemoveItem(0);
    EXPECT_EQ(loop->m_InstantiateItems.size(), 7u);
    loop->ClearAll();
    Frames(1);
    EXPECT_EQ(content->transform()->childCount(), 1) << "only the template is left";
    // The content was left scrolled far down, so this shows that Reset also takes the position
    // back to the origin.
    loop->Reset();
    EXPECT_EQ(RectTransform::Of(content)->anchoredPosition, glm::vec2(0.0f));
}

}  // namespace
