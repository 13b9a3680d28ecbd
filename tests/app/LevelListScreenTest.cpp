/*
 * Boots the player on its sample level list and drives it with simulated pointer input, checking
 * which cells are shown and which messages are dispatched. A dispatch observer turns each message
 * into a line of text that the tests compare whole. Two further tests compare the screen's list
 * with the level files on disk and look for the same message in the output of the player binary.
 * Expected counts come from the content folder, while the labels and positions assume at least six
 * levels numbered from 1.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/events/MessageCenter.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/lua/ValueJson.h"
#include "tests/app/PlayerFixture.h"
#include "tests/app/PlayerProcess.h"
#include "ui/UICircularScrollView.h"

namespace {

namespace fs = std::filesystem;

/// Ids of the content's level files.
std::set<int> ContentLevelIds() {
    std::set<int> ids;
    for (const auto& entry : fs::directory_iterator(test::ContentDir() / "Resources" / "Level"))
        if (entry.path().extension() == ".json") ids.insert(std::stoi(entry.path().stem().string()));
    return ids;
}

// Has the observer's form, key, space, payload as a JSON array: six level files give
// "LevelListShown [6]".
std::string ShownEvent() {
    return "LevelListShown [" + std::to_string(ContentLevelIds().size()) + "]";
}

// The sample screen as the player boots it: a recycling list of the
// content's levels (cells 600 x 200, spacing 10, in a 600 x 800 view whose
// top-left corner is at screen (240, 1360)).
class LevelListScreenTest : public test::PlayerTest {
protected:
    std::vector<std::string> events;

    void SetUp() override {
        PlayerTest::SetUp();
        // Set before a test boots the player, so messages sent while the screen opens are recorded
        // too.
        game::MessageCenter::SetDispatchObserver(
            [this](const std::string& key, const engine::lua::ValueArray& payload) {
                events.push_back(key + " " + engine::lua::ToJson(payload));
            });
    }
    void TearDown() override {
        // The observer captures this fixture and must not outlive it.
        game::MessageCenter::SetDispatchObserver(nullptr);
        PlayerTest::TearDown();
    }
    // Runs a frame after each change, so a press and its release are seen in separate frames;
    // setting both before one frame would lose the press.
    static void Pointer(glm::vec2 at, bool down) {
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, down);
        TickWeb();
    }
    static void Tap(glm::vec2 at) {
        Pointer(at, true);
        Pointer(at, false);
    }
    bool Saw(const std::string& line) const { return std::find(events.begin(), events.end(), line) != events.end(); }
    /// Level labels of the shown cells, in entry order.
    static std::vector<std::string> Labels(const game::UICircularScrollView& list) {
        std::vector<std::string> out;
        for (const auto& info : list.m_CellInfos) {
            // An entry scrolled out of view may have no cell object or an inactive one; both are
            // skipped.
            const engine::GameObject* cell = info.obj.Get();
            if (!cell || !cell->activeSelf()) continue;
            out.push_back(cell->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text);
        }
        return out;
    }
};

TEST_F(LevelListScreenTest, TheBootedScreenListsTheLevelsScrollsAndReportsClicks) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(Boot(""));
    auto* list = engine::FindObjectOfType<game::UICircularScrollView>();
    ASSERT_NE(list, nullptr) << "Main opened the screen";
    EXPECT_TRUE(Saw(ShownEvent()));
    EXPECT_EQ(list->m_MaxCount, static_cast<int>(ContentLevelIds().size()));
    EXPECT_EQ(Labels(*list), (std::vector<std::string>{"Level 1", "Level 2", "Level 3", "Level 4"}))
        << "lines at 0, 210, 420 and 630 touch the 800-high view";

    // Screen y grows upwards, so this is the middle of the second cell: 1360 - 210 - 100 = 1050,
    // with x at 240 + 300 = 540.
    Tap({540.0f, 1360.0f - 210.0f - 100.0f});
    EXPECT_TRUE(Saw("LevelListClick [2]"));

    // Drag the list up by 300 in small steps: the press on a cell turns into a scroll.
    events.clear();
    Pointer({540.0f, 700.0f}, true);
    // Ten steps of 30 move the pointer from 700 to 1000, and the content follows by the same 300.
    for (int step = 1; step <= 10; ++step) Pointer({540.0f, 700.0f + 30.0f * static_cast<float>(step)}, true);
    Pointer({540.0f, 1000.0f}, false);
    EXPECT_FALSE(Saw("LevelListClick [3]")) << "a drag is no click";
    const engine::RectTransform* content = engine::RectTransform::Of(list->m_Content.Get());
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300.0f);
    // The view now covers 300 to 1100 of the content. Level 1 ended at 200 and is gone, Level 2
    // reaches to 410, and Level 6 starts at 1050, so five cells show instead of four.
    EXPECT_EQ(Labels(*list), (std::vector<std::string>{"Level 2", "Level 3", "Level 4", "Level 5", "Level 6"}));

    // Entry 5 now sits 300 higher: its top at 1360 + 300 - 1050.
    Tap({540.0f, 610.0f - 100.0f});
    // Entries count from 0 while level ids start at 1, so entry 5 reports 6.
    EXPECT_TRUE(Saw("LevelListClick [6]"));

    // A match takes the screen: the list leaves, so it never catches the board's input.
    game::MessageCenter::Dispatch("MatchGameStart", engine::lua::ValueArray{});
    // The list is deactivated, not destroyed, so the pointer can still be used here.
    EXPECT_FALSE(list->gameObject()->activeInHierarchy());
    EXPECT_FALSE(log.Contains("Lua error"));
}

TEST(LevelListScreenContentTest, TheScreensLevelListMatchesTheContentsLevelFiles) {
    const fs::path content = test::ContentDir();
    const nlohmann::json doc =
        nlohmann::json::parse(test::ReadFile(content / "Resources" / "Modules" / "UI" / "LevelList.json"));
    // A set ignores order and repeats: what must agree is which levels exist, so adding or
    // removing a level file means changing LevelList.json as well.
    std::set<int> listed(doc.at("levels").begin(), doc.at("levels").end());
    EXPECT_EQ(listed, ContentLevelIds());
}

TEST(LevelListScreenContentTest, ThePlayersEventsShowTheScreen) {
    test::TempDir dir;
    const test::PlayerRun run = test::RunPlayer("--content '" + test::ContentDir().string() + "' --data '" +
                                                (dir.Path() / "data").string() + "' --frames 3 --events");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The binary prints dispatched messages after "event ", in the same form as the observer's
    // lines.
    EXPECT_NE(run.output.find("event " + ShownEvent()), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;
}

}  // namespace
