#pragma once

#include <array>

#include "match/board/Direction.h"

namespace game {

class Square;

/// A cell's links during one match search: the linked same-coloured
/// neighbour in each direction, and how many linked cells follow in a
/// straight line in each direction.
class LinkList {
public:
    std::array<Square*, 4> arGrids{};
    std::array<int, 4> arCount{};

    int GetHCount() const { return arCount[2] + arCount[3]; }
    int GetVCount() const { return arCount[0] + arCount[1]; }
    /// The opposite direction; −1 for values outside 0 … 3.
    static int GetOppositeDire(int dire);
    /// Links `grid` in `direction` and updates the run counts; without
    /// `force`, refuses (logs "something wrong") when `grid` is already linked
    /// back in the opposite direction.
    bool SetGrid(Square* grid, int direction, bool force);
    void AddArCount(int direction, int count);

    /// The linked neighbour in `dir`, or null.
    Square* Grid(Direction dir) const { return arGrids[static_cast<std::size_t>(dir)]; }
    bool Links(Direction dir) const { return Grid(dir) != nullptr; }
};

}  // namespace game
