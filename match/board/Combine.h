#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/board/Direction.h"

namespace game {

class BoardItem;
class Square;

/// One match group: its pieces (the centre cell's piece last), the centre
/// cell where its special appears, its shape, and whether a rug lies under
/// one of its pieces. The item list may be shared with a hint made from it.
class Combine {
public:
    using ItemList = std::vector<BoardItem*>;

    /// An empty group: None, no items, no centre.
    Combine() = default;
    /// Builds the group of a judged shape at `centerSquare`, whose links of
    /// the current search are still in place; `lockItems` locks its pieces.
    Combine(Square* centerSquare, ShapeType type, bool lockItems);
    virtual ~Combine() = default;
    Combine(const Combine&) = default;
    Combine& operator=(const Combine&) = default;

    std::shared_ptr<ItemList> items;
    Square* center = nullptr;
    ShapeType shapeType = ShapeType::None;
    bool spreadable = false;

    /// Number of pieces.
    int Count() const { return items ? static_cast<int>(items->size()) : 0; }
    /// Adds the linked run left of the centre outward, then right; false at the
    /// first piece that is not match-ready.
    bool AddHorizontal();
    /// Adds the linked run above the centre outward, then below.
    bool AddVertical();
    /// The largest number of the group's pieces sharing one row.
    int GetHorizontalCombinedCount() const;

    friend bool operator>(const Combine& a, const Combine& b);
    friend bool operator<(const Combine& a, const Combine& b);

    virtual std::string ToString() const;

private:
    bool AddRun(Direction first, Direction second);
    void Clear();
};

/// A hint: a group plus the move that makes it.
class CombineTip : public Combine {
public:
    CombineTip() = default;
    /// A plain three of `matchItems` (the list itself is kept) at `targetSq`.
    CombineTip(std::shared_ptr<ItemList> matchItems, Square* switchSq, Square* targetSq);
    /// The group `combine` (its item list shared) made by moving `switchSq`'s piece.
    CombineTip(const Combine& combine, Square* switchSq);

    Square* switchSquare = nullptr;
    /// Element id of the first piece; −1 without pieces.
    int elemId = -1;

    void Reset();
    std::string ToString() const override;

private:
    void TakeElemId();
};

}  // namespace game
