#pragma once

namespace game {

class BoardObstacle;
class Square;

/// A portal end as the cells see it: the entrance knows its exit cell, the
/// exit its entrance cell. The portal kinds are obstacles that carry this
/// beside their obstacle base; a cell reaches the piece through `PortalPiece`.
class BoardPortal {
public:
    virtual ~BoardPortal() = default;

    /// On an entrance: the cell pieces come out at.
    Square* exitSquare = nullptr;
    /// On an exit: the cell pieces go in at.
    Square* enterSquare = nullptr;

    /// The portal end's own piece; valid while the portal is.
    virtual BoardObstacle* PortalPiece() = 0;

protected:
    BoardPortal() = default;
    BoardPortal(const BoardPortal&) = default;
    BoardPortal& operator=(const BoardPortal&) = default;
};

/// The piece of portal end `portal`, or null without one.
inline BoardObstacle* PortalPieceOf(BoardPortal* portal) {
    return portal ? portal->PortalPiece() : nullptr;
}

}  // namespace game
