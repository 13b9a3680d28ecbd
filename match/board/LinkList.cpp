/*
 * Records which neighbours a cell is linked to and how long the straight run is in each direction.
 * SetGrid stores the link, then AddArCount raises this cell's count and walks back along the
 * chain, so cells linked earlier learn of the longer run.
 */
#include "match/board/LinkList.h"

#include "core/log/LogCtrl.h"
#include "match/board/CombineManager.h"
#include "match/board/Square.h"

namespace game {

int LinkList::GetOppositeDire(int dire) {
    switch (dire) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return -1;
    }
}

bool LinkList::SetGrid(Square* grid, int direction, bool force) {
    LinkList* other = CombineManager::Ins().EnsureLink(grid);
    const int opposite = GetOppositeDire(direction);
    if (!force && opposite >= 0 && other->arGrids[static_cast<std::size_t>(opposite)]) {
        LogCtrl::Log("something wrong");
        return false;
    }
    // `direction` must be 0 … 3 here, as it indexes the arrays directly.
    arGrids[static_cast<std::size_t>(direction)] = grid;
    // With `force` the neighbour's run is taken over: if it counts 2 further cells, this cell
    // gains 3.
    AddArCount(direction, force ? other->arCount[static_cast<std::size_t>(direction)] + 1 : 1);
    return true;
}

void LinkList::AddArCount(int direction, int count) {
    const auto d = static_cast<std::size_t>(direction);
    arCount[d] += count;
    const int opposite = GetOppositeDire(direction);
    if (opposite < 0) return;
    // Every cell behind this one along the chain gains one, whatever `count` was.
    for (Square* s = arGrids[static_cast<std::size_t>(opposite)]; s && s->linkList;
         s = s->linkList->arGrids[static_cast<std::size_t>(opposite)])
        s->linkList->arCount[d] += 1;
}

}  // namespace game
