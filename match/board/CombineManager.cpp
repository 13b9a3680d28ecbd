/*
 * Finds matches by flooding outward from a cell over equal-coloured neighbours, recording the
 * steps as links, then reading straight runs off those links. FindLink fills linkedGrids,
 * JudgeShapeByLink rates a cell from its run lengths, ChooseCenter picks the best-rated cell, and
 * the Combine constructor gathers the pieces. The links have to last until that constructor has
 * run and be cleared before another search starts. Further searches over the leftover cells yield
 * more groups, kept apart by locking.
 */
#include "match/board/CombineManager.h"

#include <algorithm>

#include "match/board/BoardItem.h"
#include "match/board/Square.h"

namespace game {

namespace {

constexpr Direction kSearchOrder[] = {Direction::Top, Direction::Bottom, Direction::Left, Direction::Right};

bool MatchReady(const Square* square) {
    return square && square->Item() && square->Item()->CanElemJoinMatch();
}

}  // namespace

LinkList* CombineManager::EnsureLink(Square* grid) {
    if (grid->linkList) return grid->linkList;
    if (linksUsed_ == linkPool_.size()) linkPool_.emplace_back();
    // Records of earlier searches are handed out again and reset here; the pool grows only when
    // all of them are in use.
    LinkList* link = &linkPool_[linksUsed_++];
    *link = LinkList{};
    grid->linkList = link;
    return link;
}

void CombineManager::ClearLinks() {
    // Only cells listed in linkedGrids are reset, so a cell that gets a link must also be in that
    // list.
    for (Square* s : linkedGrids) s->linkList = nullptr;
    linkedGrids.clear();
    linksUsed_ = 0;
}

void CombineManager::FindLink(Square* grid, std::vector<Square*>& region, Square* exclusiveSq) {
    EnsureLink(grid);
    // −1 asks for the cell's own colour. The moving piece's colour replaces it only at the start
    // cell, since the deeper calls pass null.
    const int sameColor = exclusiveSq && exclusiveSq->Item() ? exclusiveSq->Item()->Color() : -1;
    for (Direction dir : kSearchOrder) {
        // Links are set on both ends, so a neighbour skips the way back; this check is what ends
        // the recursion.
        if (grid->linkList->Links(dir)) continue;
        Square* n = grid->GetAroundSameGrid(dir, sameColor);
        if (!n || n == exclusiveSq) continue;
        const int d = static_cast<int>(dir);
        grid->linkList->SetGrid(n, d, true);
        n->linkList->SetGrid(grid, LinkList::GetOppositeDire(d), true);
        if (std::find(region.begin(), region.end(), n) == region.end()) region.push_back(n);
        FindLink(n, region, nullptr);
    }
}

ShapeType CombineManager::JudgeShapeByLink(Square* grid, int& count) const {
    count = 0;
    if (!grid || !grid->linkList) return ShapeType::None;
    const LinkList& link = *grid->linkList;
    const int h = link.GetHCount();
    const int v = link.GetVCount();
    const int H = h + 1;
    const int V = v + 1;
    if (H <= 1 && V <= 1) return ShapeType::None;
    // The centre is counted once: a row of five crossing a column of three weighs 3 + 4 = 7, and
    // crossing a column of two 1 + 4 = 5.
    if (H >= 5 || V >= 5) {
        count = (V >= 3 ? V : 1) + (H >= 3 ? h : 0);
        return ShapeType::LineFive;
    }
    if (H >= 3 && V >= 3) {
        count = V + h;
        return ShapeType::ShapeT;
    }
    // The names run across the match: four in a row is Line4Vertical, four in a column
    // Line4Horizontal.
    if (H == 4) {
        count = 4;
        return ShapeType::Line4Vertical;
    }
    if (V == 4) {
        count = 4;
        return ShapeType::Line4Horizontal;
    }
    // Two links at a corner make only an L; a block also needs the diagonal cell linked through
    // the top or bottom neighbour. A plain 2×2 weighs 4, and one with a third cell in the row 5.
    if (H >= 2 && V >= 2) {
        auto links = [](Square* s, Direction d) { return s && s->linkList && s->linkList->Links(d); };
        Square* top = link.Grid(Direction::Top);
        Square* bottom = link.Grid(Direction::Bottom);
        const bool left = link.Links(Direction::Left);
        const bool right = link.Links(Direction::Right);
        const bool block =
            (top && ((left && links(top, Direction::Left)) || (right && links(top, Direction::Right)))) ||
            (bottom && ((left && links(bottom, Direction::Left)) || (right && links(bottom, Direction::Right))));
        if (block) {
            count = V + H;
            return ShapeType::FieldGlyph;
        }
    }
    if (H >= 3 || V >= 3) {
        count = 3;
        return ShapeType::NormalThree;
    }
    return ShapeType::None;
}

Square* CombineManager::ChooseCenter(ShapeType& shape) const {
    Square* best = linkedGrids.empty() ? nullptr : linkedGrids.front();
    shape = ShapeType::None;
    int bestCount = 0;
    for (Square* s : linkedGrids) {
        int count = 0;
        const ShapeType t = JudgeShapeByLink(s, count);
        if (static_cast<int>(t) > static_cast<int>(shape) || (t == shape && count > bestCount)) {
            best = s;
            shape = t;
            bestCount = count;
        }
    }
    return best;
}

Combine CombineManager::GetMatchCombine(Square* square, bool lockItems, bool isCenter, Square* willSwitchSq) {
    const bool switchHasItem = willSwitchSq && willSwitchSq->Item();
    // With a piece moving in, the cell's present piece need not be match-ready, and the cell may
    // even be empty.
    if (!square || (!switchHasItem && !MatchReady(square))) return Combine();
    ClearLinks();
    linkedGrids.push_back(square);
    FindLink(square, linkedGrids, willSwitchSq);
    Square* center = square;
    ShapeType shape = ShapeType::None;
    if (isCenter) {
        int count = 0;
        shape = JudgeShapeByLink(square, count);
    } else {
        center = ChooseCenter(shape);
    }
    Combine result(center, shape, lockItems);
    ClearLinks();
    return result;
}

std::vector<Combine>& CombineManager::GetMatchCombines(Square* square) {
    combines.clear();
    if (!MatchReady(square)) return combines;
    ClearLinks();
    linkedGrids.push_back(square);
    FindLink(square, linkedGrids, nullptr);
    ShapeType shape = ShapeType::None;
    Square* center = ChooseCenter(shape);
    // Locks the first group's pieces before the searches below. If eight linked cells give a T of
    // five and the other three lie in line, the first of those finds and locks the second group,
    // and the remaining two then fail MatchReady and add nothing.
    Combine first(center, shape, true);
    if (first.shapeType != ShapeType::None) combines.push_back(first);
    otherSquares.clear();
    for (Square* s : linkedGrids) {
        const BoardItem* piece = s->Item();
        if (!first.items || std::find(first.items->begin(), first.items->end(), piece) == first.items->end())
            otherSquares.push_back(s);
    }
    ClearLinks();
    // Copy: the searches below reuse otherSquares' neighbours in the shared lists.
    const std::vector<Square*> others = otherSquares;
    for (Square* s : others) {
        Combine next = GetMatchCombine(s, true, false, nullptr);
        if (next.shapeType != ShapeType::None) combines.push_back(next);
    }
    return combines;
}

}  // namespace game
