/*
 * Runs Lua scripts against the controller and checks from both sides that they share one state.
 * The scripts load, show and clear a level through LevelManager.Ins, and C++ runs the frames
 * between them and reads back what they wrote. A failed Lua assert makes DoString return false,
 * which Run turns into a test failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/lua/LuaState.h"
#include "match/play/LevelManager.h"
#include "tests/app/PlayerFixture.h"
#include "tests/match/play/MatchScene.h"

namespace {

// The controller's scripting API as the player's own start-up registers it.
class LevelManagerLuaTest : public test::MatchSceneTest {
protected:
    engine::lua::LuaState lua;
    void SetUp() override {
        MatchSceneTest::SetUp();
        test::RegisterPlayerApi(lua);
    }
    void Run(const char* script) {
        if (lua.DoString(script)) return;
        std::string errors;
        // DoString only reports that the script failed; the reason is in the captured log, so its
        // error entries become the failure text.
        for (const auto& e : log.Entries())
            if (e.type == engine::LogType::Error) errors += e.message + "\n";
        ADD_FAILURE() << errors;
    }
};

TEST_F(LevelManagerLuaTest, ScreensLoadShowAndFollowTheLevel) {
    // Gives the script a transform it can read from one property and store in another.
    lm->stepTrans = engine::GameObject::Create("TargetCell1001")->transform();
    // The script's `built` is true right after LoadLevel, so the callback runs before the call
    // returns. Cell numbers start at 1, so GetSquare(1) is column 0, row 0.
    Run(R"(
        local lm = LevelManager.Ins
        built = false
        lm:LoadLevel(1, function() built = true end)
        assert(built and lm.GameStatus == GameState.PrepareGame)
        assert(lm.limitStep == 25 and lm.levelData.limitStep == 25 and lm.levelCoinNum == 15)
        local targets = lm.levelTargets
        assert(targets[1001] == 15 and targets[1002] == 15)
        targets[1002] = 3
        lm.levelTargets = targets
        local cell = lm.stepTrans
        lm.targetCells = { [1001] = cell }
        assert(lm.targetCells[1001] == cell)
        assert(lm:GetSquare(1) == lm:GetSquare(0, 0) and lm:GetSquare(9, 9) == nil and lm:GetSquare(9, 9, true) ~= nil)
        assert(lm:IsSquareEnable(1) and lm.field ~= nil)
        assert(lm:GetElemCount(1001) > 0 and not lm:IsGameOver() and not lm:IsBoardStable(true))
        lm:ShowGameBoard()
    )");
    // A script cannot let time pass by itself, so the slide it started is run to its end here.
    Frames(60);
    // The script changed its targets table and assigned it back; the new value must be visible in
    // C++.
    EXPECT_EQ(*lm->levelTargets->Find(1002), 3);
    ASSERT_EQ(lm->targetCells.size(), 1u);
    EXPECT_EQ(lm->targetCells[1001]->gameObject()->name, "TargetCell1001");
    Run(R"(
        local lm = LevelManager.Ins
        assert(lm.GameStatus == GameState.Playing and lm.isBoardReady and lm:IsBoardStable(true))
        lm.GameStatus = GameState.Pause
        lm.BlockTouch = true
        lm.DropMatchTimes = 2
        lm:SetBoardHighlight(true)
        assert(lm.gameCamera ~= nil)
        assert(lm:PlayParticleEffect("NoSuchEffect", {x = 0, y = 0, z = 0}) == nil)
        lm:ResetGameData()
        assert(lm.GameStatus == GameState.PrepareGame and not lm.BlockTouch)
        lm:ClearField(true)
        assert(lm.levelData == nil)
    )");
    // Neither ResetGameData nor ClearField resets this count, unlike the touch block, which the
    // script finds lifted.
    EXPECT_EQ(lm->DropMatchTimes(), 2);
    EXPECT_FLOAT_EQ(camera->depth, 1.0f);
}

}  // namespace
