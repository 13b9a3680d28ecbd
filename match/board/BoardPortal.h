#pragma once

#include "match/board/BoardObstacle.h"

namespace game {

class Square;

/// A portal end as the cells see it: the entrance knows its exit cell, the
/// exit its entrance cell.
class BoardPortal : public BoardObstacle {
public:
    BoardPortal() = default;
    BoardPortal(const BoardPortal&) = default;

    /// On an entrance: the cell pieces come out at.
    Square* exitSquare = nullptr;
    /// On an exit: the cell pieces go in at.
    Square* enterSquare = nullptr;
};

}  // namespace game
