/*
 * Stores the cells of a level in one flat array, turns column and row positions into array slots
 * and keeps a running count per element. ResetGrid has to size the array before cells are
 * registered, because RegisterSquare checks positions against the current size. Cells and pieces
 * point back at the board, so OnDestroy cuts those links before it empties the lists.
 */
#include "match/board/FieldBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log/LogCtrl.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"

namespace game {

void FieldBoard::ResetGrid(int cols, int rows) {
    maxCol = std::max(cols, 0);
    maxRow = std::max(rows, 0);
    squaresArray.assign(static_cast<std::size_t>(maxCol) * static_cast<std::size_t>(maxRow), nullptr);
    nonEmtpySquares.clear();
}

bool FieldBoard::RegisterSquare(Square* square, int col, int row) {
    if (!square || col < 0 || row < 0 || col >= maxCol || row >= maxRow) {
        LogCtrl::EngineError("FieldBoard: cell (" + std::to_string(col) + ", " + std::to_string(row) +
                             ") lies outside the " + std::to_string(maxCol) + "x" + std::to_string(maxRow) + " board");
        return false;
    }
    // On a board 9 columns wide, column 2 of row 3 gives slot 2 + 3 × 9 = 29 and cell index 30.
    const int arrayIndex = col + row * maxCol;
    squaresArray[static_cast<std::size_t>(arrayIndex)] = square;
    square->field = this;
    square->row = row;
    square->col = col;
    square->index = arrayIndex + 1;
    square->direction = glm::vec2(0.0f, -1.0f);
    if (square->gameObject())
        square->gameObject()->name =
            "square_" + std::to_string(col) + "_" + std::to_string(row) + "_" + std::to_string(square->index);
    return true;
}

void FieldBoard::ForgetSquare(Square* square) {
    // The slot is set to null instead of being erased, so the slots of the other cells stay valid.
    std::replace(squaresArray.begin(), squaresArray.end(), square, static_cast<Square*>(nullptr));
    nonEmtpySquares.erase(std::remove(nonEmtpySquares.begin(), nonEmtpySquares.end(), square), nonEmtpySquares.end());
}

Square* FieldBoard::GetSquare(int index) const {
    if (index <= 0 || index > static_cast<int>(squaresArray.size())) return nullptr;
    return squaresArray[static_cast<std::size_t>(index - 1)];
}

Square* FieldBoard::GetSquare(int col, int row, bool safe) const {
    // An empty board has no cell to clamp to, and std::clamp needs an upper bound that is not
    // below the lower one.
    if (maxCol <= 0 || maxRow <= 0) return nullptr;
    if (safe) {
        col = std::clamp(col, 0, maxCol - 1);
        row = std::clamp(row, 0, maxRow - 1);
    } else if (col < 0 || row < 0 || col >= maxCol || row >= maxRow) {
        return nullptr;
    }
    return squaresArray[static_cast<std::size_t>(col + row * maxCol)];
}

Square* FieldBoard::GetSquare(glm::vec2 pos, bool safe) const {
    // lround takes halves away from zero: 1.5 becomes column 2, and −0.5 becomes −1, which is off
    // the board unless `safe` clamps it.
    return GetSquare(static_cast<int>(std::lround(pos.x)), static_cast<int>(std::lround(pos.y)), safe);
}

bool FieldBoard::CheckIsTrueBoard(int index, bool isHori) const {
    // Both bounds are inclusive. While they hold their starting values of 100 and 0, no index
    // passes.
    return isHori ? trueMinCol <= index && index <= trueMaxCol : trueMinRow <= index && index <= trueMaxRow;
}

void FieldBoard::AddConnectObs(BoardObstacle* cObs) {
    if (cObs) allConnectObs[cObs->elementIntId].push_back(cObs);
}

void FieldBoard::AddCount(int type, int count) {
    if (type < 0) return;
    // A kind counted once per part (a cabinet's shoes) stops at zero.
    int& held = itemsCount[type];
    held = std::max(0, held + count);
    BoardHost& host = BoardHost::Current();
    // Pieces counted while the board is being built do not reach ChangeElemSort; the condition
    // check below runs in both cases.
    if (IsColourId(type) && initComplete) host.ChangeElemSort(type, count > 0);
    host.CheckElemCondition(type);
}

int FieldBoard::GetCount(int type) const {
    auto it = itemsCount.find(type);
    return it == itemsCount.end() ? 0 : it->second;
}

void FieldBoard::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("firstSquarePosition", firstSquarePosition);
    if (fields.Has("guideBg")) guideBg = fields.ReadObject("guideBg");
    if (fields.Has("maskPrefab")) maskPrefab = fields.ReadObject("maskPrefab");
}

void FieldBoard::OnCloned(const engine::CloneMap& map) {
    guideBg = map.Remap(guideBg);
    maskPrefab = map.Remap(maskPrefab);
}

void FieldBoard::OnDestroy() {
    guideBg.Reset();
    maskPrefab.Reset();
    for (Square* sq : squaresArray) {
        if (!sq) continue;
        sq->field = nullptr;
        // A piece is released only while it still names this board, so one that belongs to another
        // board keeps its link.
        if (BoardItem* item = sq->Item(); item && item->field == this) item->field = nullptr;
    }
    squaresArray.clear();
    nonEmtpySquares.clear();
    freeItems.clear();
    appearItems.clear();
    itemsCount.clear();
    allConnectObs.clear();
    unsureBoxes.clear();
}

}  // namespace game
