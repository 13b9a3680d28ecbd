#pragma once

#include <memory>
#include <vector>

#include "match/board/GameState.h"

namespace game {

class FieldBoard;
struct LevelData;
class SeededRandom;
class Square;

/// The fall tuning of the level controller.
struct FallTuning {
    float fallDelay = 0.05f;
    float addSpeed = 10.0f;
    float maxSpeed = 15.0f;
    float minSpeed = 1.0f;
};

/// What the board's cells and pieces ask of the level controller, which
/// lives in a higher layer. The controller installs itself as the current
/// host at creation; without one every question gets a neutral answer.
class BoardHost {
public:
    virtual ~BoardHost() = default;

    /// The installed host, or null; valid for the current call.
    static BoardHost* Current();
    /// Installs `host`, held weakly: it reads as none once its owner drops it.
    static void SetCurrent(const std::shared_ptr<BoardHost>& host);

    virtual GameState GameStatus() const = 0;
    /// The level's shared seeded generator.
    virtual SeededRandom& LevelRandom() = 0;

    /// Chosen prop id, below 1 when none.
    virtual int SelectPropId() const = 0;
    virtual bool BlockTouch() const = 0;
    virtual void SetBlockTouch(bool value) = 0;
    virtual void PlayGloveEffect(Square* square) = 0;
    virtual void PlayHairdryerEffect(Square* square) = 0;
    virtual void PlayShaverEffect(Square* square) = 0;
    /// Interface pixels of one cell.
    virtual float CellWidth() const = 0;
    /// World units of one cell.
    virtual float SquareWidth() const = 0;
    virtual FallTuning FallSettings() const = 0;

    /// Count still needed of level target `elemId`; false when the level has no such target.
    virtual bool TryGetTarget(int elemId, int& left) const = 0;
    /// Whether the level limits the drops of `elemId` to what its target needs.
    virtual bool IsDropLimited(int elemId) const = 0;
    /// The colour at `rank` of the current colour ranking.
    virtual int GetElemIdByIndex(int rank) = 0;
    /// A cell's piece changed or its empty period ended: re-check the level end soon.
    virtual void CheckWinLoseBySquare() = 0;
    /// A colour count changed on a complete board.
    virtual void ChangeElemSort(int elemId, bool add) = 0;
    /// An element count changed: re-evaluate the rules watching it.
    virtual void CheckElemCondition(int elemId) = 0;

    /// The running level's data, or null.
    virtual LevelData* CurrentLevel() = 0;
    /// The running level's board, or null.
    virtual FieldBoard* CurrentBoard() = 0;
    /// Whether the board holds at least one move (the hint engine's search).
    virtual bool HasPossibleMove() = 0;
    /// Board-wide set-up: the generators and counters the controller keeps.
    virtual void SetNailRandom(int seed) = 0;
    virtual void SetFishRandom(int seed) = 0;
    virtual void SetIncubateLeftCount(int count) = 0;

    /// The finger event of the tutorial's current step; None without a step.
    virtual int CurGuideFingerEvent() const = 0;
    /// Reports a player action to the tutorial.
    virtual void DoGuideAction(int fingerEvent, const std::vector<int>& values) = 0;
};

}  // namespace game
