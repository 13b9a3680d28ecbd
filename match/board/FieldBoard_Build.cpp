// Building a level's board: cells from the pool, obstacles, the first fill
// (planned on integers, no ready match, at least one move) and the fall
// sequences.
#include <algorithm>
#include <string>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/CameraManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/LevelData.h"
#include "match/level/SeededRandom.h"

namespace game {

namespace {

constexpr int kMaxFillAttempts = 10;
// Planning steps allowed per cell before a level counts as unfillable; a
// sound level needs a handful.
constexpr long kPlanStepsPerCell = 1000;

constexpr int kGiftBox = IdOf(ElementID::GiftBox);
constexpr int kCotton = IdOf(ElementID::Cotton);
constexpr int kRug = IdOf(ElementID::Rug);
constexpr int kNail = IdOf(ElementID::Nail);
constexpr int kFishTank = IdOf(ElementID::FishTank);

// Shared by the build steps below. Each draw moves the sequence on, so the order of the draws is
// part of what a seed produces.
SeededRandom& LevelRandom() {
    return BoardHost::Current().LevelRandom();
}

}  // namespace

// The order of the passes matters. Creating the cells also collects the spawner colours, which the
// first fill may draw from; the fill walks the finished grid; and the fall sequences are built
// last, from the nextSquare links.
bool FieldBoard::CreateField() {
    level_ = BoardHost::Current().CurrentLevel();
    if (!level_) {
        LogCtrl::EngineError("FieldBoard: no level to build");
        return false;
    }
    existRugTarget = false;
    initComplete = false;
    itemsCount.clear();
    nonEmtpySquares.clear();
    ResetGrid(level_->boardSize.col, level_->boardSize.row);
    appearItems.clear();
    // The minimum starts high and the maximum low, so the first real cell replaces the minimum.
    // Holes are skipped before the updates and therefore do not widen the bounds.
    trueMinCol = 100;
    trueMaxCol = 0;
    trueMinRow = 100;
    trueMaxRow = 0;
    firstCol = 13;
    for (int row = 0; row < maxRow; ++row) {
        bool firstInRow = true;
        for (int col = 0; col < maxCol; ++col) {
            Square* sq = CreateSquare(col, row);
            if (!sq) return false;
            if (sq->isSqNone) continue;
            trueMinCol = std::min(trueMinCol, col);
            trueMinRow = std::min(trueMinRow, row);
            trueMaxCol = std::max(trueMaxCol, col);
            trueMaxRow = std::max(trueMaxRow, row);
            if (firstInRow) {
                firstCol = std::min(firstCol, col);
                firstInRow = false;
            }
        }
    }
    // Tops the colours up to four when the spawner rules name fewer. If the range starts at 1001
    // and only 1003 was met, 1001, 1002 and 1004 are added.
    for (int id = IdOf(ElementID::NormalStart); appearItems.size() < 4 && id <= IdOf(ElementID::NormalEnd); ++id)
        if (std::find(appearItems.begin(), appearItems.end(), id) == appearItems.end()) appearItems.push_back(id);
    for (Square* sq : squaresArray) {
        if (!sq || sq->isSqNone) continue;
        nonEmtpySquares.push_back(sq);
        sq->SetOutline();
    }
    if (!GenerateNewItems()) return false;
    for (Square* sq : squaresArray) {
        if (!sq) continue;
        // Resolved only after GenerateNewItems, because InitData cleared the portal fields that
        // this lookup reads. SetOrderInSequence then follows these links.
        sq->nextSquare = sq->GetBottomSquareWithPortal();
        sq->SetMask();
    }
    SetOrderInSequence();
    // Needs a second pass after SetOrderInSequence, since it filters each cell's sequence by the
    // orders assigned there.
    for (Square* sq : squaresArray)
        if (sq) sq->sequenceBeforeThisSquare = sq->GetSeqBeforeFromThis();
    CameraManager::Ins()->SetCameraSize(*this, 0.13f, 0.12f);
    initComplete = true;
    return true;
}

Square* FieldBoard::CreateSquare(int col, int row) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler->GetPooledObject(PoolObjName::Square);
    Square* sq = go ? go->GetComponent<Square>() : nullptr;
    if (!sq) {
        LogCtrl::EngineError(std::string("FieldBoard: the pool ") + PoolObjName::Square + " gives no cell");
        return nullptr;
    }
    go->transform()->SetParent(transform(), false);
    // Rows count downwards while y grows upwards, so the row is subtracted: row 2 lies two units
    // below firstSquarePosition.
    go->transform()->SetLocalPosition(
        {firstSquarePosition.x + static_cast<float>(col), firstSquarePosition.y - static_cast<float>(row), 0.0f});
    // Has to come before the next two calls: it resets the direction, the spawner role and the
    // rules, which would wipe what they set.
    sq->InitData();
    RegisterSquare(sq, col, row);
    if (level_) ConfigureSquare(sq, *level_);
    return sq;
}

void FieldBoard::ConfigureSquare(Square* sq, LevelData& level) {
    // The level's tables are keyed by this 1-based cell index, not by the array slot.
    const int index = sq->index;
    if (const std::vector<int>* ruleIds = level.dropGridWeight.Find(index)) {
        sq->isEnterPoint = true;
        // The seed comes from the shared level generator, so configuring the cells in another
        // order would give the spawners other seeds.
        sq->SetRandomSeed(LevelRandom().Next(0, 9999));
        sq->dropRule.clear();
        for (int id : *ruleIds) {
            RuleData* rule = level.dropRules.Find(id);
            // Rule ids that the level does not define are passed over; the cell keeps its other
            // rules.
            if (!rule) continue;
            sq->dropRule.push_back(rule);
            for (const auto& [elemId, weight] : rule->rates)
                if (IsColourId(elemId) &&
                    std::find(appearItems.begin(), appearItems.end(), elemId) == appearItems.end())
                    appearItems.push_back(elemId);
        }
    }
    if (const std::vector<int>* ruleIds = level.initGridWeight.Find(index)) {
        sq->initRule.clear();
        for (int id : *ruleIds)
            if (RuleData* rule = level.initRules.Find(id)) sq->initRule.push_back(rule);
    }
    // A hole stays registered in the grid, so the slots of its neighbours do not shift. It is just
    // not drawn, and the isSqNone mark makes the later passes leave it out.
    if (std::find(level.emptyPos.begin(), level.emptyPos.end(), index) != level.emptyPos.end()) {
        if (sq->gameObject())
            for (engine::SpriteRenderer* r : sq->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
                r->enabled = false;
        sq->isSqNone = true;
    }
}

bool FieldBoard::GenerateNewItems() {
    // Obstacles are placed once, before the retry loop. PutBackItems returns only pieces, so a
    // rejected fill leaves the obstacles standing.
    trueGiftCount = 0;
    for (auto& [cellIndex, list] : level_->obsInfos) {
        Square* sq = GetSquare(cellIndex);
        if (!sq) {
            LogCtrl::EngineError("FieldBoard: level " + std::to_string(level_->id) + ": obstacle cell " +
                                 std::to_string(cellIndex) + " is not on the board");
            continue;
        }
        for (const ObstacleInfo& obs : list) sq->GenObstacle(obs);
    }
    std::vector<Square*> unmade;
    for (int attempt = 0;;) {
        if (!FillSimulation(*level_)) return false;
        // Cleared for each attempt, so that only the cells of the fill that is kept are refilled
        // at the end.
        unmade.clear();
        for (std::size_t i = 0; i < boardSimulation.size() && i < squaresArray.size(); ++i) {
            Square* sq = squaresArray[i];
            // A plan value of −1 (a hole) or 0 (nothing planned) makes no piece.
            if (boardSimulation[i] > 0 && sq && !sq->isSqNone && !sq->GenItem(boardSimulation[i], false, false))
                unmade.push_back(sq);
        }
        if (BoardHost::Current().HasPossibleMove()) break;
        // The counter rises after each fill without a possible move. Ten of them are put back; the
        // eleventh is kept as it is, so the loop always ends.
        if (++attempt > kMaxFillAttempts) {
            LogCtrl::Log("resimulation too many times");
            break;
        }
        LogCtrl::Log("put back wrong simulation");
        PutBackItems();
    }
    // Runs after the retry loop, because it reads counts that include the pieces of the kept fill.
    SpecialObstacleHandle();
    // A cell whose piece the board cannot make (a kind without a template or
    // class) is refilled as an emptied cell would be, so it never stays empty.
    for (Square* sq : unmade) sq->CheckItemIsNull(false);
    return true;
}

void FieldBoard::PutBackItems() {
    ObjectPooler* pooler = ObjectPooler::Ins();
    for (Square* sq : squaresArray) {
        BoardItem* item = sq ? sq->Item() : nullptr;
        if (!item) continue;
        // GenItem added this piece to the count, so it is taken off again; otherwise each rejected
        // fill would inflate the totals.
        AddCount(item->elementIntId, -1);
        // Emptying the cell through SetItem starts its empty timer, which the piece of the next
        // fill cancels.
        sq->SetItem(nullptr);
        item->square = nullptr;
        pooler->PutBack(item->gameObject());
    }
}

// Plans the cells in array order. When a cell completes a ready match, the index steps back so
// that it or an earlier cell is drawn again. Cells with neither a fixed piece nor a starting rule
// stay 0.
bool FieldBoard::FillSimulation(LevelData& level) {
    level_ = &level;
    const int cols = level.boardSize.col;
    const int cells = level.boardSize.row * cols;
    boardSimulation.assign(static_cast<std::size_t>(std::max(cells, 0)), 0);
    // A board of 9 × 9 gets 81,000 steps. Every visit to a cell uses one, repeats included, so
    // stepping back cannot go on for ever.
    const long maxSteps = kPlanStepsPerCell * std::max(cells, 1);
    long steps = 0;
    for (int i = 0; i < cells; ++i) {
        if (++steps > maxSteps) {
            LogCtrl::EngineError("FieldBoard: level " + std::to_string(level.id) +
                                 ": no first fill without a ready match was found; check its fixed pieces "
                                 "and starting rules");
            return false;
        }
        const auto at = static_cast<std::size_t>(i);
        Square* sq = at < squaresArray.size() ? squaresArray[at] : nullptr;
        if (sq && sq->isSqNone) {
            boardSimulation[at] = -1;
        } else if (IsInitedSquare(i)) {
            boardSimulation[at] = level.initElements[at];
            // The loop's ++i still follows: at slot 10 a result of 0 goes on to 11, 1 visits 10
            // again and 3 returns to slot 8. A fixed piece does not change on a new visit, so it
            // is the larger steps that resolve its match.
            i -= GetResetIndex(i, cols, true);
        } else if (sq && level.initGridWeight.Contains(i + 1)) {
            boardSimulation[at] = sq->GetRandomGenId(sq->initRule, true);
            const int r = GetResetIndex(i, cols, false);
            if (r > 0) {
                // The rejected draw is removed from the plan before the index moves back; the slot
                // is drawn again when the loop returns to it.
                boardSimulation[at] = 0;
                i -= r;
            }
        }
        // Stepping back never goes before the first cell.
        i = std::max(i, -1);
    }
    return true;
}

// Gives 0 when the cell completes no ready match, otherwise the amount FillSimulation takes off
// its index. Looking left and up is enough, because the cells after this one are not settled yet.
// Values above NormalEnd are not compared.
int FieldBoard::GetResetIndex(int index, int cols, bool isInit) {
    const int a = boardSimulation[static_cast<std::size_t>(index)];
    if (a > IdOf(ElementID::NormalEnd) || cols <= 0) return 0;
    const int col = index % cols;
    const int row = index / cols;
    auto value = [&](int i) { return boardSimulation[static_cast<std::size_t>(i)]; };
    SeededRandom& rnd = LevelRandom();
    if (col >= 2 && value(index - 1) == a && value(index - 2) == a) {
        // When the level itself fixes all three pieces, drawing again cannot change them, so the
        // match is accepted.
        if (isInit && IsInitedSquare(index - 1) && IsInitedSquare(index - 2)) return 0;
        // With the caller's ++i, 1 redraws this cell, 2 its left neighbour and 3 the cell two to
        // the left.
        return rnd.Next(1, 4);
    }
    if (row >= 2 && value(index - cols) == a && value(index - 2 * cols) == a) {
        if (isInit && IsInitedSquare(index - cols) && IsInitedSquare(index - 2 * cols)) return 0;
        // With 9 columns this is 1, 10 or 19, which leads back to this cell, the one above it or
        // the one two above.
        return cols * rnd.Next(0, 3) + 1;
    }
    // A 2 × 2 block of one colour counts as ready too. One draw in three goes back to its upper
    // left cell, cols + 2 before the ++i; the others redraw this cell.
    if (col >= 1 && row >= 1 && value(index - 1) == a && value(index - cols) == a && value(index - cols - 1) == a)
        return rnd.Next(0, 3) <= 0 ? cols + 2 : 1;
    return 0;
}

bool FieldBoard::IsInitedSquare(int id) const {
    // The id is the 0-based array slot, not the cell index. A 0 in initElements means that the
    // level fixes nothing there.
    if (!level_ || id < 0 || id >= static_cast<int>(level_->initElements.size())) return false;
    return level_->initElements[static_cast<std::size_t>(id)] != 0;
}

// Settles the parts of the level's targets that depend on what was really placed: which unsure
// gift boxes are true, how obstacles join, and how much cotton and rug there is to collect.
void FieldBoard::SpecialObstacleHandle() {
    IntMap<int>& targets = level_->target;
    BoardHost& host = BoardHost::Current();
    if (const int* boxes = targets.Find(kGiftBox)) {
        int trueGifts = 0;
        std::vector<BoardObstacle*> unsure;
        for (Square* sq : nonEmtpySquares)
            for (BoardObstacle* o : sq->obstacles)
                if (o->elementIntId == kGiftBox) {
                    if (o->obsInfo.status == 0) ++trueGifts;
                    if (o->obsInfo.status == 2) unsure.push_back(o);
                }
        if (*boxes - trueGifts > static_cast<int>(unsure.size()))
            LogCtrl::Log("FieldBoard: level " + std::to_string(level_->id) + " asks for " + std::to_string(*boxes) +
                         " gift boxes but has " + std::to_string(trueGifts) + " true and " +
                         std::to_string(unsure.size()) + " unsure ones; all of them become true gifts");
        // Picks without repeats: a target of 5 with 3 true and 4 unsure boxes turns two of the
        // four. InitData runs again so that the box takes up its new status, and the erase keeps
        // it from being picked twice.
        for (int left = *boxes - trueGifts; left > 0 && !unsure.empty(); --left) {
            const int pick = LevelRandom().Next(0, static_cast<int>(unsure.size()));
            BoardObstacle* box = unsure[static_cast<std::size_t>(pick)];
            box->obsInfo.status = 0;
            box->InitData();
            unsure.erase(unsure.begin() + pick);
        }
    }
    unsureBoxes.clear();
    // The join walks the obstacles placed while building; a walk over a copy,
    // since a join may register more.
    const auto joining = std::move(allConnectObs);
    // A moved-from map is valid but not guaranteed to be empty, so it is cleared before the joins
    // can add to it.
    allConnectObs.clear();
    for (const auto& [elemId, list] : joining)
        for (BoardObstacle* o : list) o->InitAroundCarpet();
    if (int* cotton = targets.Find(kCotton)) {
        *cotton = GetCount(kCotton);
        MessageCenter::Dispatch("RefreshTarget", kCotton);
    }
    if (int* rug = targets.Find(kRug)) {
        existRugTarget = true;
        // The rug target is the number of real cells that have no rug yet and hold no obstacle
        // marked cantDestroy.
        int cells = 0;
        for (Square* sq : nonEmtpySquares)
            if (!sq->rug && sq->CanClear()) ++cells;
        *rug = cells;
        MessageCenter::Dispatch("RefreshTarget", kRug);
    }
    // These seeds are drawn only for levels with the matching target. Moving the draws would shift
    // the later results of the level generator.
    if (targets.Contains(kNail)) host.SetNailRandom(LevelRandom().Next(0, 9999));
    if (targets.Contains(kFishTank)) host.SetFishRandom(LevelRandom().Next(0, 9999));
    if (const int* incubate = targets.Find(IdOf(ElementID::Normal_6)))
        host.SetIncubateLeftCount(*incubate - GetCount(IdOf(ElementID::Normal_6)));
}

std::vector<Square*> FieldBoard::GetSquareSequenceStep(std::vector<Square*> sequence) {
    // A portal loop would never end: a cell already in the list ends it.
    for (Square* next = sequence.back()->nextSquare; next && !next->isSqNone; next = next->nextSquare) {
        if (std::find(sequence.begin(), sequence.end(), next) != sequence.end()) break;
        sequence.push_back(next);
    }
    std::reverse(sequence.begin(), sequence.end());
    return sequence;
}

std::vector<std::vector<Square*>> FieldBoard::ListofSequences(const std::vector<Square*>& enterSquares) {
    std::vector<std::vector<Square*>> lists;
    for (Square* start : enterSquares) lists.push_back(GetSquareSequenceStep({start}));
    return lists;
}

// Spawner sequences come first; cells that none of them reaches are covered by sequences starting
// at the top of their own run.
std::vector<std::vector<Square*>> FieldBoard::GetSquareSequence() {
    std::vector<Square*> spawners;
    for (Square* sq : nonEmtpySquares)
        if (sq->isEnterPoint) spawners.push_back(sq);
    std::vector<std::vector<Square*>> lists = ListofSequences(spawners);
    std::vector<Square*> starts;
    for (Square* sq : nonEmtpySquares) {
        const bool reached = std::any_of(lists.begin(), lists.end(), [sq](const std::vector<Square*>& l) {
            return std::find(l.begin(), l.end(), sq) != l.end();
        });
        if (reached) continue;
        Square* top = sq;
        // The climb is limited to the number of cells, so flow directions that form a loop cannot
        // hold it for ever.
        for (int guard = 0; guard < maxRow * maxCol; ++guard) {
            Square* up = top->GetPreviousSquare();
            if (!up || up->isSqNone) break;
            top = up;
        }
        // Several cells of one run may add the same top. The repeated lists are identical, so the
        // orders assigned from them do not change.
        starts.push_back(top);
    }
    for (auto& l : ListofSequences(starts)) lists.push_back(std::move(l));
    return lists;
}

void FieldBoard::SetOrderInSequence() {
    sequences_ = GetSquareSequence();
    for (const std::vector<Square*>& list : sequences_) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Order 0 is the end of the flow: in a plain column of 9 the spawner at the top gets
            // 8. A cell found in several lists keeps the values of the last one.
            list[i]->orderInSequence = static_cast<int>(i);
            list[i]->sequence = list;
        }
    }
}

BoardItem* FieldBoard::GetRandomItemForChange() {
    freeItems.clear();
    for (Square* sq : nonEmtpySquares) {
        BoardItem* item = sq->Item();
        if (item && item->isNormalItem && item->CanElemJoinMatch()) freeItems.push_back(item);
    }
    // Returning here avoids a draw from an empty range and leaves the generator's sequence
    // untouched.
    if (freeItems.empty()) return nullptr;
    return freeItems[static_cast<std::size_t>(LevelRandom().Next(0, static_cast<int>(freeItems.size())))];
}

}  // namespace game
