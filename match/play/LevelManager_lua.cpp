#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "match/board/FieldBoard.h"
#include "match/board/GameState.h"
#include "match/board/Square.h"
#include "match/play/LevelManager.h"
#include "match/play/PlayLua.h"

namespace game {

void RegisterLevelManagerLua(engine::lua::LuaState& lua) {
    lua.Enum<GameState>("GameState", {{"PrepareGame", GameState::PrepareGame},
                                      {"AddPreProp", GameState::AddPreProp},
                                      {"Tutorial", GameState::Tutorial},
                                      {"Pause", GameState::Pause},
                                      {"Playing", GameState::Playing},
                                      {"PreFailed", GameState::PreFailed},
                                      {"UseGameProp", GameState::UseGameProp},
                                      {"Failed", GameState::Failed},
                                      {"PreWinAnimations", GameState::PreWinAnimations},
                                      {"Win", GameState::Win},
                                      {"GameOver", GameState::GameOver},
                                      {"ClearObs", GameState::ClearObs},
                                      {"ClearComplete", GameState::ClearComplete}});
    // Cells and the board reach the scripts only as handles to pass back.
    lua.Class<Square>("Square").Base<engine::Behaviour>();
    lua.Class<FieldBoard>("FieldBoard").Base<engine::Behaviour>();

    lua.Class<LevelManager>("LevelManager")
        .Base<engine::Behaviour>()
        .StaticProperty("Ins", [] { return LevelManager::Ins(); })
        .Field("squareWidth", &LevelManager::squareWidth)
        .Field("cellWidth", &LevelManager::cellWidth)
        .Field("boardMoveTime", &LevelManager::boardMoveTime)
        .Field("limitStep", &LevelManager::limitStep)
        .Field("curUseSteps", &LevelManager::curUseSteps)
        .Field("curFailTimes", &LevelManager::curFailTimes)
        .Field("levelCoinNum", &LevelManager::levelCoinNum)
        .Field("levelDiamondNum", &LevelManager::levelDiamondNum)
        .Field("curLevelLeftStep", &LevelManager::curLevelLeftStep)
        .Field("selectPropId", &LevelManager::selectPropId)
        .Field("isBoardReady", &LevelManager::isBoardReady)
        .Field("mousePos", &LevelManager::mousePos)
        .Property("stepTrans", [](const LevelManager& self) { return self.stepTrans.Get(); },
                  [](LevelManager& self, engine::Transform* t) { self.stepTrans = t; })
        .Property("field", [](const LevelManager& self) { return self.field; })
        .Property("gameCamera", [](const LevelManager& self) -> engine::Behaviour* { return self.gameCamera.Get(); })
        .Property("uiCamera", [](const LevelManager& self) -> engine::Behaviour* { return self.uiCamera.Get(); })
        .Property("GameStatus", &LevelManager::GameStatus, &LevelManager::SetGameStatus)
        .Property("BlockTouch", &LevelManager::BlockTouch, &LevelManager::SetBlockTouch)
        .Property("DropMatchTimes", &LevelManager::DropMatchTimes,
                  [](LevelManager& self, int value) { self.dropMatchTimes = value; })
        .Method("GetSquare", [](const LevelManager& self, int index) { return self.GetSquare(index); })
        .Method("GetSquare", [](const LevelManager& self, int col, int row) { return self.GetSquare(col, row); })
        .Method("GetSquare",
                [](const LevelManager& self, int col, int row, bool safe) { return self.GetSquare(col, row, safe); })
        .Method("IsSquareEnable", &LevelManager::IsSquareEnable)
        .Method("IsSquareMoveable", &LevelManager::IsSquareMoveable);
}

}  // namespace game
