/*
 * Tests the circular list whose cells can slide into place, both when a list is first shown and
 * after an entry is removed. Most tests build the list through the shared fixture, call ShowList,
 * step time with Frames, and read cell positions, the recorded fill calls and the list's own
 * fields. Entries are counted from zero in m_CellInfos and in cell names, but from one in
 * RemoveCell and in the index passed to the fill callback. A slide moves on only while frames run,
 * so each check holds for one elapsed time. The last two tests build the list from a JSON template
 * and drive it from Lua.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ObjectBuilder.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/ui/CircularListFixture.h"
#include "ui/UICircularScrollView2.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::e_Direction;
using game::UICircularScrollView2;

using UICircularScrollView2Test = test::CircularListTest<UICircularScrollView2>;

// Two of these steps make the 0.1 s stagger between cells, and four make a 0.2 s slide, so the
// frame counts below turn straight into slide times.
constexpr float kDt = 0.05f;

TEST_F(UICircularScrollView2Test, AShortSingleRowHorizontalListIsCentred) {
    Make(e_Direction::Horizontal, 1, nullptr, nullptr, [](UICircularScrollView2& l) {
        // The view has to be wider than the two-cell content, or there is no spare room to centre
        // in.
        RectTransform::Of(l.gameObject())->sizeDelta = {500.0f, 300.0f};
    });
    list->ShowList(2);
    EXPECT_FLOAT_EQ(list->m_ContentWidth, 220.0f);
    // Half the spare width goes in front of the first cell: (500 - 220) / 2 = 140. The second cell
    // follows one 110 step later, at 250.
    EXPECT_FLOAT_EQ(list->m_beginPosX, 140.0f);
    EXPECT_EQ(CellAt(0), glm::vec3(140.0f, 0.0f, 0.0f));
    EXPECT_EQ(CellAt(1), glm::vec3(250.0f, 0.0f, 0.0f));

    list->ShowList(6);  // 660 wide: no longer short
    EXPECT_FLOAT_EQ(list->m_beginPosX, 0.0f);
    EXPECT_EQ(CellAt(1), glm::vec3(110.0f, 0.0f, 0.0f));
}

// Slide i runs from 0.1 * i to 0.1 * i + 0.2 seconds. With five cells the last one therefore lands
// at 0.6 s, which is what the frame counts here are chosen around.
TEST_F(UICircularScrollView2Test, TweenedLayoutSlidesCellsInOneAfterAnother) {
    // One line of five: every entry is in view.
    Make(e_Direction::Vertical, 5);
    auto* image = cellTemplate->AddComponent<engine::Image>();
    // A transparent template makes the opacity check below meaningful: an alpha of 1 can then come
    // only from the list, not from the copied image.
    image->color.a = 0.0f;
    list->ShowList(5, true, 0.2f);
    EXPECT_TRUE(list->IsMoveing());
    const glm::vec3 parked{500.0f, 0.0f, 0.0f};  // cell width + content width
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CellAt(i), parked) << i;
    EXPECT_FLOAT_EQ(list->m_CellInfos[0].obj->GetComponent<engine::Image>()->color.a, 1.0f)
        << "a cell from the pool is fully opaque";

    Frames(1, kDt);
    EXPECT_LT(CellAt(0).x, 500.0f) << "the first slide starts at once";
    EXPECT_EQ(CellAt(1), parked) << "the second waits 0.1 s";
    Frames(10, kDt);  // 0.55 s: the fifth slide (0.4 to 0.6 s) still runs
    EXPECT_TRUE(list->IsMoveing());
    // The fourth slide ran from 0.3 to 0.5 s, so at 0.55 s it rests at its place, 3 * 110 = 330,
    // while the fifth is still under way.
    EXPECT_EQ(CellAt(3), glm::vec3(330.0f, 0.0f, 0.0f));
    // Thirteen frames in all give 0.65 s, past the end of the last slide, so IsMoveing must have
    // dropped and the count of slides must be back at zero.
    Frames(2, kDt);
    EXPECT_FALSE(list->IsMoveing());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CellAt(i), glm::vec3(110.0f * static_cast<float>(i), 0.0f, 0.0f)) << i;
    EXPECT_EQ(list->m_tempCount, 0);
}

TEST_F(UICircularScrollView2Test, TweenCurveShapesTheSlide) {
    Make(e_Direction::Vertical, 5);
    // Stays at the start for the first half, then jumps.
    list->TwCurve = engine::AnimationCurve({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5001f, 1.0f}, {1.0f, 1.0f}});
    list->ShowList(1, true, 0.2f);
    Frames(1, kDt);
    // One frame is 0.05 / 0.2 = 0.25 of the slide, where the curve is still 0, so the cell has not
    // left its parked place. A linear slide would already have moved it.
    EXPECT_EQ(CellAt(0), glm::vec3(500.0f, 0.0f, 0.0f));
    // Three frames are 0.75 of the slide. The curve has jumped to 1 by then, so the cell stands at
    // its goal before the time is up.
    Frames(2, kDt);
    EXPECT_EQ(CellAt(0), glm::vec3(0.0f, 0.0f, 0.0f));
}

TEST_F(UICircularScrollView2Test, RemovingAnEntrySlidesTheFollowingCellsUp) {
    Make(e_Direction::Vertical, 1);
    list->ShowList(3);
    GameObject* removed = list->m_CellInfos[0].obj.Get();
    GameObject* second = list->m_CellInfos[1].obj.Get();
    GameObject* third = list->m_CellInfos[2].obj.Get();
    // Drops the fills made by ShowList, so that the comparison below sees just those caused by the
    // removal.
    fills.clear();

    // The argument counts from one, so this removes m_CellInfos[0]. The cell objects behind it are
    // kept and move down one index, which is why they are renamed and filled again with their new
    // numbers.
    list->RemoveCell(1);
    EXPECT_EQ(list->m_MaxCount, 2);
    EXPECT_FALSE(removed->activeSelf()) << "the removed cell is back in the pool";
    EXPECT_EQ(list->m_CellInfos[0].obj.Get(), second);
    EXPECT_EQ(list->m_CellInfos[1].obj.Get(), third);
    EXPECT_EQ(second->name, "0");
    EXPECT_EQ(fills, (std::vector<std::pair<std::string, int>>{{"0", 1}, {"1", 2}}));
    EXPECT_EQ(second->transform()->localPosition(), glm::vec3(0.0f, -110.0f, 0.0f)) << "slides from where it was";
    EXPECT_TRUE(list->IsMoveing());
    Frames(6, kDt);  // 0.3 s: the first slide is done, the second (0.1 to 0.4 s) is not
    EXPECT_EQ(second->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_GT(third->transform()->localPosition().y, -220.0f);
    EXPECT_LT(third->transform()->localPosition().y, -110.0f);
    // Nine frames make 0.45 s, past the second slide's end at 0.4 s.
    Frames(3, kDt);
    EXPECT_EQ(third->transform()->localPosition(), glm::vec3(0.0f, -110.0f, 0.0f));
    EXPECT_FALSE(list->IsMoveing());
    EXPECT_EQ(Shown(), Names(0, 1));
}

TEST_F(UICircularScrollView2Test, RemovalKeepsTheScrollAndCountsEntriesOutOfView) {
    Make(e_Direction::Vertical, 1);
    list->ShowList(20);
    // Twenty lines are 2200 high in a 300-high view, so halfway is a scroll of 950. That shows
    // entries 8 to 11 and leaves the last entry well out of view.
    scroll->SetNormalizedPosition({0.0f, 0.5f});
    const float scrolled = RectTransform::Of(content)->anchoredPosition.y;
    ASSERT_GT(scrolled, 0.0f);
    const std::vector<std::string> before = Shown();

    list->RemoveCell(20);  // out of view
    EXPECT_EQ(list->m_MaxCount, 19);
    EXPECT_EQ(list->m_CellInfos.size(), 19u);
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->anchoredPosition.y, scrolled);
    EXPECT_EQ(Shown(), before);

    // Valid arguments run from 1 to the current count. Both calls lie outside that range and must
    // leave the count alone.
    list->RemoveCell(0);  // no such entry
    list->RemoveCell(99);
    EXPECT_EQ(list->m_MaxCount, 19);
}

TEST_F(UICircularScrollView2Test, DisablingPoolsTheCellsUnlessKept) {
    Make(e_Direction::Vertical, 1);
    list->SetEnabled(false);  // before any list: nothing to give back
    list->SetEnabled(true);
    list->ShowList(3);
    list->SetEnabled(false);
    // Disabling gives the cells back and clears m_IsInited, so the next ShowList cannot treat the
    // list as already shown, even though the count is the same.
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(list->m_IsInited);
    list->SetEnabled(true);
    fills.clear();
    list->ShowList(3);
    EXPECT_EQ(Shown(), Names(0, 2));
    EXPECT_EQ(fills.size(), 3u) << "every cell is built anew";

    // With this flag set, disabling leaves the cells where they are, so the same three names are
    // still shown.
    list->IsUnDisable = true;
    list->SetEnabled(false);
    EXPECT_EQ(Shown(), Names(0, 2));
}

TEST_F(UICircularScrollView2Test, ATemplateSetsTheScrollViewAndTheListFields) {
    // The cell is 80 by 60 and the spacing 4, unlike the fixture's sizes, so the position checked
    // at the end can come only from these fields. The content reference is a path that starts at
    // the template's root.
    const nlohmann::json definition = nlohmann::json::parse(R"({
      "name": "List",
      "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [500, 300], "pivot": [0, 1]}},
        {"type": "ScrollRect", "fields": {"content": {"ref": "List/Content"}, "horizontal": false}},
        {"type": "UICircularScrollView2",
         "fields": {"m_Direction": 1, "m_Row": 2, "m_Spacing": 4, "IsUnDisable": true, "TwCurve": [0, 0, 1, 1]}}
      ],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [500, 300]}}],
                    "children": [{"name": "Cell", "components": [
                      {"type": "RectTransform", "fields": {"sizeDelta": [80, 60], "anchorMin": [0, 1], "anchorMax": [0, 1]}}]}]}]
    })");
    GameObject* source = engine::ObjectBuilder::BuildTemplate(definition, "test list");
    ASSERT_NE(source, nullptr);
    // The test works on a copy, because a reference inside the template must point into the copy's
    // own children after instantiation and not back at the source.
    GameObject* made = engine::Instantiate(source);
    auto* l = made->GetComponent<UICircularScrollView2>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_Direction, e_Direction::Vertical);
    EXPECT_EQ(l->m_Row, 2);
    EXPECT_TRUE(l->IsUnDisable);
    ASSERT_TRUE(l->TwCurve.has_value());
    auto* s = made->GetComponent<engine::ScrollRect>();
    EXPECT_FALSE(s->horizontal);
    ASSERT_TRUE(s->content);
    EXPECT_EQ(s->content->gameObject()->transform()->parent(), made->transform()) << "the copy's own content";
    EXPECT_EQ(RectTransform::Of(made)->pivot, glm::vec2(0.0f, 1.0f));
    l->Init(nullptr);
    EXPECT_FLOAT_EQ(l->m_CellObjectWidth, 80.0f);
    l->ShowList(4);
    EXPECT_EQ(l->m_CellInfos[3].obj->transform()->localPosition(), glm::vec3(84.0f, -64.0f, 0.0f));
}

TEST_F(UICircularScrollView2Test, ScriptsReachTheSlidingList) {
    Make(e_Direction::Vertical, 5);
    SetGlobal("listObject", root);
    // ShowList(2) comes while slides are still pending, and must end them at once, since no frame
    // runs before IsMoveing is read. GetMaxIndex counts from zero, hence 1 for two entries.
    Run(R"(
        local list = listObject:GetComponent("CircularScrollView.UICircularScrollView2")
        assert(list.DragCallBack == nil and list.InitDragCallBack == nil, "no drag callback on this list")
        list.TwCurve = {0, 0, 1, 1}
        assert(#list.TwCurve == 4)
        list.IsUnDisable = true
        list:ShowList(3, true, 0.2)
        assert(list:IsMoveing())
        list:RemoveCell(1)
        list:ShowList(2)
        assert(not list:IsMoveing())
        assert(list:GetMaxIndex() == 1)
    )");
}

}  // namespace
