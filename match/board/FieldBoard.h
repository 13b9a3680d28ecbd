#pragma once

#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/MonoBehaviour.h"

namespace game {

class BoardObstacle;
class BoardItem;
class Square;

/// The board of the running level: the grid of cells by array index
/// (col + row × maxCol; the cell index is that plus 1), the per-element
/// counts, and the colours that may appear. The grid is a flat array the
/// match search walks directly.
class FieldBoard : public engine::MonoBehaviour {
public:
    FieldBoard() = default;
    FieldBoard(const FieldBoard&) = default;

    glm::vec2 firstSquarePosition{0.0f};
    /// Every cell of the rectangle, none cells included, by array index.
    std::vector<Square*> squaresArray;
    /// The real cells, in array order.
    std::vector<Square*> nonEmtpySquares;
    /// Colours (1001–1006) that may appear, in the order they were met.
    std::vector<int> appearItems;
    std::unordered_map<int, int> itemsCount;
    int maxCol = 0;
    int maxRow = 0;
    int trueMinCol = 100;
    int trueMaxCol = 0;
    int trueMinRow = 100;
    int trueMaxRow = 0;
    int firstCol = 13;
    bool existRugTarget = false;
    /// The four neighbour offsets (col, row).
    std::vector<glm::ivec2> crossSquareSize{{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    bool initComplete = false;
    int trueGiftCount = 0;
    std::vector<BoardObstacle*> unsureBoxes;
    std::vector<int> boardSimulation;
    std::vector<BoardItem*> freeItems;

    /// Empties the grid and sizes it to `cols` × `rows` (no cells yet).
    void ResetGrid(int cols, int rows);
    /// Registers `square` as the cell at (col, row): its board, position
    /// fields, flow direction (down) and object name. False (logged) outside the grid.
    bool RegisterSquare(Square* square, int col, int row);
    /// Drops a cell that is going away.
    void ForgetSquare(Square* square);

    /// By 1-based cell index; null for an index ≤ 0 or beyond the last cell.
    Square* GetSquare(int index) const;
    /// With `safe` the position is clamped into the board; without it,
    /// positions outside the board (including ones that would wrap across a
    /// row end) give null.
    Square* GetSquare(int col, int row, bool safe = false) const;
    /// `pos` rounded to the nearest column and row.
    Square* GetSquare(glm::vec2 pos, bool safe) const;
    bool CheckIsTrueBoard(int index, bool isHori) const;

    /// Adds `count` (may be negative) to the count of `type`; negative types are ignored.
    void AddCount(int type, int count);
    int GetCount(int type) const;

protected:
    void OnDestroy() override;
};

}  // namespace game
