/*
 * Checks how the LevelManager clears pieces: in rings around a centre, as matched groups, and over
 * a rectangular area. Build fills the open cells with RingPiece objects, which write each hit and
 * its time to the shared list hits; Rings then groups that list by time so that order and waits
 * can be compared. The ring coroutines also hold their cells through PlayingEffects and let go of
 * them some time after the last ring. The last test covers the limits on piano notes and cheers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/CombineManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::Square;

/// Hits of the pieces below as (cell index, game time).
std::vector<std::pair<int, float>> hits;

// Does the usual TestPiece work first, so call counts stay right, and then records the hit. It
// reads square, which must therefore be set before the piece is hit.
class RingPiece : public test::TestPiece {
public:
    RingPiece() = default;
    RingPiece(const RingPiece&) = default;
    void DestroyItem(bool isBombArea, bool attacked) override {
        TestPiece::DestroyItem(isBombArea, attacked);
        hits.emplace_back(square->index, engine::Time::time());
    }
};

class DestroyTest : public test::EngineTest {
protected:
    static constexpr float kDt = 0.01f;

    void SetUp() override {
        EngineTest::SetUp();
        hits.clear();
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
        lm->SetGameStatus(game::GameState::Playing);
    }
    void TearDown() override {
        // The board goes while the engine that holds its objects is still running.
        board.reset();
        EngineTest::TearDown();
    }
    /// A board of `rows` whose '.' cells get recording pieces.
    void Build(const std::vector<std::string>& rows) {
        board = std::make_unique<test::TextBoard>(rows);
        lm->field = board->field;
        for (Square* sq : board->field->nonEmtpySquares) {
            // Letters already have a piece from the text board and keep it; only cells still empty
            // get a recording one.
            if (sq->Item()) continue;
            auto* piece = engine::GameObject::Create("piece")->AddComponent<RingPiece>();
            piece->square = sq;
            sq->SetItem(piece);
        }
    }
    /// Runs frames of kDt until `done` or 3 s.
    template <class F>
    void RunUntil(F done) {
        // Tests the condition before each frame and gives up quietly after 300 frames of 0.01 s,
        // so callers must check the result themselves.
        for (int i = 0; i < 300 && !done(); ++i) Frames(1, kDt);
    }
    /// The hit cells grouped by the time they were hit.
    std::vector<std::vector<int>> Rings(std::vector<float>* times = nullptr) const {
        std::vector<std::vector<int>> rings;
        float last = -1.0f;
        for (const auto& [cell, t] : hits) {
            // Hits of one frame share the same time, and frames are 0.01 s apart, so a gap of more
            // than 0.0001 s means a new ring.
            if (rings.empty() || t > last + 1e-4f) {
                rings.emplace_back();
                if (times) times->push_back(t);
            }
            rings.back().push_back(cell);
            last = t;
        }
        return rings;
    }

    game::LevelManager* lm = nullptr;
    std::unique_ptr<test::TextBoard> board;
};

TEST_F(DestroyTest, ARangeBombInACornerHitsItsRingsAndReleasesTheCellsLater) {
    Build({".....", ".....", ".....", ".....", "....."});
    Square* corner = board->At(0, 0);
    float called = -1.0f;
    const float start = engine::Time::time();
    lm->StartCoroutine(lm->IDestroyItemsFromCenter(
        corner, 2, 2, false, 7, [&] { called = engine::Time::time(); }, false));
    EXPECT_EQ(corner->PlayingEffects(), 1);
    RunUntil([&] { return board->At(2, 1)->PlayingEffects() == 0 && called >= 0.0f; });
    std::vector<float> times;
    // Cells count from 1 in rows of five. Ring 1 around (0, 0) is (0, 1), (1, 1) and (1, 0), that
    // is 6, 7 and 2; cells beyond the edge are left out.
    EXPECT_EQ(Rings(&times), (std::vector<std::vector<int>>{{1}, {6, 7, 2}, {11, 12, 13, 3, 8}}));
    ASSERT_EQ(times.size(), 3u);
    // A wait can only end on a frame, so each interval may be off by up to one kDt.
    EXPECT_NEAR(times[1] - times[0], 0.15f, kDt + 1e-3f) << "ring wait plus the centre's extra wait";
    EXPECT_NEAR(times[2] - times[1], 0.05f, kDt + 1e-3f);
    EXPECT_NEAR(called - times[2], 0.05f, kDt + 1e-3f) << "the last ring is waited for too";
    EXPECT_NEAR(times[0], start, 1e-6f);
    EXPECT_EQ(board->At(3, 3)->PlayingEffects(), 0) << "outside the 5 x 5 area";

    // The cells are held until 0.3 s after the end.
    hits.clear();
    lm->StartCoroutine(lm->IDestroyItemsFromCenter(corner, 1, 1, false, 7, nullptr, false));
    Frames(20, kDt);  // rings at 0 and 0.15 s, the end at 0.2 s
    EXPECT_EQ(board->At(1, 1)->PlayingEffects(), 1);
    // Now 0.45 s after the start, or 0.25 s after the end at 0.2 s: still held. Ten more frames
    // reach 0.55 s, past the release at 0.5 s.
    Frames(25, kDt);
    EXPECT_EQ(board->At(1, 1)->PlayingEffects(), 1);
    Frames(10, kDt);
    EXPECT_EQ(board->At(1, 1)->PlayingEffects(), 0);
    EXPECT_EQ(board->At(0, 0)->PlayingEffects(), 0);
}

TEST_F(DestroyTest, RainbowRingsFollowTheDistanceOverTheRealCellsOnly) {
    Build({"..#..", ".#...", ".....", "...#.", "....."});
    Square* centre = board->At(2, 2);
    bool called = false;
    lm->StartCoroutine(lm->IDestroyItemsFromCenter(
        board->field->nonEmtpySquares, centre, true, 3, [&] { called = true; }, false));
    RunUntil([&] { return called; });
    const auto rings = Rings();
    ASSERT_EQ(rings.size(), 3u);
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (int cell : rings[r]) {
            const Square* sq = board->field->GetSquare(cell);
            // The ring number equals GetMaxOffset from the centre, which puts diagonal neighbours
            // in ring 1 together with the straight ones.
            EXPECT_EQ(game::LevelManager::GetMaxOffset(2, 2, sq->col, sq->row), static_cast<int>(r)) << cell;
        }
    EXPECT_EQ(rings[0], (std::vector<int>{13}));
    EXPECT_EQ(rings[1].size(), 6u) << "two of the eight neighbours are holes";
    // Three of the 25 cells are holes, so 22 hits are expected, one for each real cell.
    EXPECT_EQ(hits.size(), board->field->nonEmtpySquares.size());
    // The end waits 0.2 s and one more frame.
    Frames(19, kDt);
    // 0.19 s after the callback the cells are still held; two more frames pass both the 0.2 s and
    // the extra frame.
    EXPECT_EQ(board->At(0, 0)->PlayingEffects(), 1);
    Frames(2, kDt);
    EXPECT_EQ(board->At(0, 0)->PlayingEffects(), 0);
}

TEST_F(DestroyTest, GroupsAreDestroyedOrMergedAndCascadesCounted) {
    Build({"aaab", "cdcd", "dcac"});
    for (Square* sq : board->field->nonEmtpySquares) dynamic_cast<test::TestPiece*>(sq->Item())->isNormalItem = true;
    auto& finder = game::CombineManager::Ins();
    game::Combine three = finder.GetMatchCombine(board->At(1, 0), true, true, nullptr);
    ASSERT_EQ(three.shapeType, game::ShapeType::NormalThree);
    std::reverse(three.items->begin(), three.items->end());
    lm->DestroyCombine(three, true);
    EXPECT_EQ(lm->ComboTimes(), 1);
    EXPECT_EQ(lm->DropMatchTimes(), 0) << "a swap's group is no cascade";
    // The sort works on the list that the caller's group still points to, so the new order is
    // visible here.
    EXPECT_EQ((*three.items)[0]->square->index, 1) << "sorted by cell";
    for (int col = 0; col < 3; ++col) {
        auto* piece = dynamic_cast<test::TestPiece*>(board->At(col, 0)->Item());
        EXPECT_EQ(piece->destroyCalls, 1);
        EXPECT_FALSE(piece->lastBombArea);
    }
    // The same group passed with false counts as a cascade. It also raises the combo count to 2,
    // which the merge below must leave unchanged.
    lm->DestroyCombine(three, false);
    EXPECT_EQ(lm->DropMatchTimes(), 1);

    // A T: the centre piece becomes a range bomb, every piece of it joins the bomb.
    board.reset();
    Build({"aaab", "bacd", "cadc"});
    for (Square* sq : board->field->nonEmtpySquares) dynamic_cast<test::TestPiece*>(sq->Item())->isNormalItem = true;
    // The bar is (0, 0) to (2, 0) and the stem runs down column 1 to (1, 2), five pieces in all.
    game::Combine t = finder.GetMatchCombine(board->At(1, 0), true, true, nullptr);
    ASSERT_EQ(t.shapeType, game::ShapeType::ShapeT);
    lm->DestroyCombine(t, true);
    EXPECT_EQ(t.center->Item()->NextType, game::ElementID::RangeBomb);
    for (game::BoardItem* item : *t.items) {
        EXPECT_TRUE(item->partOfBomb);
        EXPECT_EQ(dynamic_cast<test::TestPiece*>(item)->destroyCalls, 0) << "merged, not destroyed";
    }
    EXPECT_EQ(lm->ComboTimes(), 2) << "a merge is no combo";
}

TEST_F(DestroyTest, PackageAreasRunColumnsOuterAndSkipHolesAndTheEdge) {
    Build({"..#", "...", "..."});
    const auto ids = [](const std::vector<Square*>& cells) {
        std::vector<int> out;
        for (const Square* sq : cells) out.push_back(sq->index);
        return out;
    };
    // Reaches one column and one row from (1, 0). Column 0 gives 1 and 4, column 1 gives 2 and 5,
    // and column 2 gives only 6, as its top cell is a hole.
    EXPECT_EQ(ids(lm->GetPackageArea(1, 0, 1, 1, nullptr)), (std::vector<int>{1, 4, 2, 5, 6}));
    // With a row reach of 0 only the bottom row counts. The filter drops column 1 and column 3 is
    // off the board, which leaves cell 9.
    EXPECT_EQ(ids(lm->GetPackageArea(2, 2, 1, 0, [](Square* sq) { return sq->col != 1; })), (std::vector<int>{9}));
}

TEST_F(DestroyTest, PianoNotesAndCheersAreRationed) {
    // Two hits in one frame: a note and none; the notes run 1, 3, 5, 7, 2, ...
    EXPECT_EQ(lm->GetPianoNoteIndex(), 1);
    EXPECT_EQ(lm->GetPianoNoteIndex(), -1);
    Frames(3, kDt);
    EXPECT_EQ(lm->GetPianoNoteIndex(), 3);
    Frames(3, kDt);
    EXPECT_EQ(lm->GetPianoNoteIndex(), 5);
    Frames(3, kDt);
    EXPECT_EQ(lm->GetPianoNoteIndex(), -1) << "a fourth note within 0.2 s";
    Frames(20, kDt);
    // A refused call does not use up a note: 7 follows 5 although a call in between returned -1.
    EXPECT_EQ(lm->GetPianoNoteIndex(), 7);
    Frames(3, kDt);
    EXPECT_EQ(lm->GetPianoNoteIndex(), 2);

    Build({"..."});
    lm->PlayCheerEffect(board->At(0, 0), 1);
    const float cool = lm->cheerCoolDownTime;
    EXPECT_NEAR(cool, engine::Time::time() + 1.0f, 1e-5f);
    Frames(50, kDt);
    lm->PlayCheerEffect(board->At(0, 0), 2);
    EXPECT_EQ(lm->cheerCoolDownTime, cool) << "one cheer a second";
    Frames(60, kDt);
    // By now 1.1 s have passed since the first cheer, so the cool down no longer holds anything
    // back. The unchanged time shows that neither the call with 4 nor the one in the tutorial
    // state started a new one.
    lm->PlayCheerEffect(board->At(0, 0), 4);
    lm->SetGameStatus(game::GameState::Tutorial);
    lm->PlayCheerEffect(board->At(0, 0), 0);
    EXPECT_EQ(lm->cheerCoolDownTime, cool);
}

}  // namespace
