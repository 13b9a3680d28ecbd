#pragma once

#include <deque>
#include <vector>

#include "core/util/Singleton.h"
#include "match/board/Combine.h"
#include "match/board/LinkList.h"

namespace game {

class Square;

/// Match finding: links the same-coloured, match-ready region of a cell,
/// counts its straight runs, judges the best shape and its centre, and
/// collects the group. Searches are synchronous and leave no links behind;
/// the lists are shared scratch space, so searches must not interleave.
class CombineManager : public Singleton<CombineManager> {
public:
    /// Result of the last GetMatchCombines, overwritten by the next.
    std::vector<Combine> combines;
    /// The region of the current search.
    std::vector<Square*> linkedGrids;
    /// Region cells left over after the first group.
    std::vector<Square*> otherSquares;

    /// Every group the region of `square` forms now, best first; valid until the next call.
    std::vector<Combine>& GetMatchCombines(Square* square);
    /// One group at `square` (never null; an empty one has shape None).
    /// With `willSwitchSq`, as if that cell's piece were moved into `square`.
    Combine GetMatchCombine(Square* square, bool lockItems, bool isCenter, Square* willSwitchSq);
    /// Links the region of `grid` depth first; `exclusiveSq` is the cell a
    /// moving piece comes from (its colour is compared at the first level).
    void FindLink(Square* grid, std::vector<Square*>& linkedGrids, Square* exclusiveSq);
    /// The shape at one linked cell; `count` receives its weight.
    ShapeType JudgeShapeByLink(Square* grid, int& count) const;

    /// A link record for `grid` from the search's scratch, made when it has none.
    LinkList* EnsureLink(Square* grid);

private:
    /// The best (cell, shape) of the region, ties to the cell found first.
    Square* ChooseCenter(ShapeType& shape) const;
    /// Takes every region cell's link record away and empties `linkedGrids`.
    void ClearLinks();

    // Link records live here for one search; a deque keeps them in place as it grows.
    std::deque<LinkList> linkPool_;
    std::size_t linksUsed_ = 0;
};

}  // namespace game
