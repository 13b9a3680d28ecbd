// Refilling a cell that became empty: a spawner draws and drops a new piece
// in; any other cell pulls in the piece that should fall into it (straight
// down its column, through portals, or from the side). The pieces' own
// falling belongs to their kinds.
#include <algorithm>
#include <cmath>

#include "core/timers/vp_Timer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"

namespace game {

namespace {

// Used by two separate loops, so one spawn makes at most 1 + 9 + 9 = 19 draws.
constexpr int kSpawnRedraws = 9;

// Looked up through the current host on each call, so no tuning reference is kept across a timer
// or a wait.
const BoardTuning& Tuning() {
    return BoardHost::Current().Tuning();
}

// A null square and one flagged isSqNone both count as no cell.
bool Real(const Square* s) {
    return s && !s->isSqNone;
}

// The last test is also the action: CheckFallingDown asks the piece to fall, so it must come after
// the other checks, and a caller stops at the first true.
bool CanFallFrom(Square* s) {
    return Real(s) && s->CanGoOut() && s->Item() && s->Item()->CheckFallingDown(0.0f);
}

}  // namespace

// Leaves occupied or inactive cells alone. A spawner fills itself through a coroutine; any other
// cell waits and then looks for a piece to pull in.
void Square::CheckItemIsNull(bool isSide) {
    if (!IsEmpty() || !gameObject() || !gameObject()->activeInHierarchy()) return;
    if (isEnterPoint) {
        StartCoroutine(CheckNullItem());
        return;
    }
    // A side request waits one frame longer: with a fallDelay of 0.1 and a frame of 0.02 it fires
    // after 0.12 seconds.
    const float delay = Tuning().fallDelay + (isSide ? engine::Time::deltaTime() : 0.0f);
    // The square may be gone, or filled by another piece, when the timer fires, so the callback
    // resolves the reference and tests the cell again.
    engine::Ref<Square> self(this);
    vp_Timer::In(delay, vp_Timer::Callback(
                            [self] {
                                Square* sq = self.Get();
                                if (sq && !sq->Item()) sq->DispachFall();
                            },
                            "DispachFall"));
}

// Both "above" checks return false at once for a spawner, so an empty one generates on the first
// pass. The loop keeps polling each frame only while the cell is empty and is not a spawner.
engine::Routine Square::CheckNullItem() {
    while (!item_) {
        if (isEnterPoint && !IsHaveSolidAbove() && !IsHaveItemsAbove() && !item_) {
            GenItem();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// Redraws up to nine times while WillCauseOver rejects the id, then uses the last draw even if it
// would still be rejected. Every path returns null, success included.
BoardItem* Square::GenItem() {
    int id = GetRandomGenId(dropRule, false);
    for (int i = 0; i < kSpawnRedraws && WillCauseOver(id); ++i) id = GetRandomGenId(dropRule, false);
    if (GenItem(id, true, false)) return nullptr;
    // A kind the board cannot make (no template or no piece class) is left
    // out of this drop: the spawner draws again, so the cell never stays empty.
    for (int i = 0; i < kSpawnRedraws; ++i) {
        const int other = GetRandomGenId(dropRule, false);
        // The kind that just failed is not tried again, but drawing it still uses up one of the
        // nine attempts.
        if (other != id && GenItem(other, true, false)) return nullptr;
    }
    return nullptr;
}

// True when no colour would reach three pieces after adding elemId. With colour counts 2, 1, 0, 0,
// 0, 0, drawing 1001 makes three and is accepted, while 1002 makes only two and is redrawn.
// Without a field the first draw stands.
bool Square::WillCauseOver(int elemId) const {
    if (!field) return false;
    for (int c = IdOf(ElementID::NormalStart); c <= IdOf(ElementID::NormalEnd); ++c)
        if (field->GetCount(c) + (c == elemId ? 1 : 0) > 2) return false;
    return true;
}

// Starts the piece one cell width above the spawner. If a piece is still falling just below, the
// new one takes a matching speed and may start higher, to follow it without overlap.
void Square::SetFallingItemPosAndSpeed(BoardItem* fallItem) {
    const BoardTuning& tuning = Tuning();
    const glm::vec3 cellPos = transform()->position();
    fallItem->transform()->SetPosition({cellPos.x, cellPos.y + tuning.squareWidth, cellPos.z});
    if (BoardItem* below = GetDownItem(this)) {
        // The speed the lower piece had one delay plus one frame earlier, since the new piece
        // trails it by that time.
        fallItem->fallSpeed = below->fallSpeed - tuning.addSpeed * (tuning.fallDelay + engine::Time::deltaTime());
        const glm::vec3 belowPos = below->transform()->position();
        const float targetY = belowPos.y + 1.0f + GetOffsetY(fallItem->fallSpeed);
        const glm::vec3 current = fallItem->transform()->position();
        // With the cell at y 0 and a width of 1 the start is 1; a lower piece at -0.1 and an
        // offset of 0.25 give 1.15, so the piece is raised and falls at once. A lower target takes
        // the delayed path below.
        if (targetY >= current.y) {
            fallItem->transform()->SetPosition({current.x, targetY, current.z});
            fallItem->FallToSquare(this);
            fallItem->SetJustCreatedItem(true);
            return;
        }
    }
    // Captured now because the lower piece may have landed by the time the timer fires; it decides
    // which readiness test applies.
    const bool trainBelow = GetDownItem(this) != nullptr;
    // Marked before the wait because GetDownItem reports only falling pieces, and the cell above
    // relies on it.
    if (item_) item_->SetFalling(true);
    engine::Ref<Square> self(this);
    vp_Timer::In(tuning.fallDelay, vp_Timer::Callback(
                                       [self, trainBelow] {
                                           Square* sq = self.Get();
                                           BoardItem* item = sq ? sq->Item() : nullptr;
                                           if (!item) return;
                                           const bool ready = trainBelow ? item->enabled()
                                                                         : item->gameObject() &&
                                                                               item->gameObject()->activeInHierarchy();
                                           if (ready) item->FallToSquare(sq);
                                       },
                                       "FallIntoSpawner"));
    fallItem->SetJustCreatedItem(true);
}

// Distance covered while accelerating for one delay plus one frame, from (v² - u²) / 2a, capped at
// maxSpeed * fallDelay. Speed 2, addSpeed 10 and a time of 0.1 give v = 3 and (9 - 4) / 20 = 0.25.
// addSpeed must not be zero.
float Square::GetOffsetY(float curSpeed) const {
    const BoardTuning& tuning = Tuning();
    const float t = tuning.fallDelay + engine::Time::deltaTime();
    const float a = curSpeed + tuning.addSpeed * t;
    return std::min(tuning.maxSpeed * tuning.fallDelay, (a * a - curSpeed * curSpeed) * 0.5f / tuning.addSpeed);
}

// Null when the cell below is missing, empty or holds a resting piece.
BoardItem* Square::GetDownItem(const Square* sq) {
    const Square* below = sq ? sq->GetNeighborBottom() : nullptr;
    BoardItem* item = below ? below->Item() : nullptr;
    return item && item->falling ? item : nullptr;
}

// Follows direct bottom neighbours only, not portals.
Square* Square::GetDownSquareWithItem() const {
    for (Square* s = GetNeighborBottom(); s; s = s->GetNeighborBottom())
        if (s->Item()) return s;
    return nullptr;
}

// Picks one source for this empty cell. Without a usable cell above it tries the two diagonals,
// left first; otherwise it searches up the column and then its sides, or simply asks the piece
// directly above.
void Square::DispachFall() {
    Square* top = GetTopSquareWithPortal();
    if (!Real(top)) {
        std::vector<Square*> candidates{top};
        if (IsNeedSideFall()) {
            candidates.push_back(field ? field->GetSquare(col - 1, row - 1) : nullptr);
            candidates.push_back(field ? field->GetSquare(col + 1, row - 1) : nullptr);
        }
        for (Square* c : candidates)
            if (CanFallFrom(c)) return;
        return;
    }
    if (IsNeedSideFall()) {
        Square* stop = top;
        // Bounded by the board's size: portal links that loop must not hang the walk.
        const int bound = field ? field->maxCol * field->maxRow : 0;
        // Climbs to the first piece, blocked cell or end of the column. Without a field the bound
        // is 0, so each walk visits one cell.
        for (int steps = 0; Real(stop) && steps <= bound; ++steps) {
            if (!stop->CanGoOut()) break;
            if (stop->Item()) {
                stop->Item()->CheckFallingDown(0.0f);
                return;
            }
            Square* up = stop->GetTopSquareWithPortal();
            if (!Real(up)) break;
            stop = up;
        }
        // Comes back down from the highest cell reached, trying left before right, and ends at the
        // first piece that agrees to fall.
        for (int steps = 0; Real(stop) && steps <= bound; ++steps) {
            for (Square* side : {stop->GetNeighborLeft(), stop->GetNeighborRight()})
                if (CanFallFrom(side)) return;
            stop = stop->GetBottomSquareWithPortal();
        }
        return;
    }
    if (top->Item() && top->CanGoOut()) top->Item()->CheckFallingDown(0.0f);
}

// The first deciding cell in the sequence settles it: a blocked or absent cell means nothing can
// come straight down, while a piece or a spawner means the column will supply one. A blocked cell
// counts as blocked even if it holds a piece, so that test comes first.
bool Square::IsNeedSideFall() const {
    for (const Square* s : sequenceBeforeThisSquare) {
        if (!s->CanGoOut()) return true;
        if (s->Item()) return false;
        if (s->isSqNone) return true;
        if (s->isEnterPoint) return false;
    }
    return true;
}

bool Square::IsHaveSolidAbove() const {
    if (isEnterPoint) return false;
    return std::any_of(sequenceBeforeThisSquare.begin(), sequenceBeforeThisSquare.end(),
                       [this](const Square* s) { return s != this && (!s->CanGoOut() || s->isSqNone); });
}

// Blockers do not end this scan: a piece beyond a blocked cell still counts.
bool Square::IsHaveItemsAbove() const {
    if (isEnterPoint) return false;
    return std::any_of(sequenceBeforeThisSquare.begin(), sequenceBeforeThisSquare.end(),
                       [](const Square* s) { return s->Item() != nullptr; });
}

// Nearest piece that can reach this cell: empty, piece gives the piece, but empty, blocked, piece
// gives null.
BoardItem* Square::GetItemAbove() const {
    if (isEnterPoint) return nullptr;
    const std::vector<Square*> above = GetSeqBeforeFromThis();
    if (above.empty()) {
        const Square* prev = GetPreviousSquare(false);
        return prev ? prev->Item() : nullptr;
    }
    for (const Square* s : above) {
        if (!Real(s) || !s->CanGoOut()) break;
        if (s->Item()) return s->Item();
    }
    return nullptr;
}

// Coroutine form of the delayed check; the cell is tested again because a piece may arrive during
// the wait.
engine::Routine Square::DelayCheckCanFallDown(bool isSide) {
    if (isSide) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{Tuning().fallDelay};
    if (!item_) DispachFall();
}

// The piece is marked falling before the wait and read again after it, since the cell may have
// lost it meanwhile.
engine::Routine Square::IDelayFall() {
    if (item_) item_->SetFalling(true);
    co_await engine::WaitForSeconds{Tuning().fallDelay};
    if (item_) item_->FallToSquare(this);
}

}  // namespace game
