#pragma once

#include <memory>

namespace game {

class BoardHost;
class LevelManager;
class PieceHost;

/// The board's view of `owner` (LevelManager_Board.cpp); it must not outlive `owner`.
std::shared_ptr<BoardHost> MakeBoardLink(LevelManager& owner);
/// The pieces' view of `owner` (LevelManager_Pieces.cpp); it must not outlive `owner`.
std::shared_ptr<PieceHost> MakePieceLink(LevelManager& owner);

}  // namespace game
