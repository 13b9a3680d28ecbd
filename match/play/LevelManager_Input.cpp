// Input and moves: the cell lookups the scripts and the board use. The
// per-frame touch handling joins this file.
#include <string>

#include "engine/Log.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Indexes come from scripts and level data: one that names no cell is reported once here.
Square* CellOrLog(const FieldBoard* field, int id, const char* who) {
    Square* sq = field ? field->GetSquare(id) : nullptr;
    if (!sq) engine::Debug::LogError(std::string("LevelManager.") + who + ": no cell " + std::to_string(id));
    return sq;
}

}  // namespace

Square* LevelManager::GetSquare(int col, int row, bool safe) const {
    return field ? field->GetSquare(col, row, safe) : nullptr;
}

Square* LevelManager::GetSquare(int index) const { return field ? field->GetSquare(index) : nullptr; }

std::vector<Square*> LevelManager::GetRowSquare(int row) const {
    std::vector<Square*> cells;
    if (!field) return cells;
    for (int col = 0; col < field->maxCol; ++col)
        if (Square* sq = field->GetSquare(col, row); sq && !sq->isSqNone) cells.push_back(sq);
    return cells;
}

std::vector<Square*> LevelManager::GetColumnSquare(int col) const {
    std::vector<Square*> cells;
    if (!field) return cells;
    for (int row = 0; row < field->maxRow; ++row)
        if (Square* sq = field->GetSquare(col, row); sq && !sq->isSqNone) cells.push_back(sq);
    return cells;
}

bool LevelManager::IsSquareEnable(int id) const {
    const Square* sq = CellOrLog(field, id, "IsSquareEnable");
    return sq && !sq->isSqNone;
}

bool LevelManager::IsSquareMoveable(int id) const {
    const Square* sq = CellOrLog(field, id, "IsSquareMoveable");
    return sq && sq->IsFree();
}

bool LevelManager::IsInvalidValue(float value) const { return minInvalidValue < value && value < maxInvalidValue; }

}  // namespace game
