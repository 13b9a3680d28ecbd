/*
 * Follows a level from its load through the slide-in to play, and checks the state and the
 * announcements at each step. LoadLevel builds the board and leaves the state at PrepareGame;
 * ShowGameBoard then slides the camera rig and, depending on streak, level type and tutorial, goes
 * on to AddPreProp, Playing or Tutorial. Tests edit a copy of a shipped level, or the player
 * record, before the step that reads it. Events are compared as text in the order of dispatch,
 * where the number in ChangeGameStatus is the GameState as an int.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/boot/StartupServices.h"
#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/platform/PlatformActions.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/GuideData.h"
#include "match/level/LevelType.h"
#include "match/level/LoadFindLevelMgr.h"
#include "match/level/LoadLevelMgr.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"
#include "match/play/LevelReportSdk.h"
#include "sdk/SDKMgr.h"
#include "tests/match/play/MatchScene.h"

namespace {

using game::GameState;

class LevelFlowTest : public test::MatchSceneTest {
protected:
    /// The events dispatched since the last call, those named in `keys` only.
    std::vector<std::string> Heard(const std::vector<std::string>& keys) {
        std::vector<std::string> out;
        // Keeps the order of dispatch, not that of `keys`. The bracket in the comparison ends the
        // name, so a key does not match a longer event name that starts with it.
        for (const std::string& e : events)
            for (const std::string& k : keys)
                if (e.rfind(k + "[", 0) == 0) out.push_back(e);
        // Clears the events that were filtered out as well, so a second call cannot find them with
        // other keys.
        events.clear();
        return out;
    }
    std::vector<int> Board() const {
        std::vector<int> cells;
        // Cells appear in board order as -1 for a hole, 0 for a cell without a piece and otherwise
        // the element id, so two boards compare equal only if every position agrees.
        for (game::Square* sq : lm->field->squaresArray)
            cells.push_back(sq->isSqNone ? -1 : sq->Item() ? sq->Item()->elementIntId : 0);
        return cells;
    }
};

TEST_F(LevelFlowTest, LoadBuildsTheSeededBoardAndResetsTheLevelState) {
    // Leftovers of an earlier play; the load must bring both back to 0.
    lm->curUseSteps = 3;
    lm->curFailTimes = 2;
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(lm->GameStatus(), GameState::PrepareGame);
    EXPECT_EQ(lm->limitStep, 25);
    EXPECT_EQ(lm->levelCoinNum, 15);
    EXPECT_EQ(lm->curUseSteps, 0);
    EXPECT_EQ(lm->curFailTimes, 0);
    ASSERT_NE(lm->levelTargets, nullptr);
    EXPECT_EQ(*lm->levelTargets->Find(1001), 15);
    EXPECT_TRUE(log.Contains("当前关卡随机种子为:1001"));
    EXPECT_EQ(Heard({"ChangeGameStatus", "MatchGameStart"}),
              (std::vector<std::string>{"ChangeGameStatus[0]", "MatchGameStart[]"}));
    const std::vector<int> first = Board();

    // The same file seed gives the same board again; another seed another one.
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Board(), first);
    auto level = ContentLevel(1);
    level["randomSeed"] = 7;
    WriteLevel(1, level);
    // The rewritten file is read only if neither the level manager nor the resource layer still
    // holds the earlier copy, so both are emptied before the load.
    game::LoadLevelMgr::Ins()->ClearAllLevel();
    engine::Resources::UnloadAll();
    ASSERT_TRUE(Load(1));
    EXPECT_TRUE(log.Contains("当前关卡随机种子为:7"));
    EXPECT_NE(Board(), first);
}

TEST_F(LevelFlowTest, EachLoadCountsAPlayOnThePlatform) {
    game::InstallSdkServices();
    // Starts from a count other than zero to show that the loads add to the stored value: 4 plus
    // two loads gives 6.
    engine::PlayerPrefs::SetInt("playGameTimes", 4);
    ASSERT_TRUE(Load(1));
    ASSERT_TRUE(Load(2));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("playGameTimes", 0), 6);
    // The installed services are global and would stay active in the tests that follow, so each
    // one is taken out again.
    game::LevelReportSdk::Install(nullptr);
    game::GameConfigSdk::Install(nullptr);
    game::PlatformActions::Install(nullptr);
    game::LoadLevelSdk::Install(nullptr);
    game::LoadFindLevelSdk::Install(nullptr);
    game::StartupServices::Install(nullptr);
}

TEST_F(LevelFlowTest, ALevelThatCannotBeReadLeavesTheControllerPreparing) {
    auto level = ContentLevel(4);
    level.erase("dynamicRule");
    // The file stays valid JSON but has text where a list is expected, so the failure comes from
    // reading the level and not from parsing the file.
    level["dynamicRule"] = "not a list";
    WriteLevel(4, level);
    bool built = false;
    lm->LoadLevel(4, [&built] { built = true; });
    // The fixture writes levels 1 to 5 only, so 77 has no file. Both kinds of failure must skip
    // the callback and leave levelData null.
    lm->LoadLevel(77, [&built] { built = true; });
    EXPECT_FALSE(built);
    EXPECT_EQ(lm->levelData, nullptr);
    EXPECT_EQ(lm->GameStatus(), GameState::PrepareGame);
    EXPECT_TRUE(log.Contains("LevelManager: level 77 could not be loaded"));
    EXPECT_TRUE(log.Contains("LevelManager: level 4 could not be loaded"));
}

// (state, event) -> (state, events dispatched), each row from a freshly loaded level 1.
TEST_F(LevelFlowTest, StateTransitions) {
    struct Row {
        const char* name;
        std::function<void()> arrange;  // before the level is shown
        std::function<void()> event;
        GameState from;
        GameState to;
        std::vector<std::string> heard;
    };
    const std::vector<std::string> keys{"ChangeGameStatus", "GameBoardShowed", "ShowStreakReward", "CheckGuideData",
                                        "MatchGameStart"};
    const auto streak = [this](int n) { return [this, n] { records->UserInfo()->SetStreakTimes(n); }; };
    // Works on the loaded level's data, so it can only run as an arrange step after Load; a load
    // before it leaves the pointer valid, one after it would replace the level.
    const auto puzzle = [this] { lm->levelData->levelType = game::LevelType::Puzzle; };
    const auto show = [this] { Show(); };
    const auto set = [this](GameState s) { return [this, s] { lm->SetGameStatus(s); }; };
    // The table is built once, before any level is loaded. Its entries are therefore functions
    // that run later, row by row, and look up the controller's data at that time.
    const std::vector<Row> rows{
        {"slide ends, no streak",
         [] {},
         show,
         GameState::PrepareGame,
         GameState::Playing,
         {"ChangeGameStatus[1]", "ChangeGameStatus[4]", "GameBoardShowed[]"}},
        {"slide ends, streak on a normal level",
         streak(2),
         show,
         GameState::PrepareGame,
         GameState::AddPreProp,
         {"ChangeGameStatus[1]", "GameBoardShowed[]", "ShowStreakReward[]"}},
        {"slide ends, streak on a puzzle level",
         [&] {
             streak(3)();
             puzzle();
         },
         show,
         GameState::PrepareGame,
         GameState::Playing,
         {"ChangeGameStatus[1]", "ChangeGameStatus[4]", "GameBoardShowed[]"}},
        {"scripts choose a prop",
         [] {},
         set(GameState::UseGameProp),
         GameState::Playing,
         GameState::UseGameProp,
         {"ChangeGameStatus[6]"}},
        {"no move is left",
         [] {},
         set(GameState::GameOver),
         GameState::Playing,
         GameState::GameOver,
         {"ChangeGameStatus[10]"}},
        {"pause by the scripts",
         [] {},
         set(GameState::Pause),
         GameState::Playing,
         GameState::Pause,
         {"ChangeGameStatus[3]"}},
        {"revive props",
         [] {},
         [this] {
             // With nothing to place, the state passes through AddPreProp (1) and comes straight
             // back to Playing (4).
             const std::vector<int> none;
             lm->AddPropToBoard(&none, true);
         },
         GameState::Playing,
         GameState::Playing,
         {"ChangeGameStatus[1]", "ChangeGameStatus[4]"}},
        {"a new load",
         [] {},
         [this] { Load(2); },
         GameState::Playing,
         GameState::PrepareGame,
         {"ChangeGameStatus[0]", "MatchGameStart[]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The player record outlives a load, so a streak set by an earlier row would otherwise
        // change the path of this one.
        records->UserInfo()->SetStreakTimes(0);
        ASSERT_TRUE(Load(1));
        row.arrange();
        // Rows that start in PrepareGame have the slide itself as their event; the others need the
        // level in play first.
        if (row.from != GameState::PrepareGame) Show();
        ASSERT_EQ(lm->GameStatus(), row.from);
        // Drops what the load and the slide announced, so `heard` holds only the effect of the
        // row's event.
        events.clear();
        row.event();
        // Half a second lets delayed follow-ups arrive, so an unwanted later state change would
        // show up too.
        Frames(30);
        EXPECT_EQ(lm->GameStatus(), row.to);
        EXPECT_EQ(Heard(keys), row.heard);
    }
    EXPECT_TRUE(lm->isHighlight) << "prop use raised the board";
}

TEST_F(LevelFlowTest, ATutorialStepOnTheInterfaceHoldsThePropsBack) {
    ASSERT_TRUE(Load(1));
    game::GuideData step;
    step.scene = game::GuideScene::Game;
    step.highlightType = game::HighlightType::PlayBtn;
    game::GuideManager& guide = game::GuideManager::Ins();
    // Set after the load and before the slide, because the end of the slide is where the tutorial
    // is looked at.
    guide.SetGuideData(std::vector<game::GuideData>{step});
    ASSERT_TRUE(guide.IsGuiding());
    events.clear();
    Show();
    EXPECT_EQ(lm->GameStatus(), GameState::Tutorial);
    // The slide's own announcements come first (the tutorial may ask again later).
    std::vector<std::string> heard = Heard({"ChangeGameStatus", "CheckGuideData", "GameBoardShowed"});
    // The minimum matters: a plain resize to 3 would pad a shorter list with empty strings, while
    // this only cuts.
    heard.resize(std::min<std::size_t>(heard.size(), 3));
    EXPECT_EQ(heard, (std::vector<std::string>{"ChangeGameStatus[2]", "CheckGuideData[]", "GameBoardShowed[]"}));
    // The guide manager is a shared instance; left guiding, it would send later tests into
    // Tutorial as well.
    guide.curGuideDatas.reset();
    guide.isGuiding = false;
}

TEST_F(LevelFlowTest, AStateSetByAListenerIsAnnouncedAfterTheOneThatCausedIt) {
    ASSERT_TRUE(Load(1));
    std::vector<int> heard;
    game::MessageCenter::Add("ChangeGameStatus", game::MsgListener([&](game::BaseMsg& msg) {
                                 const int s = static_cast<int>((*msg.args)[0].AsInt());
                                 heard.push_back(s);
                                 // Changes the state from inside the announcement of Playing. The
                                 // nested change must still be announced, so the listener hears 1,
                                 // 4 and then 8.
                                 if (s == static_cast<int>(GameState::Playing))
                                     lm->SetGameStatus(GameState::PreWinAnimations);
                             }));
    Show();
    EXPECT_EQ(heard, (std::vector<int>{1, 4, 8}));
    EXPECT_EQ(lm->GameStatus(), GameState::PreWinAnimations);
}

TEST_F(LevelFlowTest, TheSlideReadiesTheBoardAndALevelClearCancelsItsDelayedCalls) {
    ASSERT_TRUE(Load(1));
    // The slide moves the camera's parent, not the camera, so the rig's resting place is noted and
    // compared.
    const glm::vec3 home = camera->transform()->parent()->position();
    lm->ShowGameBoard(nullptr);
    // Nine frames are 0.15 s: the rig has been put below its resting place and is still on its way
    // up, so the board is not ready yet.
    Frames(9);  // past the wait before the slide
    EXPECT_LT(camera->transform()->parent()->position().y, home.y - 1.0f);
    EXPECT_TRUE(camera->enabled());
    EXPECT_FALSE(lm->isBoardReady);
    // Another 0.67 s, longer than the default move time of 0.5 s, brings the rig home.
    Frames(40);
    EXPECT_TRUE(lm->isBoardReady);
    EXPECT_NEAR(camera->transform()->parent()->position().y, home.y, 1e-4f);

    // A slide still waiting is dropped by the next load.
    lm->ShowGameBoard(nullptr);
    // No frame runs between the slide request and this load, so the request is still pending. The
    // 60 frames after it would be enough for a full slide, which shows it was cancelled and not
    // just late.
    ASSERT_TRUE(Load(1));
    Frames(60);
    EXPECT_FALSE(lm->isBoardReady);
    EXPECT_EQ(lm->GameStatus(), GameState::PrepareGame);
}

// The real load picks the difficulty block by the player's failures.
TEST_F(LevelFlowTest, DynamicDifficultyFollowsTheRecordedFailures) {
    auto level = ContentLevel(4);
    // Builds one block whose single condition gives six equal weights w, so the weights add up to
    // 6 * w and tell which blocks are in force.
    auto block = [](int fails, int w) {
        return nlohmann::ordered_json{
            {"failTimes", fails},
            {"conditions",
             {{{"priority", 1}, {"condType", 5}, {"relaType", 2}, {"values", ""}, {"dWeights", {w, w, w, w, w, w}}}}}};
    };
    level["dynamicRule"] = nlohmann::ordered_json::array({block(0, 1), block(3, 2), block(6, 3)});
    WriteLevel(4, level);
    struct Case {
        int fails;
        int block;
        int weightCount;
    };
    // The block with the highest failTimes not above the record wins: 2 failures stay at block 0,
    // 5 at block 3, and 8 go to block 6. GetDynamicLevel returns that threshold, not a position in
    // the list.
    for (const Case& c : {Case{0, 0, 6}, Case{2, 0, 6}, Case{3, 3, 12}, Case{5, 3, 12}, Case{8, 6, 18}}) {
        SCOPED_TRACE("fails " + std::to_string(c.fails));
        // Must come before the load, since the block is chosen while the level is being loaded.
        records->UserInfo()->SetFailTimes(c.fails);
        ASSERT_TRUE(Load(4));
        EXPECT_EQ(lm->GetDynamicLevel(), c.block);
        EXPECT_TRUE(lm->dynamicOn);
        // Six weights of 1, 2 or 3 give 6, 12 or 18, so this shows that the chosen weights reached
        // the drop rule.
        EXPECT_EQ(lm->levelData->dropRules.Find(101)->weightCount, c.weightCount);
    }
}

}  // namespace
