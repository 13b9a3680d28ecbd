/*
 * Checks two expandable list components by comparing the positions, sizes and callbacks of their
 * headers and cells with hand-computed numbers. MakeList builds a view with its templates and adds
 * the list under test; a test then sets the templates on the list, calls Init, and feeds it groups
 * through Refresh or ShowList. Headers are found by zero-based names such as "1" and cells by
 * "1-0", whereas callbacks and OnClickExpand count groups and cells from 1. Expanding or
 * collapsing a group has to move the groups after it, resize the content and resize the header's
 * background, so the tests look at all three.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "tests/ui/UiFixture.h"
#include "ui/ExpandCircularScrollView.h"
#include "ui/VerticalExpandScrollView.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::ExpandCircularScrollView;
using game::ExpandVerticalInfo;
using game::VerticalExpandScrollView;

// A 400 x 1000 view whose content holds the header template "Button"
// (400 x 60, a button, a 380 x 50 "background") and cell templates.
class ExpandListTest : public test::UiLuaTest {
protected:
    GameObject* root = nullptr;
    GameObject* content = nullptr;
    std::vector<std::string> calls;

    // Both anchors sit at the parent's top left corner, so sizeDelta is the real size and
    // anchoredPosition counts from that corner, with y negative downwards. The expected positions
    // in the tests depend on this.
    GameObject* Child(GameObject* parent, const std::string& name, glm::vec2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        RectTransform* rect = RectTransform::Of(go);
        rect->sizeDelta = size;
        rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
        return go;
    }
    // Overwrites root and content on each call, so a test that builds two lists must save the
    // first root itself. The "Thin" template has no height, which leaves the spacing alone to make
    // up its rows.
    template <class L>
    L* MakeList(glm::vec2 cell) {
        root = GameObject::Create("List");
        RectTransform::Of(root)->sizeDelta = {400.0f, 1000.0f};
        content = Child(root, "Content", {400.0f, 1000.0f});
        GameObject* header = Child(content, "Button", {400.0f, 60.0f});
        header->AddComponent<engine::Button>();
        Child(header, "background", {380.0f, 50.0f});
        Child(content, "A", cell)->AddComponent<engine::Button>();
        Child(content, "Thin", {100.0f, 0.0f});
        root->AddComponent<engine::ScrollRect>()->content = RectTransform::Of(content);
        return root->AddComponent<L>();
    }
    // Writes each call as header/cell:group,index, with "-" for a null object; cell "1-0" under
    // header "1" gives "1/1-0:2,1". The lambda holds this, so it must not be called after the
    // fixture is gone.
    auto Recorder() {
        return [this](GameObject* header, GameObject* cell, int group, int index) {
            calls.push_back((header ? header->name : "-") + "/" + (cell ? cell->name : "-") + ":" +
                            std::to_string(group) + "," + std::to_string(index));
        };
    }
    static glm::vec2 At(const GameObject* go) {
        return RectTransform::Of(const_cast<GameObject*>(go))->anchoredPosition;
    }
    // Inactive children are passed over, so null means that nothing of that name is showing, even
    // if a hidden object still carries the name.
    GameObject* Named(const std::string& name) const {
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            GameObject* go = content->transform()->GetChild(i)->gameObject();
            if (go->name == name && go->activeSelf()) return go;
        }
        return nullptr;
    }
};

TEST_F(ExpandListTest, GroupsLayOutHeadersAndCellsByTheirMeasures) {
    auto* list = MakeList<VerticalExpandScrollView>({100.0f, 100.0f});
    list->CellItemList = {content->transform()->Find("A")->gameObject(),
                          content->transform()->Find("Thin")->gameObject()};
    list->Init(VerticalExpandScrollView::GroupCallback(Recorder()), VerticalExpandScrollView::GroupCallback{});
    // Spacing 8, five cells, two to a row. The expand state is left closed unless it is set, as it
    // is on the next line.
    ExpandVerticalInfo first("A", 8.0f, 5, 2);
    first.isExpand = true;
    ExpandVerticalInfo second("A", 8.0f, 2, 2);
    ASSERT_TRUE(list->Refresh({first, second}));

    const game::VerticalExpandInfo& g0 = list->m_ExpandInfos[0];
    // Five cells at two to a row make 3 rows. A row is 100 high plus 3 of spacing, and the header
    // adds 60 plus 6, so the group takes 309 + 66 = 375.
    EXPECT_FLOAT_EQ(g0.AllHeight(), 3 * 103.0f + 60.0f + 6.0f);
    EXPECT_FLOAT_EQ(list->m_ExpandInfos[1].AllHeight(), 66.0f) << "collapsed";
    EXPECT_EQ(At(Named("0")), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(At(Named("0-0")), glm::vec2(20.0f, -66.0f));
    // Index 3 is the second column of the second row: x is 20 + 100 + 8 = 128 and y is -(66 + 103)
    // = -169.
    EXPECT_EQ(At(Named("0-3")), glm::vec2(128.0f, -169.0f));
    EXPECT_EQ(At(Named("1")), glm::vec2(0.0f, -375.0f));
    EXPECT_EQ(Named("1-0"), nullptr) << "a collapsed group has no cells";
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 375.0f + 66.0f);
    // Cells are reported before their header, and the header's own call has a null cell and index
    // -1. The collapsed group still reports its header.
    EXPECT_EQ(calls, (std::vector<std::string>{"0/0-0:1,1", "0/0-1:1,2", "0/0-2:1,3", "0/0-3:1,4", "0/0-4:1,5",
                                               "0/-:1,-1", "1/-:2,-1"}));

    // Expanding group 2 through its header's button.
    calls.clear();
    std::vector<std::string> buttons;
    list->m_FuncOnButtonClickCallBack = [&buttons](int group, bool open, GameObject* header) {
        buttons.push_back(std::to_string(group) + (open ? " open " : " shut ") + header->name);
    };
    // One event object serves both clicks in this test, the header's here and the cell's at the
    // end.
    engine::PointerEventData data;
    engine::ExecuteEvents::PointerClick(Named("1"), data);
    EXPECT_EQ(buttons, std::vector<std::string>{"2 open 1"});
    EXPECT_EQ(calls, (std::vector<std::string>{"1/1-0:2,1", "1/1-1:2,2", "1/-:2,-1"})) << "new cells, then the header";
    // Group 2 starts at 375 and its cells 66 below that. Both cells fit in one row, so the content
    // grows from 441 by a single 103.
    EXPECT_EQ(At(Named("1-1")), glm::vec2(128.0f, -(375.0f + 66.0f)));
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 441.0f + 103.0f);
    // The background is stretched over the open cells: its own 50 plus the row's 103. The width
    // stays as it was.
    EXPECT_EQ(RectTransform::Of(Named("1")->transform()->Find("background")->gameObject())->sizeDelta,
              glm::vec2(380.0f, 50.0f + 103.0f));

    // Collapsing the first group moves the second up by its full cell height.
    list->OnClickExpand(1);
    EXPECT_EQ(Named("0-0"), nullptr);
    EXPECT_EQ(At(Named("1")), glm::vec2(0.0f, -66.0f));
    EXPECT_EQ(At(Named("1-0")), glm::vec2(20.0f, -(66.0f + 66.0f)));
    // What remains is 66 for the closed first group and 66 + 103 for the open second one, 235 in
    // all.
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 544.0f - 309.0f);
    EXPECT_EQ(RectTransform::Of(Named("0")->transform()->Find("background")->gameObject())->sizeDelta,
              glm::vec2(380.0f, 50.0f));

    // A cell click names its header and both 1-based indices.
    calls.clear();
    list->m_FuncOnClickCallBack = VerticalExpandScrollView::GroupCallback(Recorder());
    engine::ExecuteEvents::PointerClick(Named("1-1"), data);
    EXPECT_EQ(calls, std::vector<std::string>{"1/1-1:2,2"});
}

TEST_F(ExpandListTest, RefreshKeepsStatesForTheSameGroupCountAndRefusesUnknownTemplates) {
    auto* list = MakeList<VerticalExpandScrollView>({100.0f, 100.0f});
    list->CellItemList = {content->transform()->Find("A")->gameObject(),
                          content->transform()->Find("Thin")->gameObject()};
    list->Init(VerticalExpandScrollView::GroupCallback{}, VerticalExpandScrollView::GroupCallback{});
    // AddData collects descriptions in m_showData. ShowList(nullptr) then builds the list from
    // them and leaves that store empty.
    list->AddData("A", 8.0f, 2, 2, false);
    list->AddData("Thin", 8.0f, 1, 1, true);
    ASSERT_TRUE(list->ShowList(nullptr));
    EXPECT_TRUE(list->m_showData.empty());
    list->OnClickExpand(1);
    EXPECT_EQ(RectTransform::Of(Named("0")->transform()->Find("background")->gameObject())->sizeDelta.y, 153.0f);
    // A group whose cells are 3 high keeps its background.
    list->OnClickExpand(2);
    // The group was added open, so the click before this one shut it and this one opens it again.
    // Its one row measures 0 + 3.
    list->OnClickExpand(2);
    EXPECT_EQ(RectTransform::Of(Named("1")->transform()->Find("background")->gameObject())->sizeDelta,
              glm::vec2(380.0f, 50.0f));

    // These descriptions leave both groups closed, yet both must stay open after Refresh, because
    // the group count is still two and the current states win.
    const std::vector<ExpandVerticalInfo> same{{"A", 8.0f, 2, 2}, {"Thin", 8.0f, 1, 1}};
    ASSERT_TRUE(list->Refresh(same));
    EXPECT_TRUE(list->m_ExpandInfos[0].isExpand) << "kept from the click";
    EXPECT_TRUE(list->m_ExpandInfos[1].isExpand);
    ASSERT_TRUE(list->Refresh({{"A", 8.0f, 2, 2}}));
    EXPECT_FALSE(list->m_ExpandInfos[0].isExpand) << "another count takes the descriptions' states";

    std::string error;
    // The valid first group comes before the unknown one on purpose: nothing may be applied until
    // all templates are found, so the single group from the previous Refresh has to survive.
    EXPECT_FALSE(list->Refresh({{"A", 8.0f, 2, 2}, {"Missing", 1.0f, 1, 1}}, &error));
    EXPECT_NE(error.find("Missing"), std::string::npos);
    EXPECT_EQ(list->m_ExpandInfos.size(), 1u) << "the list is as it was";
    EXPECT_NE(Named("0"), nullptr);

    SetGlobal("listObject", root);
    // From Lua the same refusal is a script error, so DoString returns false and the message goes
    // to the log.
    EXPECT_FALSE(lua.DoString(R"(
        local list = listObject:GetComponent("CircularScrollView.VerticalExpandScrollView")
        list:Refresh({CircularScrollView.ExpandVerticalInfo.New("Missing")})
    )"));
    EXPECT_TRUE(log.Contains("no cell template named 'Missing'"));
    EXPECT_EQ(list->m_ExpandInfos.size(), 1u);
}

TEST_F(ExpandListTest, OlderListPlacesEachGroupBelowItsOwnRows) {
    auto* list = MakeList<ExpandCircularScrollView>({100.0f, 100.0f});
    list->m_Direction = game::e_Direction::Vertical;
    // m_Row is the number of cells side by side, so a group of 3 fills two rows.
    list->m_Row = 2;
    list->m_Spacing = 10.0f;
    list->m_IsExpand = true;
    list->m_CellGameObject = content->transform()->Find("A")->gameObject();
    list->Init(ExpandCircularScrollView::GroupCallback(Recorder()), ExpandCircularScrollView::GroupCallback{});
    list->ShowList(std::string("3|3|1"));
    // Groups of 3 take two rows each: header 2 sits below four rows, not three.
    EXPECT_EQ(At(Named("1")), glm::vec2(0.0f, -(60.0f + 20.0f + 220.0f)));
    EXPECT_EQ(At(Named("2")), glm::vec2(0.0f, -(120.0f + 30.0f + 440.0f)));
    // Cell 2 of the group opens its second row: 300 for the header's top, 70 to pass it and 110
    // for the first row give 480.
    EXPECT_EQ(At(Named("1-2")), glm::vec2(0.0f, -(100.0f + 20.0f + 140.0f + 220.0f)));
    EXPECT_EQ(At(Named("2-0")), glm::vec2(0.0f, -(10.0f + 210.0f + 440.0f)));
    // Groups of 3, 3 and 1 make 2 + 2 + 1 = 5 rows and 3 headers, 760 in all.
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 110.0f * 5 + 70.0f * 3);

    list->OnClickExpand(1);
    EXPECT_EQ(Named("0-0"), nullptr);
    // Without the two rows above it, header "1" is back at 10 + 70 = 80, and the content loses the
    // same 220.
    EXPECT_EQ(At(Named("1")), glm::vec2(0.0f, -80.0f));
    EXPECT_FLOAT_EQ(RectTransform::Of(content)->sizeDelta.y, 110.0f * 3 + 70.0f * 3);
    EXPECT_EQ(RectTransform::Of(Named("0")->transform()->Find("background")->gameObject())->sizeDelta,
              glm::vec2(380.0f, 50.0f));
    list->OnClickExpand(1);
    EXPECT_EQ(RectTransform::Of(Named("0")->transform()->Find("background")->gameObject())->sizeDelta,
              glm::vec2(380.0f, 50.0f + 220.0f));

    // One bad entry refuses the whole string, and the three groups shown before stay.
    list->ShowList(std::string("3|x"));
    EXPECT_TRUE(log.Contains("is not a list of cell counts"));
    EXPECT_EQ(list->m_ExpandInfos.size(), 3u);
}

TEST_F(ExpandListTest, ScriptsReachTheExpandableListsAndTheirRecords) {
    auto* vertical = MakeList<VerticalExpandScrollView>({100.0f, 100.0f});
    vertical->CellItemList = {content->transform()->Find("A")->gameObject()};
    SetGlobal("verticalObject", root);
    // The second MakeList call replaces root, so the first one is kept here for the last check.
    GameObject* verticalRoot = root;
    auto* older = MakeList<ExpandCircularScrollView>({100.0f, 100.0f});
    older->m_CellGameObject = content->transform()->Find("A")->gameObject();
    SetGlobal("olderObject", root);
    // The record has no header or cell width set, which makes the sums short: 3 rows of 103 are
    // 309, AllHeight adds 6, and the second column starts at 20 + 0 + 8 = 28. The list calls after
    // that, including nil cells and a nil callback, mostly just have to run without an error.
    Run(R"(
        local NS = CircularScrollView
        local info = NS.ExpandVerticalInfo.New("A", 8, 3, 2)
        assert(info.itemCount == 3 and info.row == 2 and NS.ExpandVerticalInfo.New().SpacingWidth == 1)
        local cell = NS.VerticalCellInfo.New()
        assert(cell.obj == nil)
        local group = NS.VerticalExpandInfo.New()
        assert(group.XSpacing == 8 and group.YSpacing == 3 and group.InitXSpacing == 20)
        group.m_CellObjectHeight = 100
        group.cellCount = 5
        group.Row = 2
        group.isExpand = true
        assert(group:GetAllCellHeight(false) == 309, tostring(group:GetAllCellHeight(false)) .. " " .. tostring(group.m_CellObjectHeight) .. " " .. tostring(group.Row))
        assert(group:GetCellHeight(3) == 106, tostring(group:GetCellHeight(3)))
        assert(group:AllHeight() == 309 + 6 and group:GetButtonHeight() == 3)
        assert(group:GetCellPos(1, 0).x == 28)
        group:SetButtonPos(10)

        local list = verticalObject:GetComponent("CircularScrollView.VerticalExpandScrollView")
        list.m_BackgroundMargin = 4
        assert(#list.CellItemList == 1)
        local seen = 0
        list:Init2(function(header, c, g, i) seen = seen + 1 end, nil, function(g, open, header) end)
        list:ClearData()
        local added = list:AddData("A", 8, 2, 2, true)
        assert(added.isExpand)
        list:ShowList(nil)
        list:OnClickExpand(1)
        list:OnClickCell(nil)
        list:ShowList("ignored")
        list:Refresh({info})
        assert(seen > 0)

        local older = olderObject:GetComponent("CircularScrollView.ExpandCircularScrollView")
        older.m_IsExpand = true
        older:Init1(function(header, c, g, i) end)
        older:ShowList("2|1")
        older:OnClickExpand(2)
        older:OnClickCell(nil)
    )");
    // The one group comes from the script's last Refresh({info}), and the older list's two from
    // the string "2|1".
    EXPECT_EQ(vertical->m_ExpandInfos.size(), 1u);
    EXPECT_EQ(older->m_ExpandInfos.size(), 2u);
    EXPECT_EQ(verticalRoot->GetComponent<VerticalExpandScrollView>(), vertical);
}

}  // namespace
