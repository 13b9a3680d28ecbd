// The reshuffle: when no move is left, three plain pieces of one colour go
// where one move lines them up and the other plain pieces are dealt out over
// the remaining cells. Draws come from the engine's shared random source.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/log/LogCtrl.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// The exchange wait (0.85 s) is longer than the move (0.7 s), so the tweens have ended before
// IExchangePos sets the final positions.
constexpr float kRetryDelay = 0.3f;
constexpr float kMoveTime = 0.7f;
constexpr float kExchangeTime = 0.85f;

// In-out-back: overshoots at both ends (the tweening package's InOutBack).
float InOutBack(float t) {
    // The factor is about 2.595. At a quarter of the time the result is about −0.1, so the piece
    // first backs off by a tenth of its way. At half time it is exactly 0.5, where both branches
    // meet.
    constexpr float s = 1.70158f * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

// A tween still running on the piece is killed first, or two tweens would set its position in
// turn.
void MoveTo(BoardItem* item, glm::vec3 end) {
    engine::Transform* tr = item->transform();
    engine::Tween::Kill(tr);
    const glm::vec3 start = tr->position();
    engine::Ref<engine::Transform> target(tr);
    engine::TweenDef def;
    def.target = tr;
    def.duration = kMoveTime;
    // The tween stays linear because the apply function bends the time itself; another ease would
    // apply two curves.
    def.ease = engine::Ease::Linear;
    def.apply = [target, start, end](float t) {
        if (engine::Transform* moving = target.Get()) moving->SetPosition(start + (end - start) * InOutBack(t));
    };
    engine::Tween::Start(std::move(def));
}

bool IsCandidate(const std::vector<Square*>& candidates, const Square* sq) {
    return sq && std::find(candidates.begin(), candidates.end(), sq) != candidates.end();
}

}  // namespace

// With only rainbow pieces left the player can still act, so touch is released and the level goes
// on. Otherwise the level is over. Either way exchanging is cleared, or later checks would be
// ignored.
void AI::EndExchangeWithoutMove() {
    if (onlyExistRainbow) {
        SetBlockTouchByAI(false);
    } else if (LevelManager* lm = LevelManager::Ins()) {
        lm->SetGameStatus(GameState::GameOver);
    }
    exchanging = false;
}

void AI::ExchangePos() {
    exchanging = true;
    // The block set by the check is lifted for the stability test and set again once the board has
    // passed it.
    SetBlockTouchByAI(false);
    LevelManager* lm = LevelManager::Ins();
    if (!lm || !lm->field) {
        exchanging = false;
        return;
    }
    if (!lm->IsBoardStable(true)) {
        // exchanging must be false before the delayed call, since CheckPossibleCombines returns at
        // once while it is set. The new check then runs its own delay and searches the board
        // afresh.
        exchanging = false;
        LogCtrl::Log("stop exchange");
        lm->DelayCall(kRetryDelay, [] {
            LogCtrl::Log("exchange blocked,check delayed");
            AI::Ins()->CheckPossibleCombines(true);
        });
        return;
    }
    SetBlockTouchByAI(true);

    std::vector<BoardItem*> collected;
    std::vector<Square*> cells;
    std::map<int, std::vector<BoardItem*>> byColour;
    std::vector<BoardItem*> triple;
    for (Square* sq : lm->field->nonEmtpySquares) {
        BoardItem* item = sq->Item();
        if (!item || !sq->CanGoOutAndTouch()) continue;
        if (item->isBomb && !onlyExistRainbow) {
            lm->SetBlockTouch(false);
            exchanging = false;
            return;
        }
        if (!item->isNormalItem) continue;
        // Pieces and cells are collected in step, so both lists have the same length; the deal
        // below relies on that.
        collected.push_back(item);
        cells.push_back(sq);
        auto& group = byColour[item->Color()];
        group.push_back(item);
        // The first colour to reach three in board order wins, and the copy keeps just those
        // three. In the order red, blue, red, blue, blue the triple is blue.
        if (triple.empty() && group.size() == 3) triple = group;
    }
    if (triple.empty()) {
        EndExchangeWithoutMove();
        return;
    }
    const auto positions = GetMatchablePos(cells);
    if (!positions) {
        EndExchangeWithoutMove();
        return;
    }

    // Maps a cell's index to its new piece. The three cells come from the collected ones and
    // differ from each other, so each find below succeeds and the free list shrinks by three.
    std::map<int, BoardItem*> plan;
    std::vector<Square*> free = cells;
    for (std::size_t i = 0; i < 3; ++i) {
        Square* at = (*positions)[i];
        plan[at->index] = triple[i];
        free.erase(std::find(free.begin(), free.end(), at));
    }
    for (BoardItem* item : collected) {
        if (std::find(triple.begin(), triple.end(), item) != triple.end()) continue;
        if (free.empty()) break;
        // Each remaining piece draws a random free cell, which may be its old one. With ten
        // pieces, seven are left for seven cells, so none goes without.
        const int pick = engine::Random::Range(0, static_cast<int>(free.size()));
        Square* at = free[static_cast<std::size_t>(pick)];
        plan[at->index] = item;
        free.erase(free.begin() + pick);
    }
    StartCoroutine(IExchangePos(std::move(plan)));
}

// The board links change at once, while the pieces only glide to their cells afterwards. The plan
// covers the same cells the pieces came from, so each old link is overwritten and no piece is left
// on two cells.
engine::Routine AI::IExchangePos(std::map<int, BoardItem*> exchangeTargets) {
    LogCtrl::Log("start exchange");
    LevelManager* lm = LevelManager::Ins();
    for (const auto& [index, item] : exchangeTargets) {
        Square* sq = lm ? lm->GetSquare(index) : nullptr;
        if (!sq || !item) {
            LogCtrl::Log("exchange error");
            continue;
        }
        item->square = sq;
        sq->SetItem(item);
        MoveTo(item, sq->transform()->position());
    }
    co_await engine::WaitForSeconds{kExchangeTime};
    // Cleared before the closing check, which would otherwise return without doing anything.
    exchanging = false;
    LogCtrl::Log("exchange over");
    SetBlockTouchByAI(false);
    lm = LevelManager::Ins();
    // Sets each piece exactly on its cell, including pieces that took no part in the reshuffle.
    if (lm && lm->field)
        for (Square* sq : lm->field->nonEmtpySquares)
            if (BoardItem* item = sq->Item()) item->transform()->SetPosition(sq->transform()->position());
    // Keep this last: it stops all routines of this object, this one included. The new search also
    // catches matches that the random deal happened to form.
    CheckPossibleCombines(false);
}

// Tries first cells and directions in random order without repeats, so an empty result means that
// no arrangement fits. Second and third must be candidates too; the gap that the move fills must
// be free.
std::optional<std::array<Square*, 3>> AI::GetMatchablePos(const std::vector<Square*>& emptySquares) {
    static const glm::ivec2 kOffsets[] = {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
    LevelManager* lm = LevelManager::Ins();
    if (!lm) return std::nullopt;
    const auto at = [lm](const Square* base, glm::ivec2 d) { return lm->GetSquare(base->col + d.x, base->row + d.y); };
    const auto free = [](const Square* sq) { return sq && sq->IsFree(); };

    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < emptySquares.size(); ++i) indexes.push_back(i);
    while (!indexes.empty()) {
        const int drawn = engine::Random::Range(0, static_cast<int>(indexes.size()));
        Square* first = emptySquares[indexes[static_cast<std::size_t>(drawn)]];
        indexes.erase(indexes.begin() + drawn);
        if (!first) continue;
        std::vector<glm::ivec2> offsets(std::begin(kOffsets), std::end(kOffsets));
        while (!offsets.empty()) {
            const int pick = engine::Random::Range(0, static_cast<int>(offsets.size()));
            const glm::ivec2 d = offsets[static_cast<std::size_t>(pick)];
            offsets.erase(offsets.begin() + pick);
            Square* second = at(first, d);
            if (!IsCandidate(emptySquares, second)) continue;
            std::vector<glm::ivec2> thirds;
            // Diagonal pair, for example d = (1, 1): with the gap at (1, 0), a third at (1, 2)
            // completes the column once the first steps right, and one at (2, 0) completes the row
            // once the second steps up. The gap at (0, 1) works the same way with (0, 2) and (2,
            // 1).
            if (d.x != 0 && d.y != 0) {
                if (free(at(first, {d.x, 0}))) {
                    thirds.emplace_back(d.x, 2 * d.y);
                    thirds.emplace_back(2 * d.x, 0);
                }
                if (free(at(first, {0, d.y}))) {
                    thirds.emplace_back(0, 2 * d.y);
                    thirds.emplace_back(2 * d.x, d.y);
                }
            } else if (free(at(first, 2 * d))) {
                // Straight pair, for example d = (1, 0): the gap is (2, 0), and the third steps
                // into it from (2, 1), (2, −1) or (3, 0).
                thirds.emplace_back(2 * d.x + d.y, 2 * d.y + d.x);
                thirds.emplace_back(2 * d.x - d.y, 2 * d.y - d.x);
                thirds.emplace_back(3 * d.x, 3 * d.y);
            }
            for (glm::ivec2 t : thirds) {
                Square* third = at(first, t);
                if (IsCandidate(emptySquares, third)) return std::array<Square*, 3>{first, second, third};
            }
        }
    }
    return std::nullopt;
}

}  // namespace game
