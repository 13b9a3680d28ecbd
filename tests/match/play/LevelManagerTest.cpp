#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/board/BoardHost.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

class LevelManagerTest : public test::EngineTest {
protected:
    void TearDown() override {
        game::MessageCenter::ClearAll();
        EngineTest::TearDown();
    }
};

TEST_F(LevelManagerTest, CreationInstallsTheControllerWithItsDefaults) {
    EXPECT_EQ(game::LevelManager::Ins(), nullptr);
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    EXPECT_EQ(game::LevelManager::Ins(), lm);
    ASSERT_NE(game::BoardHost::Current(), nullptr);
    EXPECT_NEAR(lm->minInvalidValue, 0.6427876f, 1e-6f);
    EXPECT_NEAR(lm->maxInvalidValue, 0.7660444f, 1e-6f);
    EXPECT_EQ(lm->streakRewardList[2], (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(lm->carpetBasePartIds.size(), 32u);
    EXPECT_FLOAT_EQ(lm->boardMoveTime, 0.5f);
    EXPECT_EQ(lm->selectPropId, -1);
    EXPECT_EQ(game::LevelManager::ScriptingApi().size(), 48u);
    engine::DestroyImmediate(lm->gameObject());
    EXPECT_EQ(game::LevelManager::Ins(), nullptr);
    EXPECT_EQ(game::BoardHost::Current(), nullptr);
}

TEST_F(LevelManagerTest, StateAndTouchAreReportedAndLogged) {
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    std::vector<int> states;
    game::MessageCenter::Add("ChangeGameStatus", game::MsgListener([&](game::BaseMsg& msg) {
                                 states.push_back(static_cast<int>((*msg.args)[0].AsInt()));
                             }));
    lm->isBoardReady = true;
    lm->SetGameStatus(game::GameState::AddPreProp);
    lm->SetGameStatus(game::GameState::GameOver);
    EXPECT_EQ(states, (std::vector<int>{1, 10}));
    EXPECT_FALSE(lm->isBoardReady);

    engine::LogCapture log;
    game::BoardHost::Current()->SetBlockTouch(true);
    EXPECT_TRUE(lm->BlockTouch());
    EXPECT_TRUE(log.Contains("set blocktouch value = True"));
}

TEST_F(LevelManagerTest, CellLookupsStayOnTheBoard) {
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    test::TextBoard board({"a#b", "cde"});
    lm->field = board.field;
    EXPECT_EQ(lm->GetSquare(3), board.At(2, 0));
    EXPECT_EQ(lm->GetSquare(3, 0), nullptr) << "a column past the edge is no cell, not the next row";
    EXPECT_EQ(lm->GetRowSquare(0), (std::vector<game::Square*>{board.At(0, 0), board.At(2, 0)}));
    EXPECT_EQ(lm->GetColumnSquare(1), (std::vector<game::Square*>{board.At(1, 1)}));
    EXPECT_TRUE(lm->IsSquareEnable(1));
    EXPECT_FALSE(lm->IsSquareEnable(2));
    engine::LogCapture log;
    EXPECT_FALSE(lm->IsSquareEnable(99));
    EXPECT_FALSE(lm->IsSquareMoveable(0));
    EXPECT_TRUE(log.Contains("IsSquareEnable: no cell 99"));
}

TEST_F(LevelManagerTest, DelayedCallsAreCancellableByTheLevelClear) {
    auto* lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    int calls = 0;
    lm->DelayCall(0.1f, [&] { ++calls; });
    lm->DelayFrameCall([&] { ++calls; });
    game::vp_Timer::Handle handle;
    lm->DelayCall(0.1f, [&] { calls += 10; }, handle);
    lm->DelayCall(0.2f, [&] { calls += 100; }, handle);  // replaces the call on the handle
    Frames(20);
    EXPECT_EQ(calls, 102);
    lm->DelayCall(0.1f, [&] { ++calls; });
    game::vp_Timer::CancelAll();
    Frames(20);
    EXPECT_EQ(calls, 102);
}

TEST_F(LevelManagerTest, SortRandomDrawsOnceAnElementFromTheLevelsGenerator) {
    game::LevelManager::SetRnd(5);
    game::SeededRandom replay(5);
    EXPECT_EQ(game::LevelManager::SortRandom(std::vector<char>{'a', 'b'}), (std::vector<char>{'b', 'a'}));
    replay.Next(0, 1);
    replay.Next(0, 0);
    EXPECT_EQ(game::LevelManager::rnd().Next(0, 1000), replay.Next(0, 1000));
}

}  // namespace
