/*
 * Runs the player as a separate process on a temporary copy of the content whose boot scene has
 * extra objects carrying list and widget components. A Lua script then finds those objects by tag,
 * calls the bound members and prints one success line at its end. The tests see only the process's
 * exit code and output, so each looks for that line and for the absence of a Lua error.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/PlayerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A boot-scene object carrying a recycling list, found by a development
// script that `game --lua DIR` runs through the player's own start-up.
constexpr const char* kListObject = R"({
  "name": "ScrollProbe", "tag": "ScrollProbe",
  "components": [{"type": "RectTransform"}, {"type": "ScrollRect"}, {"type": "UICircularScrollView"}],
  "children": [{"name": "Arrow", "components": [{"type": "RectTransform"}]}]
})";

// A failed check raises an error before the final print, so the success line proves that the whole
// script ran. The component is asked for by its namespaced name, while the scene JSON gives the
// bare type name. OnBeginDrag is called by hand with nil as the event, which must run the
// registered callback exactly once.
constexpr const char* kScript = R"(
local function check(ok, what)
    if not ok then error("scroll reach failed: " .. what) end
end

function Main()
    local probe = LUtils.FindObjectByTag("ScrollProbe")
    check(not IsNull(probe), "probe")
    local list = probe:GetComponent("CircularScrollView.UICircularScrollView")
    local D = CircularScrollView.e_Direction
    check(list.m_Direction == D.Horizontal and list.m_Row == 1 and list.m_IsShowArrow, "defaults")
    list.m_Direction = D.Vertical
    list.m_Spacing = 4
    check(list.m_Direction == D.Vertical and list.m_Spacing == 4, "fields")
    local arrow = probe.transform:Find("Arrow").gameObject
    CircularScrollView.UIUtils.SetActive(arrow, false)
    check(not arrow.activeSelf, "UIUtils.SetActive")
    local drags = 0
    list:InitDragCallBack(function() drags = drags + 1 end)
    list:OnBeginDrag(nil)
    check(drags == 1, "DragCallBack")
    list:Init(function(cell, index) end, function(cell, index) end, function(index, open, cell) end)
    list:ShowList(3)
    list:UpdateList()
    list:UpdateCell(1)
    check(list:GetMaxIndex() == 0, "GetMaxIndex")
    list:DisposeAll()
    print("scroll reach ok")
end
)";

TEST(CircularScrollScriptTest, ADevelopmentScriptReachesTheRecyclingList) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    // Copied into the same tree after the content. Without an overwrite option, fs::copy throws
    // when a file of the same name is already there.
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    nlohmann::json boot = nlohmann::json::parse(test::ReadFile(content / "Scenes" / "Boot.json"));
    boot["objects"].push_back(nlohmann::json::parse(kListObject));
    // Overwrites the copied boot scene, since this path and content share the same root; the
    // source content stays as it was.
    dir.Write("content/Scenes/Boot.json", boot.dump());
    dir.Write("lua/Main.lua", kScript);

    // The paths are quoted so that a space in one does not split the argument.
    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 5 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scroll reach ok"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

// One boot-scene object per scripted class of the lists and widgets.
constexpr const char* kWidgetObjects = R"([
  {"name": "List2", "tag": "List2", "components": [{"type": "ScrollRect"}, {"type": "UICircularScrollView2"}]},
  {"name": "Tips", "tag": "Tips", "components": [{"type": "ScrollRect"}, {"type": "ExpandTipsCircularScrollView"}]},
  {"name": "Paged", "tag": "Paged", "components": [{"type": "ScrollRect"}, {"type": "FlipPageCircularScrollView"}]},
  {"name": "Groups", "tag": "Groups", "components": [{"type": "ScrollRect"}, {"type": "VerticalExpandScrollView"}]},
  {"name": "OldGroups", "tag": "OldGroups", "components": [{"type": "ScrollRect"}, {"type": "ExpandCircularScrollView"}]},
  {"name": "Centre", "tag": "Centre", "components": [{"type": "ScrollRect"}, {"type": "CenterOnChild"}]},
  {"name": "Banners", "tag": "Banners", "components": [{"type": "ShopSlideCtrl"}]},
  {"name": "Relays", "tag": "Relays", "components": [{"type": "Animator"}, {"type": "DialogeAnimEvent"}, {"type": "DailyAniCallBack"},
                                    {"type": "BingTexture2D"}]}
])";

// The get helper names the type it could not find, which tells a missing component from a later
// failure. The closing print joins several results into one text: whether list2 is moving right
// after RemoveCell, the default YSpacing, the item name given to the constructor and the obj of a
// fresh cell info. The holder is fetched only to show that its component can be reached.
constexpr const char* kWidgetScript = R"(
local function get(name, type)
    local c = LUtils.FindObjectByTag(name):GetComponent(type)
    if c == nil then error("widget reach failed: " .. type) end
    return c
end

function Main()
    local NS = CircularScrollView
    local list2 = get("List2", "CircularScrollView.UICircularScrollView2")
    list2:Init(function(cell, i) end)
    list2:ShowList(2, true, 0.2)
    list2:RemoveCell(1)
    local moving = list2:IsMoveing()
    local tips = get("Tips", "CircularScrollView.ExpandTipsCircularScrollView")
    tips.m_TipsSpacing = 4
    tips:Init(function(cell, i) end, function(cell, i) end)
    tips:ShowList(3)
    local paged = get("Paged", "CircularScrollView.FlipPageCircularScrollView")
    paged:Init(function(cell, i) end)
    paged:ShowList(3)
    paged:SetToPageIndex(2)
    local groups = get("Groups", "CircularScrollView.VerticalExpandScrollView")
    groups:Init(function(h, c, g, i) end, nil)
    local info = NS.VerticalExpandInfo.New()
    local described = NS.ExpandVerticalInfo.New("A")
    local cellInfo = NS.VerticalCellInfo.New()
    local old = get("OldGroups", "CircularScrollView.ExpandCircularScrollView")
    old:Init1(function(h, c, g, i) end)
    local centre = get("Centre", "CenterOnChild")
    centre.moveDis = 400
    local banners = get("Banners", "ShopSlideCtrl")
    banners:InitScroll(0)
    local dialog = get("Relays", "DialogeAnimEvent")
    dialog:SetCallback(function(code) end)
    local daily = get("Relays", "DailyAniCallBack")
    daily:AniCompleteCallBack()
    local holder = get("Relays", "BingTexture2D")
    print("widget reach ok " .. tostring(moving) .. " " .. info.YSpacing .. described.itemName .. tostring(cellInfo.obj))
end
)";

// The set-up matches the test above, with one scene object per tag. Relays carries several
// components, so a single tag serves the last three get calls of the script.
TEST(CircularScrollScriptTest, ADevelopmentScriptReachesEveryScriptedListAndWidget) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(test::ContentDir(), content, fs::copy_options::recursive);
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    nlohmann::json boot = nlohmann::json::parse(test::ReadFile(content / "Scenes" / "Boot.json"));
    // Each object is appended on its own; pushing the parsed array whole would nest it as a single
    // element of "objects".
    for (const nlohmann::json& object : nlohmann::json::parse(kWidgetObjects)) boot["objects"].push_back(object);
    dir.Write("content/Scenes/Boot.json", boot.dump());
    dir.Write("lua/Main.lua", kWidgetScript);

    const test::PlayerRun run =
        test::RunPlayer("--content '" + content.string() + "' --data '" + (dir.Path() / "data").string() +
                        "' --frames 5 --lua '" + (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Traced from the script: moving is true, YSpacing is 3, the item name is "A" and the unset
    // obj prints as nil, giving "true 3Anil". A changed default spacing therefore fails here too.
    EXPECT_NE(run.output.find("widget reach ok true 3Anil"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

}  // namespace
