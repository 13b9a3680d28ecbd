// The fall of a piece from cell to cell and the landing match check. Each step
// runs as one routine on the piece; the speed carries from step to step and
// the position is moved directly every frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/CombineManager.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/Item.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

// Seconds until a match check that met moving neighbours is tried again.
constexpr float kCombineRetry = 0.3f;
constexpr float kWinLandingDelay = 0.5f;

glm::vec3 CellPos(const Square* sq) {
    return sq->transform()->position();
}

}  // namespace

// Returns true when a fall was requested or is already waiting on the cell. The waiting flag is
// tested first, so a second call during the delay schedules nothing more. With a zero delay the
// step starts at once, and otherwise the cell is flagged and the step follows later.
bool Item::CheckFallingDown(float delayTime) {
    if (!square) return false;
    if (square->waitForDelayFall) return true;
    if (!gameObject()->activeInHierarchy() || !CanJoinMatch() || triggered || turning) return false;
    Square* next = GetNextEmptySquare();
    if (!next) {
        StopFallingCall();
        return false;
    }
    fallSpeed = PieceHost::Current().Tuning().minSpeed;
    if (delayTime == 0.0f) {
        FallToSquare(next);
        return true;
    }
    // The flag lives on the cell, so the delayed call clears it even when the
    // piece went away meanwhile.
    square->waitForDelayFall = true;
    // The board can change during the delay, so the call gives up if the piece has left this cell,
    // and looks for the target again instead of keeping the one found above.
    engine::Ref<Item> self(this);
    engine::Ref<Square> cell(square);
    PieceHost::Current().DelayCall(delayTime, [self, cell] {
        if (Square* sq = cell.Get()) sq->waitForDelayFall = false;
        Item* s = self.Get();
        if (!s || !s->gameObject()->activeInHierarchy() || s->square != cell.Get()) return;
        Square* again = s->GetNextEmptySquare();
        if (!again) {
            s->StopFallingCall();
            return;
        }
        s->fallSpeed = PieceHost::Current().Tuning().minSpeed;
        s->FallToSquare(again);
    });
    return true;
}

// Tries straight down first (through a portal if there is one), then lower left, then lower right.
// Rows grow downward, so a piece at column 3, row 4 with no portal tries (3,5), (2,5) and (4,5).
// The sides are taken from the plain neighbour below, not from the portal's exit.
Square* Item::GetNextEmptySquare() {
    // A piece its cell holds (under jeans, a cup holder) goes nowhere; its
    // neighbours' matches must not wait for it.
    if (destroying || !square || !square->CanGoOut()) return nullptr;
    Square* below = square->GetBottomSquareWithPortal();
    if (!below) return nullptr;
    if (below->IsEmpty()) return below;
    Square* plain = square->GetNeighborBottom();
    if (!plain) return nullptr;
    if (Square* left = CheckSideSquare(plain->GetNeighborLeft())) return left;
    return CheckSideSquare(plain->GetNeighborRight());
}

Square* Item::CheckSideSquare(Square* sideSq) {
    return sideSq && sideSq->IsEmpty() && sideSq->IsNeedSideFall() ? sideSq : nullptr;
}

// Books the target cell before the piece moves, so other pieces already see it as taken.
// cellOffsetY gains the height to cover and is added to, not set, because a continued fall brings
// its overshoot along. Callers inside the routine must clear isDoingFall first, or the call is
// ignored.
void Item::FallToSquare(Square* nextSquare) {
    if (isDoingFall || !gameObject()->activeInHierarchy()) return;
    if (!nextSquare) {
        SetFalling(false);
        isDoingFall = false;
        StopFallingCall();
        return;
    }
    SetFalling(true);
    if (square && nextSquare != square) {
        Square* old = square;
        curFallDire = glm::ivec2(nextSquare->col - old->col, nextSquare->row - old->row);
        if (old->isPortalEnterance && nextSquare->isPortalExit) {
            curFallDire = glm::ivec2(0, 1);
            justCreatedItem = true;
            SetSortingLayer("Item mask");
            SetSortingOrder(5 - 10 * nextSquare->row);
            // Keeps the piece's displacement from the old cell and starts it one unit above the
            // exit. A piece 0.1 below the entrance appears 0.9 above the exit, which agrees with
            // the 1.0 added to cellOffsetY.
            const glm::vec3 offset = CellPos(old) - transform()->position();
            transform()->SetPosition(CellPos(nextSquare) - offset + glm::vec3(0.0f, 1.0f, 0.0f));
            cellOffsetY += 1.0f;
        } else {
            if (curFallDire.x != 0) {
                SetSortingOrder(5);
            } else {
                const auto& renderers = SprRenderer();
                for (std::size_t i = 0; i < originOrders.size() && i < renderers.size(); ++i)
                    if (renderers[i]) renderers[i]->sortingOrder = originOrders[i];
            }
            cellOffsetY += CellPos(old).y - CellPos(nextSquare).y;
        }
        // The old cell may already hold another piece, which must not be cleared.
        if (old->Item() == this) old->SetItem(nullptr);
        square = nextSquare;
        nextSquare->SetItem(this);
        old->CheckItemIsNull(curFallDire.x != 0);
    } else {
        // A piece falling into the cell it already belongs to: no cell changes hands, and the
        // distance is the piece's present height above the cell.
        square = nextSquare;
        curFallDire = glm::ivec2(0, 1);
        cellOffsetY += transform()->position().y - CellPos(nextSquare).y;
    }
    isDoingFall = true;
    StartCoroutine(IFallToSquare(nextSquare));
}

// Moves the piece by one cell, then either hands over to the next step through FallToSquare or
// lands and checks for matches. The direction is fixed at the start from the piece's real
// position, not from the old cell.
engine::Routine Item::IFallToSquare(Square* nextSquare) {
    isDoingFall = true;
    // A copy: the routine outlives the call, and may outlive the controller.
    const PieceTuning t = PieceHost::Current().Tuning();
    {
        const glm::vec3 d = CellPos(nextSquare) - transform()->position();
        const float len = glm::length(d);
        fallDire = len > 0.0f ? d / len : glm::vec3(0.0f, -1.0f, 0.0f);
    }
    glm::vec3 step(0.0f);
    // The step moves in the frame it starts, then once a frame.
    for (;;) {
        const float dt = engine::Time::deltaTime();
        // With a speed of 1, addSpeed 10 and a frame of 0.02 s, the speed becomes 1.2 and a
        // straight step is 0.024 units.
        fallSpeed = std::min(fallSpeed + t.addSpeed * dt, t.maxSpeed);
        step = fallDire * fallSpeed * dt;
        // Only the height counts, also on a diagonal. The step that reaches zero is not applied
        // here; it stays in step for the code after the loop to use or drop.
        cellOffsetY -= std::fabs(step.y);
        if (cellOffsetY <= 0.0f) break;
        transform()->SetPosition(transform()->position() + step);
        co_await engine::NextFrame{};
    }
    if (justCreatedItem) SetJustCreatedItem(false);
    if (turning) {
        transform()->SetPosition(CellPos(square));
        cellOffsetY = 0.0f;
        while (turning) co_await engine::NextFrame{};
    }
    if (Square* next = GetNextEmptySquare()) {
        if (next->col == square->col && IsCatchDownItem()) {
            transform()->SetPosition(CellPos(square));
            cellOffsetY = 0.0f;
            // Waiting a frame lets the piece ahead gain distance. The target is then looked up
            // again, and null merely ends the falling.
            co_await engine::NextFrame{};
            isDoingFall = false;
            FallToSquare(GetNextEmptySquare());
            co_return;
        }
        if (glm::ivec2(next->col - square->col, next->row - square->row) == curFallDire) {
            // Keeps the overshoot so that a straight fall does not stutter at each cell. With 0.05
            // left and a step of 0.15, cellOffsetY is -0.1 and the piece goes 0.1 past the cell; a
            // next cell one unit lower then leaves 0.9.
            transform()->SetPosition(transform()->position() + step);
        } else {
            transform()->SetPosition(CellPos(square));
            cellOffsetY = 0.0f;
        }
        isDoingFall = false;
        FallToSquare(next);
        co_return;
    }
    // Landing.
    transform()->SetPosition(CellPos(square));
    cellOffsetY = 0.0f;
    fallSpeed = t.minSpeed;
    if (anim) anim->SetBool("falling", false);
    PlayStopAnim();
    ResetOrder();
    if (square->isCollectionPort && elementIntId == IdOf(ElementID::Lipstick)) {
        StopFallingCall();
        co_return;
    }
    // The piece still counts as falling during this wait, so stopingFall tells IsCatchDownItem
    // above it that it has in fact landed.
    stopingFall = true;
    co_await engine::WaitForSeconds{t.waitAfterFall};
    SetFalling(false);
    stopingFall = false;
    isDoingFall = false;
    if (turning) co_return;
    if (!GetNextEmptySquare()) {
        CheckCombines();
        StopFallingCall();
        co_return;
    }
    // The cell below opened during the wait. This check is scheduled apart from the routine, so it
    // still comes if the routine returns early because the piece is turning.
    ScheduleCheckCombines(kCombineRetry);
    co_await engine::WaitForSeconds{t.fallDelay};
    if (turning) co_return;
    if (Square* next = GetNextEmptySquare()) {
        FallToSquare(next);
    } else {
        CheckCombines();
        StopFallingCall();
    }
}

// True when a slower piece is falling in the cell below, or one further down if that is empty. It
// also adjusts fallSpeed, so it is more than a query.
bool Item::IsCatchDownItem() {
    if (!square) return false;
    Square* below = square->GetNeighborBottom();
    if (!below) return false;
    if (!below->Item()) {
        below = below->GetNeighborBottom();
        if (!below) return false;
    }
    BoardItem* other = below->Item();
    if (!other) return false;
    const auto* otherItem = dynamic_cast<const Item*>(other);
    if ((otherItem && otherItem->stopingFall) || !other->falling || other->fallSpeed >= fallSpeed) return false;
    const PieceTuning& t = PieceHost::Current().Tuning();
    const float gap = transform()->position().y - other->transform()->position().y;
    if (gap < t.squareWidth) {
        fallSpeed = t.minSpeed;
    } else if (gap < 1.5f * t.squareWidth && other->fallSpeed > t.minSpeed) {
        // Matches the piece ahead minus one fallDelay of acceleration: at speed 5, with addSpeed
        // 10 and fallDelay 0.05, this gives 4.5. With a larger gap the speed stays as it is.
        fallSpeed = other->fallSpeed - t.addSpeed * t.fallDelay;
    }
    return true;
}

// Does nothing except for a special piece once the level is won, which is set off after a short
// delay. State and cell are tested again then, as both may have changed.
void Item::StopFallingCall() {
    if (!isBomb || PieceHost::Current().GameStatus() != GameState::Win) return;
    engine::Ref<Item> self(this);
    PieceHost::Current().DelayCall(kWinLandingDelay, [self] {
        Item* s = self.Get();
        if (s && s->isBomb && PieceHost::Current().GameStatus() == GameState::Win && s->square)
            s->square->DestroyItem(-1, false);
    });
}

void Item::ScheduleCheckCombines(float delay) {
    engine::Ref<Item> self(this);
    PieceHost::Current().DelayCall(delay, [self] {
        Item* s = self.Get();
        if (s && s->gameObject()->activeInHierarchy()) s->CheckCombines();
    });
}

// Destroys all groups found around the cell or none: if a neighbour of the piece or of any group
// may still join, the whole check is put off. With no group, the search for a possible move runs
// instead.
void Item::CheckCombines() {
    if (!square || destroying) return;
    if (!CanElemJoinMatch()) {
        PieceHost::Current().CheckPossibleCombines(true);
        return;
    }
    for (Square* n : square->GetAllNeghborsCross()) {
        if (NeedStopCombine(n, true)) {
            ScheduleCheckCombines(kCombineRetry);
            return;
        }
    }
    const std::vector<Combine> groups = CombineManager::Ins().GetMatchCombines(square);
    if (groups.empty()) {
        PieceHost::Current().CheckPossibleCombines(true);
        return;
    }
    for (const Combine& g : groups) {
        if (!g.items) continue;
        for (BoardItem* piece : *g.items) {
            if (!piece || !piece->square) continue;
            for (Square* n : piece->square->GetAllNeghborsCross()) {
                if (!NeedStopCombine(n, true)) continue;
                // Unlocks the pieces of every group, not just the one with the moving neighbour,
                // since none is destroyed in this pass.
                for (const Combine& u : groups)
                    if (u.items)
                        for (BoardItem* p : *u.items)
                            if (p) p->locked = false;
                ScheduleCheckCombines(kCombineRetry);
                return;
            }
        }
    }
    for (const Combine& g : groups) PieceHost::Current().DestroyCombine(g, false);
}

// True when the neighbour is worth waiting for: same colour and falling or able to fall, or
// turning into this piece's element. With checkMore an empty cell is judged by the piece above it,
// which may drop in.
bool Item::NeedStopCombine(Square* arSqaure, bool checkMore) {
    if (!arSqaure) return false;
    if (!arSqaure->Item() && checkMore) arSqaure = arSqaure->GetNeighborTop();
    if (!arSqaure || !arSqaure->Item()) return false;
    BoardItem* other = arSqaure->Item();
    if (other->Color() == BoardItem::Color()) {
        auto* otherItem = dynamic_cast<Item*>(other);
        return other->falling || (otherItem && otherItem->GetNextEmptySquare());
    }
    return other->turning && other->NextType == elementId;
}

}  // namespace game
