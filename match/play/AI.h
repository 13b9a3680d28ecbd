#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/board/Combine.h"

namespace game {

class BoardItem;
class Square;

/// The hint engine: once the board is stable it lets the level controller
/// close the round, searches every move that would make a match, shows one
/// as a hint, and reshuffles the plain pieces when no move is left. Its
/// routines run on its own object; a new check stops the running ones. The
/// move search lives in AI_Search.cpp; checks, hints and the reshuffle join in
/// files of their own.
class AI : public SingletonMono<AI> {
public:
    AI() = default;
    AI(const AI&) = default;

    bool checking = false;
    bool isShowingTip = false;
    bool exchanging = false;
    /// Adjacent same-coloured plain pairs (left/top first).
    std::vector<std::array<Square*, 2>> linkedSameSquare;
    std::vector<CombineTip> bombTip;
    std::vector<CombineTip> threeTip;
    std::vector<CombineTip> targetTip;
    bool blockTouchByAI = false;
    bool onlyExistRainbow = false;
    bool isWaitingForCheck = false;
    int tipIndex = 0;

    /// Requests a check, after a delay with `delayCheck`.
    void CheckPossibleCombines(bool delayCheck);
    void ResetAIState();
    /// The move search over the level controller's board: true when a move
    /// exists. `blockCheck` is set when a match already lay on the board (its
    /// piece was asked to resolve it).
    bool IsExistCombineable(bool& blockCheck);
    bool BlockTouchByAI() const { return blockTouchByAI; }
    void SetBlockTouchByAI(bool value);
    void ExchangePos();
    /// Three candidate cells that one move lines up; none when there are none.
    std::optional<std::array<Square*, 3>> GetMatchablePos(const std::vector<Square*>& emptySquares);

    engine::Routine ICheckCombine(bool delayCheck);
    engine::Routine IShowTip();
    engine::Routine IExchangePos(std::map<int, BoardItem*> exchangeTargets);

    // Search steps
    bool GetSameItemInLine(Square* square, bool isHorizontal);
    void CheckLinksAround(Square* sqA, Square* sqB);
    void CheckFieldGlyph(Square* sqA, Square* arSq, glm::ivec2 switchPos);
    void CheckUneven(Square* sqA, Square* sqB);
    static std::array<glm::ivec2, 2> GetUnevenPos(const Square* sqA, const Square* sqB);

    // Cell predicates of the search (false for a missing cell).
    static bool CanJoinAICheck(const Square* square);
    static bool CanSwitchTo(const Square* square);
    static bool CanJoinCurMatch(const Square* square, int color);

private:
    void AddTip(const Combine& combine, Square* switchSq);
    /// The piece's hint animation toward (x right, y up); (0, 0) in place.
    static void PlayTip(BoardItem* item, int x, int y);
    /// Falls back to the previous plan when a reshuffle finds no placement.
    void EndExchangeWithoutMove();

    /// The piece the running hint lifted.
    engine::Ref<BoardItem> lastTipMoved_;
};

}  // namespace game
