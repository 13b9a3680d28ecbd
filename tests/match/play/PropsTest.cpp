/*
 * Checks the board props by their timing: which cells they hit, when they do so and when touch
 * input returns. A prop is started directly or by a tap on a piece, then frames of a fixed length
 * are stepped while the test pieces count their destroy calls. The effect object is looked up
 * under the fly root that the fixture creates, and activity reports are parsed from the recorded
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/CameraManager.h"
#include "match/board/Square.h"
#include "tests/match/play/GuideFixture.h"

namespace {

using game::Square;

/// Props on a text board, with the shipped pools of their effect objects.
class PropsTest : public test::GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        lm->SetGameStatus(game::GameState::Playing);
        // The root has to exist before a prop is played, because Effect searches its children.
        lm->flyItemRoot = engine::RectTransform::Of(engine::GameObject::Create("flyItemRoot"));
    }
    // The cast is unchecked, so the cell must hold one of the text board's test pieces; an empty
    // cell gives null.
    test::TestPiece* PieceAt(int col, int row) const {
        return static_cast<test::TestPiece*>(board->At(col, row)->Item());
    }
    /// The prop's effect object, placed under the fly root.
    engine::GameObject* Effect(const std::string& name) const {
        // Only the start of the name is compared, so a suffix on the object's name does no harm.
        // The first match wins.
        for (engine::Transform* t : lm->flyItemRoot->transform()->Children())
            if (t->gameObject()->name.rfind(name, 0) == 0) return t->gameObject();
        return nullptr;
    }
    /// "AddDailyActivity" reports so far, by the count each carried.
    std::vector<int> DailyReports() const {
        std::vector<int> counts;
        const std::string key = "AddDailyActivity[";
        // stoi stops at the first character that is no digit, so a report starting
        // "AddDailyActivity[1," yields 1 whatever follows.
        for (const std::string& e : events)
            if (e.rfind(key, 0) == 0) counts.push_back(std::stoi(e.substr(key.size())));
        return counts;
    }
    /// Steps frames of `dt` until `seconds` passed, calling `each` with the time since the start.
    template <class F>
    void Run(float seconds, float dt, F each) {
        // Half a frame is taken off the limit so that rounding in the summed time cannot add a
        // frame: 1 s in steps of 0.01 s ends once 0.995 s is reached, after about 100 frames.
        const float start = engine::Time::time();
        while (engine::Time::time() - start < seconds - dt / 2) {
            Frames(1, dt);
            each(engine::Time::time() - start);
        }
    }
};

TEST_F(PropsTest, TheHairdryerSweepsItsRowFromTheFirstRealCellAndHoldsItUntilItEnds) {
    // In the middle row column 0 is no real cell, so the sweep covers columns 1 to 8. Its three c
    // pieces, at columns 2, 5 and 8, are the ones of 1003 that get reported.
    UseBoard({"abcabcabc", "#bcabcabc", "abcabcabc"});
    lm->SetBlockTouch(true);  // as the tap does
    const float tap = engine::Time::time();
    lm->PlayHairdryerEffect(board->At(5, 1));
    engine::GameObject* fx = Effect("fx_chuifengji");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(game::CameraManager::Ins()->onCount, 1) << "post-processing on";

    // A value of -1 means not hit yet, which keeps the first hit time when later frames see the
    // same count. Index 0 stays unused.
    std::vector<float> hits(9, -1.0f);
    Run(1.0f, 0.01f, [&](float t) {
        for (int col = 1; col < 9; ++col)
            if (hits[col] < 0 && PieceAt(col, 1)->destroyCalls > 0) hits[col] = t;
    });
    // A wait ends in the first frame at or after its time, so each may run one frame long.
    EXPECT_NEAR(hits[1], 0.4f, 0.011f);
    for (int col = 1; col < 9; ++col) {
        SCOPED_TRACE(col);
        if (col > 1) {
            // The step is 0.05 s. With frames of 0.01 s a gap may stretch to 0.06 s, and both
            // bounds leave 0.001 s for rounding.
            EXPECT_GE(hits[col] - hits[col - 1], 0.049f);
            EXPECT_LE(hits[col] - hits[col - 1], 0.061f);
        }
        EXPECT_EQ(PieceAt(col, 1)->destroyCalls, 1) << "hit once";
        EXPECT_EQ(board->At(col, 1)->PlayingEffects(), 1) << "held";
        EXPECT_EQ(PieceAt(col, 0)->destroyCalls + PieceAt(col, 2)->destroyCalls, 0) << "other rows untouched";
    }
    EXPECT_EQ(lm->destroySquareByProp.size(), 8u);
    EXPECT_EQ(DailyReports(), (std::vector<int>{1, 1, 1})) << "one report per hit piece of 1003";
    EXPECT_TRUE(lm->BlockTouch());

    // Runs for what is left of the 2 s since the tap plus two frames; after the first second that
    // is about 1.02 s.
    Run(2.0f - (engine::Time::time() - tap) + 0.02f, 0.01f, [](float) {});
    EXPECT_FALSE(lm->BlockTouch()) << "touch back at 2 s";
    EXPECT_TRUE(lm->destroySquareByProp.empty());
    for (int col = 1; col < 9; ++col) EXPECT_EQ(board->At(col, 1)->PlayingEffects(), 0);
    EXPECT_EQ(game::CameraManager::Ins()->onCount, 0);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(PropsTest, TheShaverSweepsItsColumnFromTheLowestRealCellUpwards) {
    // Column 1 reads b, c, a, b from the top and ends in a cell that is not real. Its single c is
    // the reason for one report.
    UseBoard({"abc", "bca", "cab", "abc", "###"});
    lm->SetBlockTouch(true);
    lm->PlayShaverEffect(board->At(1, 1));
    EXPECT_TRUE(log.Contains("square_1_3_11 clicked")) << "the first cell's name";
    engine::GameObject* fx = Effect("fx_lifaqi");
    ASSERT_NE(fx, nullptr);
    const float startY = fx->transform()->position().y;

    std::vector<float> hits(4, -1.0f);
    float released = -1.0f;
    // The run must outlast the release at 0.9 s and the hiding 0.5 s later, so 1.5 s leaves a
    // small margin after 1.4 s.
    Run(1.5f, 0.01f, [&](float t) {
        for (int row = 0; row < 4; ++row)
            if (hits[row] < 0 && PieceAt(1, row)->destroyCalls > 0) hits[row] = t;
        if (released < 0 && !lm->BlockTouch()) released = t;
    });
    // Row 3 is the lowest real cell: half a cell at 5 cells/s, then one cell every 0.2 s.
    for (int row = 3; row >= 0; --row) {
        SCOPED_TRACE(row);
        // Counted from row 3, the times are 0.1, 0.3, 0.5 and 0.7 s; the release follows one step
        // after the last.
        EXPECT_NEAR(hits[row], 0.1f + 0.2f * static_cast<float>(3 - row), 0.025f);
        EXPECT_EQ(PieceAt(1, row)->destroyCalls, 1);
        EXPECT_EQ(board->At(1, row)->PlayingEffects(), 0) << "released after the top row";
    }
    EXPECT_NEAR(released, 0.9f, 0.025f) << "past the top row";
    EXPECT_EQ(DailyReports(), (std::vector<int>{1})) << "gathered and reported once";
    EXPECT_GT(fx->transform()->position().y, startY) << "the shaver moved up";
    EXPECT_FALSE(fx->activeSelf()) << "hidden 0.5 s after the sweep";
    EXPECT_EQ(PieceAt(0, 3)->destroyCalls + PieceAt(2, 3)->destroyCalls, 0);
}

TEST_F(PropsTest, TheGloveHitsItsCellOnceAndGivesTouchBack) {
    UseBoard({"ac.", "cab"});
    struct Case {
        int col, row;
        bool piece;
    };
    // The second case aims at a cell without a piece: nothing is destroyed there, but touch must
    // still come back.
    for (const Case c : {Case{1, 0, true}, Case{2, 0, false}}) {
        SCOPED_TRACE(c.col);
        lm->SetBlockTouch(true);
        lm->PlayGloveEffect(board->At(c.col, c.row));
        engine::GameObject* fx = Effect("fx_quantao");
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->activeSelf());
        // Twelve frames make 0.24 s, just short of the release; two more make 0.28 s and pass it.
        Frames(12, 0.02f);
        EXPECT_TRUE(lm->BlockTouch()) << "not before 0.25 s";
        Frames(2, 0.02f);
        EXPECT_FALSE(lm->BlockTouch());
        // Events are kept across both cases, so the total stays at one: the first case adds the
        // report and the second adds none.
        EXPECT_EQ(DailyReports().size(), 1u) << "only the piece of 1003 is reported";
        if (c.piece) {
            EXPECT_EQ(PieceAt(c.col, c.row)->destroyCalls, 1);
            EXPECT_TRUE(PieceAt(c.col, c.row)->lastBombArea);
        }
        EXPECT_EQ(PieceAt(0, 0)->destroyCalls, 0) << "only its own cell";
        Frames(100, 0.02f);
        EXPECT_FALSE(fx->activeSelf()) << "hidden at 2 s";
    }
}

TEST_F(PropsTest, ATapWithTheGloveChosenPlaysTheGloveOnTheTappedCell) {
    UseBoard({"ac.", "cab"});
    // The chosen prop id turns the next tap on a piece into a use of that prop. Here 11 selects
    // the glove.
    lm->selectPropId = 11;
    PieceAt(1, 0)->ClickElement();
    EXPECT_TRUE(lm->BlockTouch()) << "touch waits for the prop";
    engine::GameObject* fx = Effect("fx_quantao");
    ASSERT_NE(fx, nullptr) << "the tap reached the glove";
    EXPECT_TRUE(fx->activeSelf());
    Frames(14, 0.02f);
    EXPECT_EQ(PieceAt(1, 0)->destroyCalls, 1);
    EXPECT_FALSE(lm->BlockTouch());
}

TEST_F(PropsTest, ATapWithAPropTheBoardDoesNotKnowLeavesTouchFree) {
    UseBoard({"ab"});
    // No prop answers to 14, so the tap logs an error and must not leave touch blocked, as nothing
    // would run to release it.
    lm->selectPropId = 14;
    PieceAt(0, 0)->ClickElement();
    EXPECT_FALSE(lm->BlockTouch());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "unknown prop id 14"));
    EXPECT_TRUE(log.Contains("click element"));
}

}  // namespace
