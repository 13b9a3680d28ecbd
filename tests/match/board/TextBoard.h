/*
 * Builds small boards from rows of text and fills them with pieces that record what is asked of
 * them instead of acting. The TextBoard constructor sizes the grid, registers one cell for each
 * character and then places the pieces through Put, which tests can also call later. LinkPortal
 * afterwards joins two finished cells. Fall paths and obstacles are left to the test.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/BoardPortal.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"

namespace test {

/// A coloured piece for board tests.
class TestPiece : public game::BoardItem {
public:
    TestPiece() = default;
    TestPiece(const TestPiece&) = default;
    bool HasColorComponent() const override { return true; }
    using BoardItem::InitData;
    // Overriding one InitData hides the base's other overloads, which is why the using line is
    // there. The ids and flags are set before the base version runs, so it sees the new values.
    void InitData(int elemId) override {
        elementId = static_cast<game::ElementID>(elemId);
        elementIntId = elemId;
        isNormalItem = elemId >= 1001 && elemId <= 1006;
        locked = false;
        BoardItem::InitData(elemId);
    }
    // Only records the call: the piece stays in its cell, so repeated hits can be counted.
    void DestroyItem(bool isBombArea, bool attacked) override {
        ++destroyCalls;
        lastBombArea = isBombArea;
        lastAttacked = attacked;
    }
    void SideImpact(int elemId) override { sideHits.push_back(elemId); }
    // Counts how often the piece was asked to fall, whether or not canFall lets it.
    bool CheckFallingDown(float) override {
        ++fallChecks;
        return canFall;
    }
    // Notes the target without moving the piece or changing its cell.
    void FallToSquare(game::Square* next) override { fellInto = next; }
    void SetSortingOrder(int order) override {
        ++lifts;
        // Passed on to the base so that the drawing order really changes.
        BoardItem::SetSortingOrder(order);
    }
    /// Times the piece was lifted to a drawing order (the hint does it).
    int lifts = 0;
    int fallChecks = 0;
    bool canFall = true;
    game::Square* fellInto = nullptr;
    std::vector<int> sideHits;
    int destroyCalls = 0;
    bool lastBombArea = false;
    bool lastAttacked = false;
};

/// A piece without a colour (a collectible).
class TestCollectible : public TestPiece {
public:
    TestCollectible() = default;
    TestCollectible(const TestCollectible&) = default;
    bool HasColorComponent() const override { return false; }
};

/// A board built from text, one character a cell: 'a' to 'f' a plain piece
/// of colour 0 to 5, '.' an empty cell, '#' a hole, '*' a piece without a colour.
class TextBoard {
public:
    // The width comes from the first row, so every row must be at least that long. No rows give a
    // 0 by 0 board.
    explicit TextBoard(const std::vector<std::string>& rows) {
        boardObject = engine::GameObject::Create("FieldBoard");
        field = boardObject->AddComponent<game::FieldBoard>();
        const int height = static_cast<int>(rows.size());
        const int width = height ? static_cast<int>(rows[0].size()) : 0;
        // The grid needs its size before cells can be registered in it.
        field->ResetGrid(width, height);
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                engine::GameObject* go = engine::GameObject::Create("cell");
                go->transform()->SetParent(boardObject->transform(), false);
                // Rows grow downwards while y grows upwards: cell (2, 1) lies at (2, -1).
                go->transform()->SetLocalPosition({static_cast<float>(c), -static_cast<float>(r), 0.0f});
                game::Square* sq = go->AddComponent<game::Square>();
                field->RegisterSquare(sq, c, r);
                const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                if (ch == '#') {
                    // A hole is still registered in the grid, but it gets no piece and stays out
                    // of the list below.
                    sq->isSqNone = true;
                    continue;
                }
                // Takes in '.' cells too: the list leaves out holes, not cells without a piece.
                field->nonEmtpySquares.push_back(sq);
                // For 'c' the colour is 2, which Put turns into the id 1003.
                if (ch >= 'a' && ch <= 'f') Put(sq, ch - 'a', true);
                if (ch == '*') Put(sq, 0, false);
            }
        }
    }

    game::Square* At(int col, int row) const { return field->GetSquare(col, row); }

    TestPiece* Put(game::Square* sq, int color, bool coloured) {
        engine::GameObject* go = engine::GameObject::Create("piece");
        // The piece is placed over the cell but not made its child, so destroying the cell leaves
        // the piece alive.
        go->transform()->SetPosition(sq->transform()->position());
        TestPiece* piece = go->AddComponent<TestPiece>();
        if (coloured) {
            piece->SetColor(color);
            piece->isNormalItem = true;
            piece->elementIntId = 1001 + color;
        } else {
            // Outside 1001 to 1006, so it matches no colour.
            piece->elementIntId = 1202;
        }
        // The link is set on both sides; falls and hits start from the cell, and the piece needs
        // its way back.
        piece->square = sq;
        sq->SetItem(piece);
        return piece;
    }

    // There is no destructor here, so these objects outlive the TextBoard unless something else
    // destroys them.
    engine::GameObject* boardObject = nullptr;
    game::FieldBoard* field = nullptr;
};

/// A bare portal end: an obstacle that is a portal and nothing more.
class BarePortal : public game::BoardObstacle, public game::BoardPortal {
public:
    // Lets code that holds only the portal side reach the obstacle side of the same object.
    game::BoardObstacle* PortalPiece() override { return this; }
};

struct PortalEnds {
    BarePortal* entrance = nullptr;
    BarePortal* exit = nullptr;
};

/// Ties `entrance` to `exit` as a portal's two ends do, with bare portal objects.
inline PortalEnds LinkPortal(game::Square* entrance, game::Square* exit) {
    PortalEnds ends;
    ends.entrance = engine::GameObject::Create("PortalEnterance")->AddComponent<BarePortal>();
    ends.exit = engine::GameObject::Create("PortalExit")->AddComponent<BarePortal>();
    // The ends point crosswise: the entrance stores the exit's cell and the exit stores the
    // entrance's cell.
    ends.entrance->exitSquare = exit;
    ends.exit->enterSquare = entrance;
    // Each cell gets its flag and its portal object together, so neither is found without the
    // other.
    entrance->isPortalEnterance = true;
    entrance->obsPortalEnterance = ends.entrance;
    exit->isPortalExit = true;
    exit->obsPortalExit = ends.exit;
    return ends;
}

}  // namespace test
