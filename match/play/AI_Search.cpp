// The move search: finds every move that makes a match on the level
// controller's board, from adjacent same-coloured pairs, 2×2 closings and
// one-cell gaps, and sorts the moves that make a special.
#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "match/board/BoardItem.h"
#include "match/board/CombineManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Null without a level controller; the predicates below accept that, so callers need no bounds
// check of their own.
Square* At(int col, int row) {
    LevelManager* lm = LevelManager::Ins();
    return lm ? lm->GetSquare(col, row) : nullptr;
}

Square* At(glm::ivec2 p) {
    return At(p.x, p.y);
}

glm::ivec2 PosOf(const Square* s) {
    return {s->col, s->row};
}

const std::vector<Square*>& CellsInUse() {
    // A static empty list keeps the returned reference valid when there is no board.
    static const std::vector<Square*> none;
    LevelManager* lm = LevelManager::Ins();
    return lm && lm->field ? lm->field->nonEmtpySquares : none;
}

}  // namespace

bool AI::CanJoinAICheck(const Square* square) {
    return square && square->Item() && square->Item()->isNormalItem && square->CanGoOutAndTouch();
}

// The target cell of a move: its piece is not looked at, so it may have another colour.
bool AI::CanSwitchTo(const Square* square) {
    return square && !square->isSqNone && square->CanGoOutAndTouch();
}

// Unlike CanJoinAICheck, this asks only for the colour and not for a plain piece.
bool AI::CanJoinCurMatch(const Square* square, int color) {
    return square && square->Item() && square->Item()->Color() == color && square->CanGoOutAndTouch();
}

// First notes specials and same-coloured pairs, then turns pairs and gaps into tips, and last
// picks those that serve a target. The result can be true with empty tip lists, when a special is
// the only move; callers must check the lists.
bool AI::IsExistCombineable(bool& blockCheck) {
    blockCheck = false;
    onlyExistRainbow = false;
    bombTip.clear();
    threeTip.clear();
    targetTip.clear();
    linkedSameSquare.clear();
    bool foundSpecial = false;

    for (Square* cell : CellsInUse()) {
        BoardItem* item = cell->Item();
        if (!item || !cell->CanGoOutAndTouch()) continue;
        if (item->isBomb && item->elementIntId != IdOf(ElementID::Rainbow)) {
            // A special other than the rainbow is a move by itself, wherever it lies in the walk,
            // so it also withdraws an earlier rainbow-only finding.
            onlyExistRainbow = false;
            foundSpecial = true;
        } else if (item->isBomb) {
            // A rainbow counts as a move here only beside another special. Alone it sets
            // onlyExistRainbow, which makes the check keep touch open while it reshuffles.
            if (foundSpecial) continue;
            onlyExistRainbow = true;
            bool besideSpecial = false;
            for (Square* n : {cell->GetNeighborBottom(), cell->GetNeighborTop(), cell->GetNeighborLeft(),
                              cell->GetNeighborRight()}) {
                if (n && n->Item() && n->Item()->isBomb) {
                    onlyExistRainbow = false;
                    besideSpecial = true;
                }
            }
            foundSpecial = besideSpecial;
        } else if (item->isNormalItem) {
            // A false result means a finished match lies on the board. The search stops before any
            // tip is made, since the board is about to change.
            if (!GetSameItemInLine(cell, true) || !GetSameItemInLine(cell, false)) {
                blockCheck = true;
                return true;
            }
        }
    }

    // Copy: the pair list is not changed below, but keep the walk independent of it.
    const auto pairs = linkedSameSquare;
    // CheckLinksAround looks only past its second cell, so each pair is passed in both directions
    // to cover both ends.
    for (const auto& pair : pairs) {
        CheckLinksAround(pair[0], pair[1]);
        CheckLinksAround(pair[1], pair[0]);
    }

    // One-cell gaps give plain threes only, so they are searched just when no special can be made.
    if (bombTip.empty()) {
        for (Square* a : CellsInUse()) {
            if (!CanJoinAICheck(a)) continue;
            const int color = a->Item()->Color();
            // Looking only right and down meets each pair once, from its left or top cell.
            for (Square* b : {At(a->col + 2, a->row), At(a->col, a->row + 2)})
                if (CanJoinAICheck(b) && b->Item()->Color() == color) CheckUneven(a, b);
        }
    }

    // One tip per (switch cell, centre, shape), then by pieces + 100 × shape.
    std::vector<CombineTip> unique;
    // The same move can be found from several pairs, for instance from both pairs of an L, and
    // would be shown repeatedly.
    for (const CombineTip& tip : bombTip) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const CombineTip& u) {
            return u.switchSquare == tip.switchSquare && u.center == tip.center && u.shapeType == tip.shapeType;
        });
        if (!seen) unique.push_back(tip);
    }
    // Shape outweighs size while counts stay below 100: shape value 2 with four pieces scores 204,
    // ahead of value 1 with five at 105. Equal scores keep the order in which they were found.
    std::stable_sort(unique.begin(), unique.end(), [](const CombineTip& a, const CombineTip& b) {
        return a.Count() + 100 * static_cast<int>(a.shapeType) > b.Count() + 100 * static_cast<int>(b.shapeType);
    });
    bombTip = std::move(unique);

    if (bombTip.empty() && threeTip.empty()) return foundSpecial;

    std::vector<int> pending;
    if (LevelManager* lm = LevelManager::Ins())
        for (int id = IdOf(ElementID::Normal_1); id <= IdOf(ElementID::Normal_5); ++id) {
            int left = 0;
            if (lm->TryGetTarget(id, left) && left > 0) pending.push_back(id);
        }
    // Special-making moves are added first, so they also lead the target list that IShowTip
    // prefers.
    for (const auto* list : {&bombTip, &threeTip})
        for (const CombineTip& tip : *list)
            if (std::find(pending.begin(), pending.end(), tip.elemId) != pending.end()) targetTip.push_back(tip);
    return true;
}

// Walks right or down from the cell, which must hold a piece. A run of exactly two is stored as a
// pair; a longer one, or a 2×2 block, is already a match, so the piece is told to resolve it and
// the result is false.
bool AI::GetSameItemInLine(Square* square, bool isHorizontal) {
    const int color = square->Item()->Color();
    const glm::ivec2 step = isHorizontal ? glm::ivec2(1, 0) : glm::ivec2(0, 1);
    std::vector<Square*> run{square};
    for (Square* next = At(PosOf(square) + step); CanJoinAICheck(next) && next->Item()->Color() == color;
         next = At(PosOf(next) + step))
        run.push_back(next);
    if (run.size() == 1) return true;
    if (run.size() >= 3) {
        LogCtrl::Log("wrong!!!exist combine");
        square->Item()->CheckCombines();
        return false;
    }
    linkedSameSquare.push_back({run[0], run[1]});
    // The block test runs only in the horizontal pass, from the top-left cell, so one block is not
    // handled twice.
    if (isHorizontal) {
        Square* below = At(square->col, square->row + 1);
        Square* belowRight = At(square->col + 1, square->row + 1);
        if (CanJoinAICheck(below) && below->Item()->Color() == color && CanJoinAICheck(belowRight) &&
            belowRight->Item()->Color() == color) {
            LogCtrl::Log("wrong!!!exist combine flyBomb");
            square->Item()->CheckCombines();
            return false;
        }
    }
    return true;
}

void AI::AddTip(const Combine& combine, Square* switchSq) {
    if (combine.shapeType == ShapeType::None) return;
    (combine.shapeType == ShapeType::NormalThree ? threeTip : bombTip).emplace_back(combine, switchSq);
}

// Example: A (2, 3) and B (3, 3) give d = (1, 0), t = (4, 3) and q = (0, 1). A piece at (4, 4),
// (4, 2) or (5, 3) can step into t. For a square, the partner beside A is at (2, 4) or (2, 2).
void AI::CheckLinksAround(Square* sqA, Square* sqB) {
    const int color = sqA->Item() ? sqA->Item()->Color() : -1;
    const glm::ivec2 a = PosOf(sqA);
    const glm::ivec2 d = PosOf(sqB) - a;
    const glm::ivec2 t = PosOf(sqB) + d;
    const glm::ivec2 q(d.y, d.x);
    for (int i = 0; i < 2; ++i) {
        const glm::ivec2 side = i == 0 ? a + q : a - q;
        Square* sideCell = At(side);
        if (CanJoinCurMatch(sideCell, color)) CheckFieldGlyph(sqA, sideCell, i == 0 ? t + q : t - q);
    }
    Square* target = At(t);
    // The square closings above come first because they do not need the cell behind the pair.
    if (!CanSwitchTo(target)) return;
    for (glm::ivec2 source : {t + q, t - q, t + d}) {
        Square* s = At(source);
        if (!CanJoinCurMatch(s, color)) continue;
        AddTip(CombineManager::Ins().GetMatchCombine(target, false, true, s), s);
    }
}

void AI::CheckFieldGlyph(Square* sqA, Square* arSq, glm::ivec2 switchPos) {
    Square* s = At(switchPos);
    if (!sqA->Item() || !CanJoinCurMatch(s, sqA->Item()->Color())) return;
    // The two cells are two columns or two rows apart, so the halves are exact: (2, 4) and (4, 4)
    // give (3, 4), the missing corner of the square.
    Square* x = At((arSq->col + switchPos.x) / 2, (arSq->row + switchPos.y) / 2);
    if (!CanSwitchTo(x)) return;
    AddTip(CombineManager::Ins().GetMatchCombine(x, false, true, s), s);
}

// The two cells lie two apart with the gap m between them; a piece of their colour from either
// side of the gap completes the three.
void AI::CheckUneven(Square* sqA, Square* sqB) {
    Square* m = At((sqA->col + sqB->col) / 2, (sqA->row + sqB->row) / 2);
    if (!CanSwitchTo(m)) return;
    const int color = sqA->Item()->Color();
    for (glm::ivec2 p : GetUnevenPos(sqA, sqB)) {
        Square* s = At(p);
        if (!CanJoinAICheck(s) || s->Item()->Color() != color) continue;
        auto items = std::make_shared<Combine::ItemList>(Combine::ItemList{sqA->Item(), sqB->Item(), m->Item()});
        threeTip.emplace_back(items, s, m);
    }
}

// Turns half the distance by a right angle around the middle. Cells (2, 3) and (4, 3) give (3, 2)
// and (3, 4); cells (2, 3) and (2, 5) give (1, 4) and (3, 4).
std::array<glm::ivec2, 2> AI::GetUnevenPos(const Square* sqA, const Square* sqB) {
    const int colSum = (sqA->col + sqB->col) / 2;
    const int rowSum = (sqA->row + sqB->row) / 2;
    const int rowDiff = (sqA->row - sqB->row) / 2;
    const int colDiff = (sqA->col - sqB->col) / 2;
    return {glm::ivec2(rowDiff + colSum, rowSum + colDiff), glm::ivec2(colSum - rowDiff, rowSum - colDiff)};
}

}  // namespace game
