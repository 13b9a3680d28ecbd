/*
 * Plays a line bomb through on a full board: a drag makes it, a tap sets it off, and the board has
 * to come to rest again. Input goes in as touches and time moves in frames, so the drag, match,
 * bomb and interface code work together as in a level. Both tests start from the same layout and
 * the same drag, and pointers to the bomb are taken only after enough frames for the match to
 * finish. The busy counts of the cells serve as the measure of a running sweep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "match/pieces/ItemStriped.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using game::ItemStriped;

/// Line bombs on a real board of the shipped colour pieces.
class LineBombBoardTest : public test::ItemBoardTest {
protected:
    // Searches the cells afresh on each call, since bombs come and go; a cell without an item is
    // skipped because the cast of a null pointer yields null.
    std::vector<ItemStriped*> LineBombs() const {
        std::vector<ItemStriped*> bombs;
        for (game::Square* sq : field->nonEmtpySquares)
            if (auto* bomb = dynamic_cast<ItemStriped*>(sq->Item())) bombs.push_back(bomb);
        return bombs;
    }
    // Adds up the effects still holding cells; zero after a sweep means that each raised count was
    // lowered again.
    int Busy() const {
        int busy = 0;
        for (game::Square* sq : field->nonEmtpySquares) busy += sq->PlayingEffects();
        return busy;
    }
};

// Dragging (2, 6) up lines up four 'b' in the bottom row.
const std::vector<std::string> kFour{
    "abcdabc", "cdabcda", "abcdabc", "cdabcda", "abcdabc", "cdbbcda", "bbdbacd",
};

TEST_F(LineBombBoardTest, FourInALineMakesALineBombThatSweepsWhenTapped) {
    Build(kFour, 7, test::kOpenTarget);
    lm->limitStep = 20;
    ASSERT_TRUE(LineBombs().empty());
    // A negative y stands for the upward drag. It swaps the 'd' at (2, 6) with the 'b' above it,
    // turning the bottom row from "bbdbacd" into "bbbbacd", four in columns 0 to 3.
    ItemAt(2, 6)->SwitchDirection({0.02f, -0.5f});  // finger moved up
    Frames(90);
    const std::vector<ItemStriped*> bombs = LineBombs();
    ASSERT_EQ(bombs.size(), 1u);
    ItemStriped* bomb = bombs[0];
    EXPECT_EQ(bomb->square->row, 6);
    // Either orientation is accepted here; the line to watch is then chosen by asking the bomb
    // itself.
    EXPECT_TRUE(bomb->elementIntId == 1102 || bomb->elementIntId == 1103);
    EXPECT_FALSE(bomb->triggered);
    EXPECT_EQ(bomb->transform()->position(), bomb->square->transform()->position());

    const int moves = lm->curUseSteps;
    // The cell is kept apart from the bomb, whose own square may change once it has gone off.
    game::Square* cell = bomb->square;
    std::vector<game::Square*> line =
        bomb->IsHorizontal() ? lm->GetRowSquare(cell->row) : lm->GetColumnSquare(cell->col);
    // A tap: a finger pressed and lifted on the bomb (world units, no camera).
    const glm::vec3 at = bomb->transform()->position();
    engine::Input::AddTouch({0, {at.x, at.y}, {0, 0}, engine::TouchPhase::Began});
    Frames(1);
    // The lift goes in a frame of its own, so the press has been handled before the touch ends.
    engine::Input::AddTouch({0, {at.x, at.y}, {0, 0}, engine::TouchPhase::Ended});
    Frames(1);
    EXPECT_TRUE(bomb->triggered) << "the tap set the bomb off";
    EXPECT_EQ(lm->curUseSteps, moves + 1);
    bool swept = false;
    for (int i = 0; i < 60 && !swept; ++i) {
        Frames(1);
        // Each frame starts from true and one idle cell clears it, so the loop ends early only
        // when all cells of the line are busy in the same frame.
        swept = true;
        for (game::Square* sq : line)
            if (sq->PlayingEffects() == 0) swept = false;
    }
    EXPECT_TRUE(swept) << "every cell of the line was held busy by the beams";
    Frames(240);
    // The pooled object may be in use again, so only the full combination of active, same cell and
    // still triggered counts as a bomb left behind.
    EXPECT_FALSE(bomb->gameObject()->activeSelf() && bomb->square == cell && bomb->triggered);
    EXPECT_EQ(Busy(), 0);
    EXPECT_TRUE(LineBombs().empty());
    EXPECT_TRUE(Settled());
}

TEST_F(LineBombBoardTest, AnInterfaceElementOverTheBoardTakesTheTap) {
    Build(kFour, 7, test::kOpenTarget);
    lm->limitStep = 20;
    ItemAt(2, 6)->SwitchDirection({0.02f, -0.5f});
    Frames(90);
    ASSERT_EQ(LineBombs().size(), 1u);
    ItemStriped* bomb = LineBombs()[0];
    const glm::vec3 at = bomb->transform()->position();
    // An overlay canvas: its element covers the bomb's screen point.
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* cover = engine::GameObject::Create("Cover");
    cover->transform()->SetParent(canvas->transform());
    // The cover measures 2 by 2 and is placed on the bomb's position, so both taps below land on
    // it.
    engine::RectTransform::Of(cover)->sizeDelta = {2.0f, 2.0f};
    cover->transform()->SetPosition(at);
    auto* image = cover->AddComponent<engine::Image>();
    const auto tap = [&] {
        engine::Input::AddTouch({0, {at.x, at.y}, {0, 0}, engine::TouchPhase::Began});
        Frames(1);
        engine::Input::AddTouch({0, {at.x, at.y}, {0, 0}, engine::TouchPhase::Ended});
        Frames(1);
    };
    tap();
    EXPECT_FALSE(bomb->triggered) << "the interface took the tap";
    // The cover stays where it is and only stops catching rays, so the two taps differ in nothing
    // else.
    image->raycastTarget = false;
    tap();
    EXPECT_TRUE(bomb->triggered) << "nothing of the interface catches it now";
}

}  // namespace
