/*
 * Covers a board where a rainbow turns pieces of one colour and one of those pieces lies under a
 * nail. The click starts the effect, and single frames are then stepped until the covered piece
 * has gained its marker and lost it again. That moment is when the nail and the piece are read. A
 * second wait lets the board settle, after which no piece may still be turning and touch must be
 * open.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "match/pieces/ItemMulticolor.h"
#include "match/pieces/effects/ItemTurning.h"
#include "match/pieces/obstacles/ObsNail.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::Item;
using game::ItemTurning;
using game::ObsNail;

class ItemTurningTest : public test::ObstacleBoardTest {};

// A nail takes the hit meant for the turned piece under it: the piece must
// come back free and visible, or the board never settles.
TEST_F(ItemTurningTest, APieceShieldedByANailIsReleasedWhenItsMarkerFires) {
    // A nail over the 'a' of the top left corner; a rainbow in the middle.
    BuildWith(test::kBoard, 3, R"({"2221": 1, "1006": 99})", R"({"1": [{"ID": 2221}]})", {{25, 1105}});
    lm->limitStep = 20;
    auto* rainbow = dynamic_cast<game::ItemMulticolor*>(ItemAt(3, 3));
    ASSERT_NE(rainbow, nullptr);
    // The covered corner piece is an 'a', so it is turned only if the rainbow picks colour 0.
    ASSERT_EQ(rainbow->GetMaxCountItemColor(true), 0) << "'a' is the most frequent colour";
    engine::Ref<Item> covered(ItemAt(0, 0));
    ASSERT_NE(TopAt<ObsNail>(0, 0), nullptr);

    ASSERT_TRUE(rainbow->DoClick());
    bool marked = false;
    bool fired = false;
    // The 480 frames are a ceiling: a marker that never comes or never goes ends in the assertions
    // below, not in an endless loop.
    for (int f = 0; f < 60 * 8 && !fired; ++f) {
        Frames(1);
        Item* piece = covered.Get();
        ASSERT_NE(piece, nullptr);
        const bool hasMarker = ItemTurning::Of(piece->gameObject()) != nullptr;
        marked = marked || hasMarker;
        // Needs a marker seen in an earlier frame, so the frames before the first marker, where
        // hasMarker is false too, do not count as fired.
        fired = marked && !hasMarker;
    }
    ASSERT_TRUE(marked) << "the rainbow turned the covered piece";
    ASSERT_TRUE(fired) << "its marker went";
    ASSERT_NE(TopAt<ObsNail>(0, 0), nullptr);
    EXPECT_TRUE(TopAt<ObsNail>(0, 0)->destroyed) << "the nail took the hit";
    EXPECT_EQ(ItemAt(0, 0), covered.Get()) << "the piece stays on its cell";
    EXPECT_FALSE(covered->turning);
    EXPECT_FALSE(covered->destroying);
    EXPECT_TRUE(covered->SprRenderer()[0]->enabled) << "shown again";

    for (int f = 0; f < 60 * 8 && !Settled(); ++f) Frames(1);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(TopAt<ObsNail>(0, 0), nullptr);
    for (game::Square* sq : field->nonEmtpySquares) {
        if (auto* item = dynamic_cast<Item*>(sq->Item())) {
            EXPECT_FALSE(item->turning) << "cell " << sq->index;
        }
    }
    EXPECT_FALSE(lm->BlockTouch());
}

}  // namespace
