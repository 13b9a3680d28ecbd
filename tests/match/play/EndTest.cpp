/*
 * Plays matches to their end and checks each stage: when the board counts as stable, whether the
 * level is won or lost, the wait for the win animation, the clearing of obstacles, bonus time and
 * the settlement. A typical test loads level 1, sets moves and targets by hand, calls CheckWinLose
 * and then clears playWinAnim, because the win sequence waits for that flag. Outcomes are read
 * from the game state and from recorded messages written as "Key[payload]". Heard empties the
 * recorded list whenever it is called, so the order of those calls decides which events an
 * expectation sees. The later fixtures use real pieces and install their own message observers to
 * time the throws of bonus time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/lua/ValueJson.h"
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelType.h"
#include "match/pieces/IFindTarget.h"
#include "match/pieces/IFlyItem.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"
#include "tests/match/pieces/ItemBoard.h"
#include "tests/match/play/EndFixture.h"

namespace {

using game::GameState;
using game::LevelType;

// A flyer in the air, with the target search the stability check finds.
class FlyingBomb : public engine::MonoBehaviour, public game::IFlyItem {
public:
    // Starts true and is not changed by these tests, so such a bomb keeps the board unstable until
    // it is destroyed.
    bool flying = true;
    bool IsFlying() const override { return flying; }
    bool Spreadable() const override { return false; }
    void AttackTarget(game::Square* /*selectSquare*/) override {}
    void DestroyItem() override {}

protected:
    // Creates the search component and links it back to this flyer, so adding FlyingBomb to an
    // object is all a test has to do.
    void Awake() override { gameObject()->AddComponent<game::IFindTarget>()->flyItem = this; }
};

using EndTest = test::EndSceneTest;

// Each case breaks one condition at a time and repairs it, so a false result can be put down to
// that condition alone.
TEST_F(EndTest, TheBoardIsStableOnlyWhenReadyUntouchedSettledAndNothingIsCollected) {
    Play(1);
    // The baseline: if the scene were unstable from the start, every false result below would
    // prove nothing.
    ASSERT_TRUE(lm->IsBoardStable(true));
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        std::string logged;
    };
    game::Square* cell = lm->GetSquare(2, 3);
    // The log is not cleared between cases, so each case needs a text that the others do not
    // write.
    const Case cases[] = {
        {"not ready", [&] { lm->isBoardReady = false; }, [&] { lm->isBoardReady = true; },
         "check win lose board not ready"},
        {"touch blocked", [&] { lm->blockTouch = true; }, [&] { lm->blockTouch = false; }, "check win lose block=True"},
        {"an effect over a cell", [&] { cell->SetPlayingEffects(1); }, [&] { cell->SetPlayingEffects(0); },
         "check win lose " + cell->gameObject()->name + ",playingEffects=1,False"},
        {"a piece being collected", [&] { lm->collectingItemCount = 1; }, [&] { lm->collectingItemCount = 0; },
         "check win lose anim count 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        EXPECT_FALSE(lm->IsBoardStable(true));
        EXPECT_TRUE(log.Contains(c.logged));
        c.mend();
        EXPECT_TRUE(lm->IsBoardStable(true));
    }
}

// The wait for a flyer depends on whether the level is already decided: while moves and targets
// remain it has no deadline, afterwards the flyer is remembered by instance id and removed if it
// is still flying a second later.
TEST_F(EndTest, AFlyBombStillFlyingAfterTheLevelIsOverGetsOneMoreSecondThenGoes) {
    Play(1);
    auto* bomb = engine::GameObject::Create("fly1")->AddComponent<FlyingBomb>();
    EXPECT_FALSE(lm->IsBoardStable(true)) << "moves and targets are left: the flight is waited for";
    EXPECT_EQ(lm->lastStopCheckFlyId, -1);

    // No moves left makes the level over even with targets pending, which is enough to start the
    // flyer's last second.
    lm->limitStep = 0;
    EXPECT_FALSE(lm->IsBoardStable(true));
    EXPECT_EQ(lm->lastStopCheckFlyId, bomb->gameObject()->GetInstanceID());
    // 70 frames at 60 a second are about 1.17 s, just past the one second allowed.
    Frames(70);
    EXPECT_TRUE(log.Contains("check win lose s flyoncemore Playing"));
    EXPECT_TRUE(log.Contains("check win lose destroy fly item fly1"));
    EXPECT_EQ(engine::FindObjectsOfType<FlyingBomb>().size(), 0u);
    EXPECT_NE(lm->GameStatus(), GameState::Playing) << "the re-check decided the level";

    // A bomb destroyed from outside between two checks is never touched again.
    log.Clear();
    // The first half decided the level, so the state is put back by hand. The moves stay at 0,
    // which sends the second bomb down the same path for a finished level.
    lm->SetGameStatus(GameState::Playing);
    engine::GameObject* parent = engine::GameObject::Create("parent");
    auto* other = engine::GameObject::Create("fly2")->AddComponent<FlyingBomb>();
    // As a child the bomb goes when its parent is destroyed, so it vanishes without the level
    // manager taking part, while its id may still be remembered.
    other->transform()->SetParent(parent->transform(), false);
    EXPECT_FALSE(lm->IsBoardStable(true));
    engine::Destroy(parent);
    Frames(1);
    EXPECT_TRUE(lm->IsBoardStable(true));
    EXPECT_FALSE(log.Contains("destroy fly item"));
}

// Losing takes two steps: CheckWinLose sets PreFailed at once, and the failure count and the
// result message follow only when the frame has run.
TEST_F(EndTest, NoMovesLeftWithTargetsPendingFailsTheLevelAtTheEndOfTheFrame) {
    Play(1);
    lm->limitStep = 0;
    lm->CheckWinLose("AI");
    EXPECT_TRUE(lm->gameComplete);
    EXPECT_EQ(lm->GameStatus(), GameState::PreFailed);
    // Asking for both keys proves that the result has not been sent yet. The call also empties the
    // list, so the next Heard sees only what the frame adds.
    EXPECT_EQ(Heard({"RefreshStep", "ShowGameResult"}), (std::vector<std::string>{"RefreshStep[]"}));
    Frames(1);
    EXPECT_EQ(lm->GameStatus(), GameState::Failed);
    EXPECT_EQ(lm->curFailTimes, 1);
    EXPECT_EQ(Heard({"ShowGameResult"}), (std::vector<std::string>{"ShowGameResult[false]"}));
    // A further check on a finished level logs the caller's tag and the state it found.
    lm->CheckWinLose("AI");
    EXPECT_TRUE(log.Contains("check win lose s AI Failed"));
}

TEST_F(EndTest, TargetsMetWithTheLastMoveWinTheLevel) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 0;
    lm->CheckWinLose("AI");
    EXPECT_EQ(lm->GameStatus(), GameState::PreWinAnimations);
    lm->playWinAnim = false;  // the animation's end
    // Leaves as soon as the state is reached. The limit of 300 frames, 5 s, turns a level that
    // never settles into a failed expectation instead of an endless test.
    for (int i = 0; i < 60 * 5 && lm->GameStatus() != GameState::GameOver; ++i) Frames(1);
    EXPECT_EQ(lm->GameStatus(), GameState::GameOver) << "no bonus time without moves";
    EXPECT_EQ(lm->curFailTimes, 0);
    EXPECT_EQ(Heard({"ShowGameResult"}), (std::vector<std::string>{"ShowGameResult[true]"}));
}

TEST_F(EndTest, GameOverAndCompleteFollowMovesOnBonusLevelsAndTargetsElsewhere) {
    Play(1);
    struct Case {
        LevelType type;
        int moves;
        bool targetsMet;
        bool over;
        bool complete;
    };
    // On a bonus level the targets have no say: 5 moves with targets met is neither over nor
    // complete, and 0 moves is both. Elsewhere, 0 moves with targets pending is over but not
    // complete, which is a loss.
    const Case cases[] = {
        {LevelType::Normal, 5, false, false, false}, {LevelType::Normal, 5, true, true, true},
        {LevelType::Normal, 0, false, true, false},  {LevelType::Normal, 0, true, true, true},
        {LevelType::Boonus, 5, true, false, false},  {LevelType::Boonus, 0, false, true, true},
    };
    for (const Case& c : cases) {
        // The trace is the type's value times 100 plus the moves, so rows that differ only in
        // their targets show the same number.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.moves);
        lm->levelData->levelType = c.type;
        lm->limitStep = c.moves;
        for (auto& [id, left] : *lm->levelTargets) left = c.targetsMet ? 0 : 3;
        EXPECT_EQ(lm->IsGameOver(), c.over);
        EXPECT_EQ(lm->IsCompleteLevel(), c.complete);
    }
}

TEST_F(EndTest, WinningWithMovesLeftPlaysTheAnimationThenThrowsEveryMoveAndShowsTheResult) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 7;
    lm->CheckWinLose("AI");
    EXPECT_EQ(lm->GameStatus(), GameState::PreWinAnimations);
    EXPECT_TRUE(lm->playWinAnim);
    EXPECT_EQ(Heard({"StartBoonusTime"}), (std::vector<std::string>{"StartBoonusTime[]"}));
    // Half a second with the flag still set shows that the sequence waits for the flag and not for
    // a fixed time.
    Frames(30);
    EXPECT_EQ(lm->GameStatus(), GameState::PreWinAnimations) << "the sequence waits for the animation";

    lm->playWinAnim = false;  // the animation's end
    Frames(1);
    EXPECT_EQ(lm->GameStatus(), GameState::Win);
    // The moves left are stored when the level is won, because limitStep itself is counted down to
    // 0 by the throws.
    EXPECT_EQ(lm->curLevelLeftStep, 7);
    // Seven throws 0.2 s apart, the last flight and the wait before firing take a little over 2 s,
    // so 3 s cover all of bonus time.
    Frames(60 * 3);
    EXPECT_EQ(lm->limitStep, 0);
    const std::vector<std::string> heard =
        Heard({"RefreshStep", "ShowGameResult", "AddDailyActivity", "AddDailyActFly"});
    // Must be an ASSERT, since the next lines index the first two entries.
    ASSERT_GE(heard.size(), 2u);
    // 35 is the 7 moves times the 5 that each single throw posts in the events counted below.
    EXPECT_EQ(heard[0].rfind("AddDailyActivity[35,", 0), 0u) << heard[0];
    EXPECT_EQ(heard[1].rfind("AddDailyActFly[7,", 0), 0u) << heard[1];
    int steps = 0;
    int thrown = 0;
    for (const std::string& e : heard) {
        steps += e == "RefreshStep[]";
        // The opening bracket in the prefix keeps the total, "[35,", from being counted as a
        // throw, "[5,".
        thrown += e.rfind("AddDailyActivity[5,", 0) == 0 && e.find(",2,false]") != std::string::npos;
    }
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(thrown, 7) << "every thrown move landed on a piece";
    EXPECT_EQ(heard.back(), "ShowGameResult[true]");
}

/// An obstacle that goes after `layers` hits.
class LayeredObstacle : public game::BoardObstacle {
public:
    int layers = 1;
    int hits = 0;
    void DestroyBlock(int /*instanceId*/) override {
        // The hit is counted before the guard, so a hit on an obstacle already gone would still
        // show in `hits`. With 3 layers the first two calls return here and the third removes it.
        if (++hits < layers || !square) return;
        // The cell has to forget the obstacle while `square` still points to it; clearing the
        // pointer afterwards marks it as gone.
        square->ForgetElement(this);
        square = nullptr;
    }
};

// Clearing hits every destructible obstacle once a round, 0.5 s apart. The three obstacles cover
// one needing several rounds, one gone after the first, and one that must be neither hit nor
// waited for.
TEST_F(EndTest, ObstaclesLeftAfterAWinAreHitUntilGoneExceptTheIndestructible) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 3;
    // Links both ways, obstacle to cell and cell to obstacle: the obstacle removes itself through
    // its cell, and the cell's list is where it is held.
    const auto place = [this](int col, int row, int layers, bool cantDestroy) {
        auto* obs = engine::GameObject::Create("obstacle")->AddComponent<LayeredObstacle>();
        obs->layers = layers;
        obs->cantDestroy = cantDestroy;
        obs->square = lm->GetSquare(col, row);
        obs->square->obstacles.push_back(obs);
        return obs;
    };
    LayeredObstacle* tough = place(1, 1, 3, false);
    LayeredObstacle* weak = place(4, 4, 1, false);
    LayeredObstacle* fixed = place(2, 2, 1, true);
    lm->CheckWinLose("AI");
    lm->playWinAnim = false;
    Frames(1);
    EXPECT_EQ(lm->GameStatus(), GameState::ClearObs);
    EXPECT_EQ(tough->hits, 1);
    EXPECT_EQ(weak->hits, 1);
    // Long enough for the second round at 0.5 s and too short for a third at 1.0 s, so the counts
    // below are exact.
    Frames(36);  // 0.6 s: the second round of hits (0.5 s after the first)
    EXPECT_EQ(tough->hits, 2);
    EXPECT_EQ(weak->hits, 1) << "a cleared cell is not hit again";
    EXPECT_EQ(lm->GameStatus(), GameState::ClearObs);
    while (lm->GameStatus() == GameState::ClearObs && tough->hits < 10) Frames(1);
    EXPECT_EQ(tough->hits, 3);
    // The indestructible obstacle is still on its cell here, yet the clearing ended.
    EXPECT_EQ(fixed->hits, 0);
    EXPECT_EQ(lm->GameStatus(), GameState::Win) << "bonus time follows on a stable board";
}

// ClearComplete is the waiting state between the last obstacle and bonus time, entered when the
// board is not stable at that moment.
TEST_F(EndTest, ObstaclesClearedOnAMovingBoardWaitForTheNextStableCheckBeforeBonusTime) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 2;
    auto* obs = engine::GameObject::Create("obstacle")->AddComponent<LayeredObstacle>();
    obs->square = lm->GetSquare(1, 1);
    obs->square->obstacles.push_back(obs);
    lm->CheckWinLose("AI");
    lm->playWinAnim = false;
    Frames(1);
    ASSERT_EQ(lm->GameStatus(), GameState::ClearObs);
    // Blocked touch is one of the conditions that make IsBoardStable false, so it stands in for a
    // board that is still moving.
    lm->SetBlockTouch(true);  // not stable when the clearing ends
    Frames(60);
    EXPECT_EQ(obs->hits, 1);
    EXPECT_EQ(lm->GameStatus(), GameState::ClearComplete);
    EXPECT_EQ(lm->limitStep, 2) << "no bonus time yet";
    lm->SetBlockTouch(false);
    // No frame is run between this call and the next expectation: the change to Win happens inside
    // the call.
    game::AI::Ins()->CheckPossibleCombines(false);
    EXPECT_EQ(lm->GameStatus(), GameState::Win) << "the stable check starts bonus time";
    Frames(120);
    EXPECT_EQ(lm->limitStep, 0);
}

TEST_F(EndTest, ABonusLevelWonFiresItsSpecialsLeftWithoutBonusMoves) {
    struct Case {
        const char* name;
        bool bombLeft;
        GameState after;
    };
    const Case cases[] = {
        {"no special left: straight to the settlement", false, GameState::GameOver},
        {"a special left: fired first", true, GameState::Win},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads the level afresh in each pass, as the previous case has already ended its level
        // and changed its type.
        Play(1);
        lm->levelData->levelType = LevelType::Boonus;
        lm->limitStep = 0;
        game::BombItem* bomb = c.bombLeft ? PutBomb(0, 0, 1102) : nullptr;
        lm->CheckWinLose("AI");
        ASSERT_EQ(lm->GameStatus(), GameState::PreWinAnimations);
        // This also drops the events so far, so the later checks see only what follows the win
        // animation.
        EXPECT_TRUE(Heard({"StartBoonusTime"}).empty()) << "a bonus level has no bonus time of moves";
        lm->playWinAnim = false;
        Frames(1);
        EXPECT_EQ(lm->GameStatus(), c.after);
        if (bomb) {
            // Firing may destroy the bomb during the frames below. The reference can be tested for
            // that, while the raw pointer could not be read any more.
            const engine::Ref<game::BombItem> held(bomb);
            Frames(60);
            game::Square* cell = lm->GetSquare(0, 0);
            // A fired special may be gone, on its way out, or no longer the piece of its cell; any
            // one of these counts.
            EXPECT_TRUE(!held || held->destroying || cell->Item() != held.Get()) << "the special left was fired";
            // No settlement yet: the result waits for the board's next stable check.
            EXPECT_TRUE(Heard({"ShowGameResult", "SkipBoonusTime", "RefreshStep"}).empty());
            // A bomb that is still on its cell was made by the test and is taken out by the test.
            if (held && cell->Item() == held.Get()) RemovePiece(held.Get());
        } else {
            // With nothing to fire, the settlement sends the skip message itself, ahead of the
            // result, although nobody asked for a skip.
            EXPECT_EQ(Heard({"ShowGameResult", "SkipBoonusTime"}),
                      (std::vector<std::string>{"SkipBoonusTime[]", "ShowGameResult[true]"}));
        }
    }
}

// An obstacle that turns every hit away (cotton under a special) does not
// hold the clearing for ever: rounds that change nothing end it.
TEST_F(EndTest, ClearingEndsWhenRoundsAfterAWinChangeNothing) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 3;
    auto* stubborn = engine::GameObject::Create("obstacle")->AddComponent<LayeredObstacle>();
    // Far more layers than there are rounds, so the obstacle cannot go by being hit often enough.
    stubborn->layers = 1000;
    stubborn->square = lm->GetSquare(1, 1);
    stubborn->square->obstacles.push_back(stubborn);
    lm->CheckWinLose("AI");
    lm->playWinAnim = false;
    int frames = 0;
    // Eight rounds 0.5 s apart take about 4 s; the limit of 3600 frames, one minute, only keeps a
    // clearing that never ends from hanging the test.
    while (lm->GameStatus() != GameState::Win && frames < 60 * 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(lm->GameStatus(), GameState::Win);
    // A growing hit count is no progress as long as the obstacle stays. The three-layer obstacle
    // of the earlier test goes on its third hit, well before this limit.
    EXPECT_EQ(stubborn->hits, 8) << "eight rounds that changed nothing";
    EXPECT_EQ(stubborn->square->obstacles.size(), 1u) << "left in place";
}

TEST_F(EndTest, TheSettlementPaysTheBombsLeftAndTheMovesNotThrown) {
    struct Case {
        const char* name;
        LevelType type;
        int moves;
        std::vector<int> bombs;
        int coins;
        int diamonds;
        std::vector<std::string> hourEnergy;
    };
    // A move left pays 2.3 coins and the sum is rounded, with halves going to the even number: 5
    // moves give 11.5, paid as 12, and 15 give 34.5, paid as 34. Each bomb adds its worth, 2 by
    // default, so two bombs make 4, paid in diamonds on a bonus level. 9999 moves mean no limit
    // and pay nothing.
    const Case cases[] = {
        {"normal, 15 moves, two bombs", LevelType::Normal, 15, {1102, 1103}, 4 + 34, 0, {}},
        {"normal, 5 moves", LevelType::Normal, 5, {}, 12, 0, {}},
        {"no move limit", LevelType::Normal, 9999, {}, 0, 0, {}},
        {"bonus level pays diamonds", LevelType::Boonus, 0, {1102, 1103}, 0, 4, {}},
        {"three rainbows",
         LevelType::Normal,
         0,
         {1105, 1105, 1105},
         6,
         0,
         {"RefrishHourNum[45,[0,10000,0],false,true]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(1);
        lm->levelData->levelType = c.type;
        lm->limitStep = c.moves;
        std::vector<game::BombItem*> bombs;
        // The bombs fill row 0 from column 0 on, one cell each, replacing the pieces there.
        for (std::size_t i = 0; i < c.bombs.size(); ++i) bombs.push_back(PutBomb(static_cast<int>(i), 0, c.bombs[i]));
        // Only the difference made by the settlement is compared, so the counters need not start
        // at 0.
        const int coins = lm->levelCoinNum;
        const int diamonds = lm->levelDiamondNum;
        lm->SkipBoonusTime();
        EXPECT_EQ(lm->GameStatus(), GameState::GameOver);
        EXPECT_EQ(lm->levelCoinNum - coins, c.coins);
        EXPECT_EQ(lm->levelDiamondNum - diamonds, c.diamonds);
        EXPECT_EQ(lm->limitStep, 0);
        // The order is part of the expectation: the result goes out before the moves are shown as
        // used up, and the message for the rainbows comes last.
        std::vector<std::string> expected{"SkipBoonusTime[]", "ShowGameResult[true]", "RefreshStep[]"};
        expected.insert(expected.end(), c.hourEnergy.begin(), c.hourEnergy.end());
        EXPECT_EQ(Heard({"SkipBoonusTime", "ShowGameResult", "RefreshStep", "RefrishHourNum"}), expected);
        // The settlement counts the bombs but leaves them in place, so these pointers are still
        // valid; they are removed before the next case loads its level.
        for (game::BombItem* bomb : bombs) RemovePiece(bomb);
    }
}

TEST_F(EndTest, SkippingDuringBonusTimeStopsTheThrowsAndPaysTheMovesLeft) {
    Play(1);
    MeetAllTargets();
    lm->limitStep = 7;
    lm->CheckWinLose("AI");
    lm->playWinAnim = false;
    Frames(1);
    ASSERT_EQ(lm->GameStatus(), GameState::Win);
    while (lm->limitStep > 4) Frames(1);
    // Three of the seven moves have been thrown by now. Reading the coins here limits the
    // comparison to what the skip pays for the other four: 9.2, rounded to 9.
    const int coins = lm->levelCoinNum;
    lm->SkipBoonusTime();
    EXPECT_EQ(lm->levelCoinNum - coins, 9) << "4 moves × 2.3";
    // Drops the messages of the throws and of the skip itself, so the empty list below proves that
    // nothing more was thrown and no second result was sent.
    events.clear();
    Frames(60 * 3);
    EXPECT_EQ(Heard({"RefreshStep", "ShowGameResult"}), std::vector<std::string>{});
    EXPECT_EQ(lm->GameStatus(), GameState::GameOver);
}

// A puzzle level goes from the win animation straight to GameOver, even with moves left, and lets
// go of its level data on the way.
TEST_F(EndTest, APuzzleLevelEndsWithoutBonusTimeOrResultEvent) {
    Play(1);
    lm->levelData->levelType = LevelType::Puzzle;
    MeetAllTargets();
    lm->limitStep = 7;
    lm->CheckWinLose("AI");
    lm->playWinAnim = false;
    Frames(5);
    EXPECT_EQ(lm->GameStatus(), GameState::GameOver);
    EXPECT_EQ(Heard({"StartBoonusTime", "ShowGameResult", "SkipBoonusTime"}), std::vector<std::string>{});
    EXPECT_EQ(lm->levelData, nullptr) << "the level is cleared";
}

TEST_F(EndTest, AWinAnimationThatCannotBeMadeDoesNotHoldTheLevel) {
    // Overwrites the template that SetUp wrote with text that does not parse, so the animation
    // cannot be made from it.
    Prefab("UI/UIWinAnim", "not a template");
    Play(1);
    MeetAllTargets();
    lm->limitStep = 0;
    lm->CheckWinLose("AI");
    // Here the test does not clear the flag. With no animation there would be nothing to end, so a
    // flag left set would hold the sequence for ever.
    EXPECT_FALSE(lm->playWinAnim);
    Frames(1);
    EXPECT_TRUE(log.Contains("ShowWinAnimation: no win animation from Modules/Match/Prefabs/UI/UIWinAnim"));
    EXPECT_EQ(lm->GameStatus(), GameState::GameOver) << "no move and no bomb: settled at once";
}

}  // namespace

namespace {

/// The shipped colour pieces and line bombs on a real board.
class EndOnRealPiecesTest : public test::ItemBoardTest {
protected:
    std::vector<std::string> events;
    engine::LogCapture log;
    void SetUp() override {
        ItemBoardTest::SetUp();
        // The observer is shared by the whole message centre and captures this fixture, so
        // TearDown has to remove it before the fixture goes.
        game::MessageCenter::SetDispatchObserver([this](const std::string& key, const engine::lua::ValueArray& p) {
            events.push_back(key + engine::lua::ToJson(p));
        });
    }
    void TearDown() override {
        game::MessageCenter::SetDispatchObserver(nullptr);
        ItemBoardTest::TearDown();
    }
    // Compares the whole string, so the key and its payload must both match exactly.
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

TEST_F(EndOnRealPiecesTest, BonusTimeTurnsTheMovesLeftIntoSpecialsThatFireBeforeTheResult) {
    Build(test::kBoard, 11, "{}");  // no target: met
    lm->limitStep = 4;
    // Set by hand because a board that is not ready never passes the stability check.
    lm->isBoardReady = true;
    // Holds ids and not pointers, since the marked specials are destroyed while the loop is still
    // running.
    std::vector<int> changedInto;  // the specials marked for firing
    lm->CheckWinLose("AI");
    ASSERT_EQ(lm->GameStatus(), GameState::PreWinAnimations);
    // The test leaves playWinAnim alone here, so the sequence runs through to the result by itself
    // within at most 10 s.
    for (int i = 0; i < 60 * 10 && Count("ShowGameResult[true]") == 0; ++i) {
        Frames(1);
        for (game::Square* sq : field->nonEmtpySquares)
            if (game::BoardItem* item = sq->Item(); item && item->isBoonusBomb)
                if (std::find(changedInto.begin(), changedInto.end(), item->GetInstanceID()) == changedInto.end())
                    changedInto.push_back(item->GetInstanceID());
    }
    EXPECT_EQ(lm->limitStep, 0);
    EXPECT_EQ(Count("RefreshStep[]"), 4);
    EXPECT_EQ(Count("ShowGameResult[true]"), 1);
    EXPECT_FALSE(changedInto.empty()) << "the thrown moves became specials and were fired";
    EXPECT_TRUE(log.Contains("stripes add flag")) << "a line bomb swept before the result";
    // Bonus time that runs to its end shows the result in the Win state; a skip is what leads to
    // GameOver.
    EXPECT_EQ(lm->GameStatus(), GameState::Win);
}

}  // namespace

namespace {

TEST_F(EndOnRealPiecesTest, BonusTimeThrowsEveryKindOfSpecialItsDrawAllows) {
    // Until the content ships a range bomb, a line bomb's template stands in for it.
    const std::filesystem::path res = dir.Path() / "Resources";
    const std::filesystem::path drops = res / "Res/Modules/Match/Prefabs/DropItems";
    // Written only when the content has no such template, so a shipped one is used as it is.
    if (!std::filesystem::exists(drops / "PACKAGE.prefab")) {
        nlohmann::ordered_json prefab =
            nlohmann::ordered_json::parse(test::ReadFile(drops / "HORIZONTAL_STRIPED.prefab"));
        prefab["name"] = "PACKAGE";
        for (auto& component : prefab["components"])
            if (component.contains("fields") && component["fields"].contains("elementId"))
                component["fields"]["elementId"] = 1104;
        dir.Write("Resources/Res/Modules/Match/Prefabs/DropItems/PACKAGE.prefab", prefab.dump());
        nlohmann::ordered_json pools =
            nlohmann::ordered_json::parse(test::ReadFile(res / "Scriptable/PoolSettings.json"));
        // The template alone is not enough: the pool settings also need an entry with the same
        // name.
        pools["dropItems"].push_back({{"poolName", "PACKAGE"}, {"amountToPool", 0}});
        dir.Write("Resources/Scriptable/PoolSettings.json", pools.dump());
    }
    // Comes after the files are written, so that the board is built with the added template and
    // pool.
    Build(test::kBoard, 11, "{}");
    lm->limitStep = 12;
    lm->isBoardReady = true;
    const std::set<int> allowed(lm->BoonusTimeTypes.begin(), lm->BoonusTimeTypes.end());
    ASSERT_EQ(allowed, (std::set<int>{1102, 1103, 1104})) << "both line bombs and the range bomb";
    // The specials on the board just before bonus time fires them: the throws.
    std::multiset<int> thrown;
    bool firing = false;
    std::vector<float> throws;  // each thrown move takes one off the moves shown
    // Replaces the observer from SetUp, so it has to go on recording the events itself; otherwise
    // Count would never find the result and the loop would run to its limit.
    game::MessageCenter::SetDispatchObserver([&](const std::string& key, const engine::lua::ValueArray& p) {
        events.push_back(key + engine::lua::ToJson(p));
        if (key == "RefreshStep") throws.push_back(engine::Time::time());
    });
    float firedAt = 0.0f;
    lm->CheckWinLose("AI");
    for (int i = 0; i < 60 * 15 && Count("ShowGameResult[true]") == 0; ++i) {
        Frames(1);
        std::multiset<int> now;
        for (game::Square* sq : field->nonEmtpySquares) {
            game::BoardItem* item = sq->Item();
            if (!item || !item->isBomb) continue;
            firing = firing || item->isBoonusBomb;
            now.insert(item->elementIntId);
        }
        // Overwritten each frame until a special is marked for firing. As `firing` is updated
        // first, the snapshot that remains is from the frame before, when all the throws had
        // landed and none had been used.
        if (!firing) thrown = now;
        // 0 means not seen yet, so only the first firing frame is stored.
        if (firing && firedAt == 0.0f) firedAt = engine::Time::time();
    }
    EXPECT_TRUE(firing);
    EXPECT_EQ(Count("ShowGameResult[true]"), 1);
    // A multiset keeps repeated kinds, so its size is the number of specials and can be compared
    // with the 12 moves.
    EXPECT_EQ(thrown.size(), 12u) << "one special a move";
    EXPECT_EQ(std::set<int>(thrown.begin(), thrown.end()), allowed);

    // One throw each 0.2 s; 0.3 s of flight, then 0.55 s before the firing.
    constexpr float kFrame = 1.0f / 60.0f;
    // Guards the call to back() below as well as the number of throws.
    ASSERT_EQ(throws.size(), 12u);
    // Times are seen in whole frames, so an interval may be off by one; 1.5 frames is about 0.025
    // s, still far from the 0.2 s being measured.
    for (std::size_t i = 1; i < throws.size(); ++i) EXPECT_NEAR(throws[i] - throws[i - 1], 0.2f, kFrame * 1.5f) << i;
    // Two waits follow each other here, 0.85 s in all, and each can end up to a frame late, hence
    // the wider tolerance.
    EXPECT_NEAR(firedAt - throws.back(), 0.3f + 0.55f, kFrame * 2.5f);
}

}  // namespace

namespace {

// Each thrown move flies as a trail from the move counter; its piece becomes
// a special when that trail lands, so the moves land one by one, 0.2 s apart.
class BonusTrailTest : public EndOnRealPiecesTest {
protected:
    std::vector<float> throws;
    std::vector<float> landings;
    // The highest number of trails active at the end of a frame, which shows whether their flights
    // overlap.
    int mostInFlight = 0;

    /// Wins with 3 moves left and plays to the result; with `skipAfter` > 0
    /// the bonus time is skipped once that many moves were thrown.
    void Run(std::size_t skipAfter) {
        Build(test::kBoard, 11, "{}");
        lm->limitStep = 3;
        lm->isBoardReady = true;
        // Takes the place of the base fixture's observer and keeps filling `events`, because Count
        // still reads them.
        game::MessageCenter::SetDispatchObserver([&](const std::string& key, const engine::lua::ValueArray& p) {
            events.push_back(key + engine::lua::ToJson(p));
            if (key == "RefreshStep") throws.push_back(engine::Time::time());
        });
        std::set<game::Square*> changed;
        bool skipped = false;
        lm->CheckWinLose("AI");
        for (int i = 0; i < 60 * 10 && Count("ShowGameResult[true]") == 0; ++i) {
            Frames(1);
            mostInFlight = std::max(mostInFlight, ActiveMembers("Boonustime_tuowei"));
            // A landing is the first frame in which a cell holds a special; `changed` lets each
            // cell count once. Specials that later move to other cells can add entries, so only
            // the first ones are sure to be landings.
            for (game::Square* sq : field->nonEmtpySquares)
                if (game::BoardItem* item = sq->Item(); item && item->isBomb && changed.insert(sq).second)
                    landings.push_back(engine::Time::time());
            // The skip comes on the very frame the wanted throw is seen, before another frame can
            // bring a trail down.
            if (skipAfter > 0 && !skipped && throws.size() == skipAfter) {
                lm->SkipBoonusTime();
                skipped = true;
                EXPECT_EQ(ActiveMembers("Boonustime_tuowei"), 0) << "every trail back in its pool";
            }
        }
        // Without this a run that ended before enough throws would pass the skip test without
        // having skipped anything.
        if (skipAfter > 0) {
            EXPECT_TRUE(skipped);
        }
    }
};

TEST_F(BonusTrailTest, TrailsLandOneByOneEachAfterItsFlight) {
    constexpr float kFrame = 1.0f / 60.0f;
    Run(0);
    ASSERT_EQ(throws.size(), 3u);
    // At least three, as pieces moving after the firing can add later entries.
    ASSERT_GE(landings.size(), 3u);
    // Throw and landing can be paired by index because the flights are equally long, so the trails
    // land in the order they left.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(landings[i] - throws[i], 0.3f, kFrame * 1.5f) << "trail " << i << " flew 0.3 s";
    // A flight takes 0.3 s and the next throw comes after 0.2 s, so for about 0.1 s two trails are
    // in the air.
    EXPECT_GE(mostInFlight, 2) << "the next trail leaves before the last has landed";
    EXPECT_EQ(Count("ShowGameResult[true]"), 1);
}

TEST_F(BonusTrailTest, ASkipStopsTheTrailsInFlightAndNoneLands) {
    // The second throw comes 0.2 s after the first, whose trail needs 0.3 s, so at the skip both
    // trails are still flying and neither has changed a piece.
    Run(2);
    EXPECT_TRUE(landings.empty()) << "a stopped trail never lands";
    EXPECT_EQ(Count("ShowGameResult[true]"), 1);
}

}  // namespace
