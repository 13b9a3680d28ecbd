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
    fs::copy(GAME_CONTENT_BUNDLES, content / "StreamingAssets", fs::copy_options::recursive);
    nlohmann::json boot = nlohmann::json::parse(test::ReadFile(content / "Scenes" / "Boot.json"));
    boot["objects"].push_back(nlohmann::json::parse(kListObject));
    dir.Write("content/Scenes/Boot.json", boot.dump());
    dir.Write("lua/Main.lua", kScript);

    const test::PlayerRun run = test::RunPlayer("--content '" + content.string() + "' --data '" +
                                                (dir.Path() / "data").string() + "' --frames 5 --lua '" +
                                                (dir.Path() / "lua").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scroll reach ok"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

}  // namespace
