/*
 * Checks how collected pieces and obstacles lower the level's targets, when the change is
 * announced and when it leads to the win check. Tests load level 1, overwrite the remaining
 * targets and hand pieces straight to the level manager. With a target cell present an icon flies
 * to it, and the refresh and the win decision wait for its landing; without an icon the count
 * still falls. Further tests cover activity and energy reports, coins and diamonds, and the
 * scaling of interface nodes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/config/GameConfig.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SpriteAtlas.h"
#include "engine/Transform.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelType.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "match/play/LevelManager.h"
#include "tests/match/play/EndFixture.h"

namespace {

using game::GameState;

/// A curtain that takes every piece offered.
class TakingCurtain : public game::ObsCurtain {
public:
    int taken = 0;
    // Accepting without looking at the piece lets a test see whether a curtain was asked at all,
    // and how often.
    bool CheckUnlock(game::BaseElement* /*item*/) override {
        ++taken;
        return true;
    }
};

/// Level 1 (targets 1001 and 1002, 25 moves) with the target-icon pool.
class TargetsTest : public test::EndSceneTest {
protected:
    void SetUp() override {
        EndSceneTest::SetUp();
        // SetUp runs for each test, but the static local runs the registration once per process.
        static const bool registered = [] {
            game::TargetItem::Register();
            return true;
        }();
        (void)registered;
        // The pool settings are written before a test loads a level. They hold the board's own
        // objects plus the pool from which target icons are taken.
        res.Write("Resources/Scriptable/PoolSettings.json", R"({
            "dropItems": [{"poolName": "NORMAL", "amountToPool": 0}],
            "others": [{"poolName": "EmptySquare", "objectPath": "Modules/Match/Prefabs/Board/EmptySquare"},
                       {"poolName": "Border", "objectPath": "Modules/Match/Prefabs/Board/Border"},
                       {"poolName": "inCorner", "objectPath": "Modules/Match/Prefabs/Board/inCorner"},
                       {"poolName": "outCorner", "objectPath": "Modules/Match/Prefabs/Board/outCorner"},
                       {"poolName": "TargetItem", "objectPath": "Modules/Match/Prefabs/UI/TargetItem"}]})");
        // This plain prefab has the icon component but no images; tests that need another shape
        // write over it before they play.
        Prefab("UI/TargetItem", R"({"name": "TargetItem", "components": [{"type": "Match.TargetItem"}]})");
    }

    /// Level 1 playing with `left1001` of 1001 still to collect and 1002 met.
    void PlayWithTarget(int left1001) {
        // The level is loaded first, since loading brings its own targets. Both ids must be
        // targets of the level, because the results of Find are dereferenced unchecked.
        Play(1);
        *lm->levelTargets->Find(1001) = left1001;
        *lm->levelTargets->Find(1002) = 0;
    }
    game::BoardItem* PieceOf(int elemId) {
        // Returns the first piece of that id in list order, or null if the board has none. Calls
        // in a row may return the same piece, as counting a target does not by itself take it off
        // the board.
        for (game::Square* sq : lm->field->nonEmtpySquares)
            if (sq->Item() && sq->Item()->elementIntId == elemId) return sq->Item();
        return nullptr;
    }
};

TEST_F(TargetsTest, TheLastTargetIconDecidesTheWinWhenItLands) {
    PlayWithTarget(2);
    // The target cell gives the icon somewhere to fly; without one CheckTarget returns false.
    TargetCell(1001, {3.0f, 4.0f, 0.0f});
    game::BoardItem* piece = PieceOf(1001);
    ASSERT_NE(piece, nullptr);
    const int onBoard = lm->GetElemCount(1001);

    EXPECT_TRUE(lm->CheckTarget(piece, true));
    // The number falls from 2 to 1 at once, while the refresh is sent only when the icon lands.
    EXPECT_EQ(*lm->levelTargets->Find(1001), 1);
    EXPECT_EQ(lm->GetElemCount(1001), onBoard - 1);
    ASSERT_EQ(lm->flyingItems.size(), 1u);
    ASSERT_NE(lm->flyingItems[0], nullptr);
    Frames(120);
    EXPECT_TRUE(lm->flyingItems.empty());
    EXPECT_EQ(Heard({"RefreshTarget"}), (std::vector<std::string>{"RefreshTarget[1001]"}));
    EXPECT_EQ(lm->GameStatus(), GameState::Playing) << "one still to collect";

    EXPECT_TRUE(lm->CheckTarget(PieceOf(1001), true));
    // The target is already at 0 here, but its icon is still in the air, so an outside request
    // must not decide the level yet.
    lm->CheckWinLose("AI");
    EXPECT_TRUE(log.Contains("check win lose form AI 1"));
    EXPECT_EQ(lm->GameStatus(), GameState::Playing) << "nothing is decided while an icon flies";
    Frames(120);
    // Two refreshes have been sent by now and one is listed, so Heard gives only what came since
    // it was last asked.
    EXPECT_EQ(Heard({"RefreshTarget"}), (std::vector<std::string>{"RefreshTarget[1001]"}));
    EXPECT_TRUE(log.Contains("check win lose s target"));
    // The landing itself runs the win check; the test makes no further call for it.
    EXPECT_NE(lm->GameStatus(), GameState::Playing);
    EXPECT_TRUE(lm->gameComplete);
}

TEST_F(TargetsTest, ATargetWithoutAnIconStillCountsRefreshesAndWakesTheWinCheck) {
    struct Case {
        const char* name;
        bool withCell;
    };
    for (const Case c : {Case{"no target cell", false}, Case{"the pool gives no icon", true}}) {
        SCOPED_TRACE(c.name);
        // Without the component the pooled object yields no target icon, although a cell is
        // waiting for one.
        if (c.withCell) Prefab("UI/TargetItem", R"({"name": "TargetItem"})");  // no icon component
        PlayWithTarget(1);
        if (c.withCell) TargetCell(1001, {3.0f, 4.0f, 0.0f});
        EXPECT_FALSE(lm->CheckTarget(PieceOf(1001), true)) << "no icon flies";
        EXPECT_EQ(*lm->levelTargets->Find(1001), 0);
        EXPECT_TRUE(lm->flyingItems.empty()) << "no null left in flight";
        // The refresh and the win are asserted only for the case with a target cell.
        if (c.withCell) {
            EXPECT_EQ(Heard({"RefreshTarget"}), (std::vector<std::string>{"RefreshTarget[1001]"}));
            Frames(30);
            EXPECT_NE(lm->GameStatus(), GameState::Playing) << "the met target ended the level";
        }
    }
}

TEST_F(TargetsTest, ElementsWithoutATargetOnlyChangeTheBoardCount) {
    PlayWithTarget(3);
    game::BoardItem* piece = PieceOf(1003);
    ASSERT_NE(piece, nullptr);
    const int onBoard = lm->GetElemCount(1003);
    // The second argument says whether the piece is destroyed. Of these two calls only the first
    // lowers the board count, so it falls by one and not by two.
    EXPECT_FALSE(lm->CheckTarget(piece, true));
    EXPECT_FALSE(lm->CheckTarget(piece, false));
    EXPECT_EQ(lm->GetElemCount(1003), onBoard - 1);
    EXPECT_EQ(lm->GetElemCount(4242), 0);
    EXPECT_EQ(*lm->levelTargets->Find(1001), 3);
}

TEST_F(TargetsTest, AnObstacleTargetRefreshesAtOnceAndItsLastOneChecksTheWin) {
    struct Case {
        const char* name;
        int left;
        int otherLeft;
        bool decided;
    };
    // Each case sets what is left of the obstacle, what is left of 1001 and whether the level
    // should be decided. In the third the obstacle drops from 1 to 0, but 5 pieces of 1001 keep
    // the level open.
    const Case cases[] = {
        {"one of two", 2, 0, false},
        {"the last of the level", 1, 0, true},
        {"others still pending", 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, or the win line of the second would still be found in
        // the third.
        log.Clear();
        PlayWithTarget(c.otherLeft);
        (*lm->levelTargets)[2001] = c.left;
        // Three are put on the board so that one counted obstacle leaves 2.
        lm->field->AddCount(2001, 3);
        EXPECT_TRUE(lm->CheckObsTarget(2001));
        EXPECT_EQ(lm->GetElemCount(2001), 2);
        EXPECT_EQ(Heard({"RefreshTarget"}), (std::vector<std::string>{"RefreshTarget[2001]"}));
        Frames(40);
        EXPECT_EQ(lm->GameStatus() != GameState::Playing, c.decided);
        EXPECT_EQ(log.Contains("check win lose s obstarget"), c.decided);
    }
    // Loading the level again brings back its own targets, so 2001 is no longer among them.
    PlayWithTarget(1);
    EXPECT_FALSE(lm->CheckObsTarget(2001)) << "not a target of the level";
}

TEST_F(TargetsTest, ACurtainWaitingForTheElementTakesThePieceBeforeTheTarget) {
    PlayWithTarget(2);
    auto* curtain = engine::GameObject::Create("curtain")->AddComponent<TakingCurtain>();
    // The curtain must wait for the same element as the piece, and this has to be set before it is
    // registered.
    curtain->obsInfo.incId = 1001;
    lm->AddCurtainToDic(curtain);
    EXPECT_TRUE(lm->CheckUnlockBeforeTarget(PieceOf(1001)));
    EXPECT_EQ(curtain->taken, 1);
    // The curtain used up the piece, so the target stays at 2. Once the curtain is gone, the same
    // call falls through to the target and brings it to 1.
    EXPECT_EQ(*lm->levelTargets->Find(1001), 2);
    lm->RemoveCurtain(curtain);
    EXPECT_FALSE(lm->CheckUnlockBeforeTarget(PieceOf(1001))) << "no cell: counted without an icon";
    EXPECT_EQ(*lm->levelTargets->Find(1001), 1);
}

TEST_F(TargetsTest, DailyActivityCountsColourThreeUntilTheLevelIsWon) {
    Play(1);
    std::vector<game::BoardItem*> line;
    for (int col = 0; col < 5; ++col) {
        game::BoardItem* piece = lm->GetSquare(col, 0)->Item();
        // Four of the five pieces become 1003 and the last 1002, so a line of five should report
        // 4.
        piece->elementIntId = col == 4 ? 1002 : 1003;
        line.push_back(piece);
    }
    const std::string centre = "AddDailyActivity[4,";
    for (game::BoardItem* piece : line) lm->AddCleanNum(piece, false, nullptr);
    // The calls with false only collect; this one with true sends the report. It passes the first
    // piece again, yet the sum is 4 and not 5, so a repeated piece counts once.
    lm->AddCleanNum(line[0], true, line[2]);
    std::vector<std::string> heard = Heard({"AddDailyActivity"});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind(centre, 0), 0u) << heard[0];
    EXPECT_NE(heard[0].find(",1,false]"), std::string::npos) << heard[0];
    EXPECT_TRUE(lm->hatitems.empty());

    lm->AddFlyBombNum(line[0], false);
    lm->AddFlyBombNum(line[1], false);
    lm->AddFlyBombNum(line[1], false);
    // A null piece with true closes the tally. Three calls named two different pieces, so the
    // report says 2.
    lm->AddFlyBombNum(nullptr, true);
    heard = Heard({"AddDailyActFly"});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("AddDailyActFly[2,", 0), 0u) << heard[0];

    struct Off {
        const char* name;
        std::function<void()> set;
        bool stepStillReports;
    };
    // The settings pile up, as none is undone between cases. The won case must come first, because
    // its step reports would be stopped by either of the other two.
    const Off offs[] = {
        {"won", [&] { lm->gameStatus = GameState::Win; }, true},
        {"puzzle level", [&] { lm->levelData->levelType = game::LevelType::Puzzle; }, false},
        {"closed by configuration", [&] { game::GameConfig::Instance()->closeDailyAct = true; }, false},
    };
    for (const Off& off : offs) {
        SCOPED_TRACE(off.name);
        off.set();
        lm->AddCleanNum(line[0], true, nullptr);
        lm->AddFlyBombNum(line[0], false);
        lm->AddFlyBombNum(nullptr, true);
        EXPECT_EQ(Heard({"AddDailyActivity", "AddDailyActFly"}), std::vector<std::string>{});
        // The 7 comes back as 35, five for each, in the first report and as 7 in the second. A won
        // level still sends these, while the other two settings silence them.
        lm->StepToCleanNum(nullptr, 0, 7);
        heard = Heard({"AddDailyActivity", "AddDailyActFly"});
        EXPECT_EQ(heard.size(), off.stepStillReports ? 2u : 0u);
        if (off.stepStillReports) {
            EXPECT_EQ(heard[0].rfind("AddDailyActivity[35,", 0), 0u) << heard[0];
            EXPECT_EQ(heard[1].rfind("AddDailyActFly[7,", 0), 0u) << heard[1];
        }
    }
}

TEST_F(TargetsTest, HourEnergyReportsRainbowWorkAndTheRainbowsLeft) {
    Play(1);
    game::BoardItem* piece = lm->GetSquare(0, 0)->Item();
    lm->hourTemp = 3;
    lm->AddHourEnergy(nullptr);
    lm->InitHourEnergy();
    EXPECT_EQ(lm->hourTemp, 0);
    std::vector<std::string> heard = Heard({"RefrishHourNum"});
    // Both reports carry the 3 that was set, and hourTemp is back at 0 afterwards.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].rfind("RefrishHourNum[3,", 0), 0u);
    // The last 13 characters are exactly the two closing flags, which leaves the position in the
    // middle unchecked.
    EXPECT_EQ(heard[0].substr(heard[0].size() - 13), ",false,false]");
    EXPECT_EQ(heard[1], "RefrishHourNum[3,[0,0,0],true,false]");

    piece->elementIntId = 1004;
    // Calls with false add one each to hourTemp. The later call with true reports 49, the number
    // of cells, instead of the 2 collected, and resets it.
    lm->DoubleColorHour(piece, nullptr, false);
    lm->DoubleColorHour(piece, nullptr, false);
    EXPECT_EQ(lm->hourTemp, 2);
    EXPECT_TRUE(log.Contains("添加基础元素"));
    lm->DoubleColorHour(nullptr, piece, true);
    heard = Heard({"RefrishHourNum"});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("RefrishHourNum[49,", 0), 0u) << "every real cell of the 7 × 7 board";
    EXPECT_EQ(lm->hourTemp, 0);

    // With nothing counted yet this writes a log line but sends no report, as the single entry
    // expected below shows.
    lm->DoubleColorBoundsHour(true, nullptr);
    EXPECT_TRUE(log.Contains("当前剩余彩球：0"));
    piece->elementIntId = 1105;
    // Three pieces of 1105 are counted, and the closing call turns them into 3 × 15 = 45 and sets
    // the counter back to 0.
    for (int i = 0; i < 3; ++i) lm->DoubleColorBoundsHour(false, piece);
    lm->DoubleColorBoundsHour(true, nullptr);
    EXPECT_EQ(Heard({"RefrishHourNum"}), (std::vector<std::string>{"RefrishHourNum[45,[0,10000,0],false,true]"}));
    EXPECT_TRUE(log.Contains("当前剩余彩球：3,一共增加数量：45"));
    EXPECT_EQ(lm->colorBombNum, 0);
}

}  // namespace

namespace {

TEST_F(TargetsTest, CollectedCoinsAndDiamondsPayOnlyWhenTheLevelShowsTheirCounter) {
    Play(1);
    lm->field->AddCount(1201, 2);
    lm->field->AddCount(1202, 2);
    // This piece stands outside the board, so it can be collected twice without touching any cell.
    auto* diamond = engine::GameObject::Create("diamond")->AddComponent<test::TestPiece>();
    diamond->elementIntId = 1201;
    const int diamonds = lm->levelDiamondNum;
    const int coins = lm->levelCoinNum;

    // The first round has no target cells: the board counts go from 2 to 1 while the level's coin
    // and diamond sums stay put.
    lm->CollectBoonusItem(diamond, 0.0f, false);
    lm->AddSettleReward({0.0f, 0.0f, 0.0f}, 0.3f);
    EXPECT_EQ(lm->levelDiamondNum, diamonds) << "no diamond counter: only the board count";
    EXPECT_EQ(lm->levelCoinNum, coins);
    EXPECT_EQ(lm->GetElemCount(1201), 1);
    EXPECT_EQ(lm->GetElemCount(1202), 1);

    TargetCell(1201, {3.0f, 4.0f, 0.0f});
    TargetCell(1202, {4.0f, 4.0f, 0.0f});
    lm->CollectBoonusItem(diamond, 0.0f, false);
    lm->AddSettleReward({0.0f, 0.0f, 0.0f}, 0.3f);
    EXPECT_EQ(lm->levelDiamondNum, diamonds + 1);
    EXPECT_EQ(lm->levelCoinNum, coins + 1);
    // The coin is paid in the same round but sends no icon of this kind, so one item is in flight
    // and one refresh follows.
    EXPECT_EQ(lm->flyingItems.size(), 1u) << "the diamond flies to its counter";
    Frames(120);
    EXPECT_TRUE(lm->flyingItems.empty());
    EXPECT_EQ(Heard({"RefreshTarget"}), (std::vector<std::string>{"RefreshTarget[1201]"}));
}

TEST_F(TargetsTest, AnInterfaceNodeOverABoardObjectTakesItsScaleInCellWidths) {
    Play(1);
    engine::GameObject* board = engine::GameObject::Create("obstacle");
    board->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    engine::GameObject* ui = engine::GameObject::Create("icon");
    auto* rect = ui->AddComponent<engine::RectTransform>();
    lm->SetWorldTransToMatch(board->transform(), rect);
    const glm::vec3 scale = ui->transform()->localScale();
    // The node takes the board object's scale times 1.09: an x of 2 gives 2.18 and a z of 1 gives
    // 1.09.
    EXPECT_FLOAT_EQ(scale.x, 2.0f * 1.09f) << "without an interface camera the cameras count as equal";
    EXPECT_FLOAT_EQ(scale.z, 1.09f);
    lm->SetWorldTransToMatch(nullptr, rect);  // nothing to follow: unchanged
    EXPECT_FLOAT_EQ(ui->transform()->localScale().x, 2.0f * 1.09f);
}

// The collected piece fits its icon and the icon's shadow to the
// controller's cell width: the longer side of the sprite becomes it.
TEST_F(TargetsTest, TheFlyingIconAndItsShadowAreFittedToTheCellWidth) {
    // Both registrations come before the level is played, so that the prefab's images and the
    // atlas sprite can be built.
    engine::ComponentRegistry::Register<engine::Image>("Image");
    engine::SpriteAtlas::RegisterResourceLoader();
    res.Write("Resources/Res/Modules/Match/Atlas/MatchTarget.spriteatlas",
              R"({"sprites": [{"name": "item_1", "rect": [0, 0, 50, 25]}]})");
    // The icon starts with a scale of 2, which must end as 1; otherwise the fitted size would be
    // shown doubled.
    Prefab("UI/TargetItem", R"({"name": "TargetItem",
        "components": [{"type": "Match.TargetItem", "fields": {
            "imgIcon": {"ref": "TargetItem/icon"}, "imgShader": {"ref": "TargetItem/shadow"}}}],
        "children": [{"name": "icon", "scale": [2, 2, 1], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                     {"name": "shadow", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
    PlayWithTarget(2);
    TargetCell(1001, {3.0f, 4.0f, 0.0f});
    // The width is set before the piece is counted, since the icon is fitted when it is taken into
    // flight.
    lm->cellWidth = 80.0f;
    ASSERT_TRUE(lm->CheckTarget(PieceOf(1001), true));
    ASSERT_EQ(lm->flyingItems.size(), 1u);
    const game::TargetItem* icon = lm->flyingItems[0];
    for (const engine::Image* image : {icon->imgIcon.Get(), icon->imgShader.Get()}) {
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite.Get(), nullptr);
        // The sprite is 50 by 25, so its longer side is stretched by 80 / 50 = 1.6 and the shorter
        // one becomes 25 × 1.6 = 40.
        EXPECT_EQ(image->rectTransform()->sizeDelta, glm::vec2(80.0f, 40.0f));
        EXPECT_EQ(image->transform()->localScale(), glm::vec3(1.0f));
    }
}

}  // namespace

namespace {

TEST_F(TargetsTest, AMetTargetNeverCountsBelowZero) {
    PlayWithTarget(0);  // 1001 and 1002 met
    (*lm->levelTargets)[2001] = 0;
    // The cell is there on purpose: an icon would have a place to fly to, so an empty flight list
    // really shows that none was sent.
    TargetCell(1001, {3.0f, 4.0f, 0.0f});
    engine::Transform* other = engine::GameObject::Create("other")->transform();
    struct Case {
        const char* name;
        int id;
        std::function<bool()> count;
    };
    // The cases share one loaded level and go through each way of counting, so a count missed by
    // one of them would also show in the final event check.
    const Case cases[] = {
        {"a destroyed piece", 1001, [&] { return lm->CheckTarget(PieceOf(1001), true); }},
        {"a piece counted without being destroyed", 1002, [&] { return lm->CheckTarget(PieceOf(1002), false); }},
        {"an obstacle", 2001, [&] { return lm->CheckObsTarget(2001); }},
        {"a special's target", 1001, [&] { return lm->CheckSpecialTarget(PieceOf(1001), other, glm::vec3(0.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting twice makes sure that a first refusal does not leave a state in which the
        // second call goes through to -1.
        for (int again = 0; again < 2; ++again) EXPECT_FALSE(c.count());
        EXPECT_EQ(*lm->levelTargets->Find(c.id), 0);
        EXPECT_TRUE(lm->flyingItems.empty()) << "no icon flies for a met target";
    }
    EXPECT_TRUE(Heard({"RefreshTarget"}).empty());
}

}  // namespace
