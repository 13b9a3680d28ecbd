#pragma once

#include "match/board/BaseElement.h"

namespace game {

class FieldBoard;
class Square;

/// What the board knows of a movable piece (the item base of the piece kinds
/// derives from it): the state flags the cells, the match search and the
/// stability checks read, its colour, and the operations the board calls on it.
/// The flags are plain fields so the match search reads them without engine calls.
class BoardItem : public BaseElement {
public:
    BoardItem() = default;
    BoardItem(const BoardItem&) = default;

    bool isNormalItem = false;
    bool isBomb = false;
    bool isBoonusBomb = false;
    /// Taken by a match group; a locked piece is not match-ready.
    bool locked = false;
    bool triggered = false;
    bool falling = false;
    /// Units per second.
    float fallSpeed = 0.0f;
    bool isDoingFall = false;
    bool destroying = false;
    bool turning = false;
    /// In a swap animation (IsSliding).
    bool sliding = false;
    bool partOfBomb = false;
    /// The kind the piece becomes when it changes.
    ElementID NextType = ElementID::NormalStart;
    /// The board the piece was created on.
    FieldBoard* field = nullptr;

    /// Active in the scene, and neither locked, falling, being destroyed,
    /// sliding, part of a bomb nor turning.
    bool CanJoinMatch() const;
    /// CanJoinMatch and not triggered.
    bool CanFallDown() const;
    /// CanJoinMatch, on a cell that can be touched.
    bool CanElemJoinMatch() const override;

    /// The colour index (0 to 5 for the colour pieces); a piece without a
    /// colour answers a value unique to it, equal to no other piece's colour.
    int Color() const { return hasColor_ ? color_ : uniqueColor_; }
    /// Gives the piece a colour index and calls ChangeColor.
    void SetColor(int color);
    /// Whether the piece shows a colour (the cell colours such pieces when it spawns them).
    virtual bool HasColorComponent() const { return false; }
    virtual void ChangeColor() {}

    /// Starts the piece's destruction (kinds decide how).
    virtual void DestroyItem(bool /*isBombArea*/, bool /*attacked*/) {}
    /// Resolves the matches the piece's cell is part of now (kinds land and cascade through it).
    virtual void CheckCombines() {}
    /// Starts a fall toward the piece's next empty cell (after `delayTime`);
    /// false when it cannot fall now. The kinds' falling answers; base: false.
    virtual bool CheckFallingDown(float /*delayTime*/) { return false; }
    /// Moves the piece's cell to `nextSquare` and starts a fall step into it. Base: nothing.
    virtual void FallToSquare(Square* /*nextSquare*/) {}
    bool Falling() const { return falling; }
    /// Stores the flag (kinds also show it).
    virtual void SetFalling(bool value) { falling = value; }
    bool justCreatedItem = false;
    bool JustCreatedItem() const { return justCreatedItem; }
    /// True draws the piece on "Item mask" at 5 − row × 10 (a spawn mask hides
    /// it); false restores its template layer and orders.
    void SetJustCreatedItem(bool value);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    // Kinds that override these must call them: they keep the active flag
    // the match search reads.
    void Awake() override;
    void OnEnable() override { activeInScene_ = true; }
    void OnDisable() override { activeInScene_ = false; }
    void OnDestroy() override;

private:
    // Colours are 0..5 and −1 asks for the cell's own colour, so the unique
    // value stays clear of both.
    static constexpr int kUniqueColorBase = 1 << 20;

    bool activeInScene_ = false;
    bool hasColor_ = false;
    int color_ = 0;
    int uniqueColor_ = kUniqueColorBase;
};

}  // namespace game
