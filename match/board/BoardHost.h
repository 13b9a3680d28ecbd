#pragma once

#include <memory>
#include <vector>

#include "match/board/GameState.h"

namespace game {

class FieldBoard;
struct LevelData;
class SeededRandom;
class Square;
class TargetItem;

/// The level controller's tuning that the board reads. The controller's
/// members of the same names come from here (it derives from it), so these
/// defaults are written once.
struct BoardTuning {
    /// World units of one cell.
    float squareWidth = 1.0f;
    float maxSpeed = 15.0f;
    float minSpeed = 1.0f;
    float addSpeed = 10.0f;
    float fallDelay = 0.05f;
};

/// What the board's cells and pieces ask of the level controller, which
/// lives in a higher layer. The controller installs its answers in `Awake`
/// and removes them when it goes; until then every question gets the
/// neutral answer written in the body here.
class BoardHost {
public:
    virtual ~BoardHost() = default;

    /// Installs `host`; null puts the neutral one back (tests reset this way).
    static void Install(std::shared_ptr<BoardHost> host);
    /// The installed host, else the neutral one. Valid until the next Install.
    static BoardHost& Current();

    virtual GameState GameStatus() const { return GameState::PrepareGame; }
    /// The level's shared seeded generator; neutral: one fixed sequence, so draws stay repeatable.
    virtual SeededRandom& LevelRandom();

    /// Chosen prop id, below 1 when none.
    virtual int SelectPropId() const { return -1; }
    virtual bool BlockTouch() const { return false; }
    virtual void SetBlockTouch(bool /*value*/) {}
    virtual void PlayGloveEffect(Square* /*square*/) {}
    virtual void PlayHairdryerEffect(Square* /*square*/) {}
    virtual void PlayShaverEffect(Square* /*square*/) {}
    /// The cell size and fall tuning; valid while the host is installed.
    virtual const BoardTuning& Tuning() const;

    /// Count still needed of level target `elemId`; false when the level has no such target.
    virtual bool TryGetTarget(int /*elemId*/, int& /*left*/) const { return false; }
    /// Whether the level limits the drops of `elemId` to what its target needs.
    virtual bool IsDropLimited(int /*elemId*/) const { return false; }
    /// The colour at `rank` of the current colour ranking; 0 without a ranking.
    virtual int GetElemIdByIndex(int /*rank*/) { return 0; }
    /// A cell's piece changed or its empty period ended: re-check the level end soon.
    virtual void CheckWinLoseBySquare() {}
    /// A colour count changed on a complete board.
    virtual void ChangeElemSort(int /*elemId*/, bool /*add*/) {}
    /// An element count changed: re-evaluate the rules watching it.
    virtual void CheckElemCondition(int /*elemId*/) {}

    /// The running level's data, or null.
    virtual LevelData* CurrentLevel() { return nullptr; }
    /// The running level's board, or null.
    virtual FieldBoard* CurrentBoard() { return nullptr; }
    /// Whether the board holds at least one move (the hint engine's search);
    /// neutral: yes, so a board is never rebuilt for want of a search.
    virtual bool HasPossibleMove() { return true; }
    /// Board-wide set-up: the generators and counters the controller keeps.
    virtual void SetNailRandom(int /*seed*/) {}
    virtual void SetFishRandom(int /*seed*/) {}
    virtual void SetIncubateLeftCount(int /*count*/) {}

    /// The finger event of the tutorial's current step; None (0) without a step.
    virtual int CurGuideFingerEvent() const { return 0; }
    /// Reports a player action to the tutorial.
    virtual void DoGuideAction(int /*fingerEvent*/, const std::vector<int>& /*values*/) {}

    /// Fits a flying target icon's images to the controller's cell width.
    virtual void FitTargetIcon(TargetItem& /*icon*/) {}
};

}  // namespace game
