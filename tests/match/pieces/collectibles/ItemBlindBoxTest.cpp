/*
 * Follows a blind box from its two layers to the bomb it turns into, and the way it redraws that
 * bomb between rounds. Hits reach the box through its square; the round logic is driven by setting
 * the level's move flag and dispatching RoundOver. Both tests use the box that Box() puts on the
 * board, so Box() has to run before box or LayerShown is used.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "match/pieces/collectibles/ItemBlindBox.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ItemBlindBox;

class ItemBlindBoxTest : public test::ObstacleBoardTest {
protected:
    ItemBlindBox* box = nullptr;

    // A box on (3, 3), cell 25 of the 7 x 7 board.
    void Box() {
        BuildWith(test::kBoard, 7, R"({"1301": 1, "1006": 99})", "{}", {{25, 1301}});
        box = dynamic_cast<ItemBlindBox*>(ItemAt(3, 3));
        ASSERT_NE(box, nullptr);
    }
    bool LayerShown(int i) const { return box->srLayers[static_cast<std::size_t>(i)]->gameObject()->activeSelf(); }
};

TEST_F(ItemBlindBoxTest, EachHitPeelsALayerAndTheLastTurnsTheBoxIntoItsPrize) {
    Box();
    ASSERT_EQ(box->LayerCount(), 2);
    EXPECT_TRUE(LayerShown(1));
    EXPECT_FALSE(LayerShown(0));
    ASSERT_GE(box->randomType, 1101);
    ASSERT_LE(box->randomType, 1105);
    // A line bomb, which the shipped templates make.
    const int prize = 1102;
    // Fixing the draw here lets the later check name the exact piece that replaces the box.
    box->randomType = prize;
    // Only the inner layer carries the prize's picture.
    auto prizeSprite = [this](int layer) {
        auto* sr = box->srLayers[static_cast<std::size_t>(layer)]
                       ->transform()
                       ->GetChild(0)
                       ->gameObject()
                       ->GetComponent<engine::SpriteRenderer>();
        return sr->sprite.Get();
    };
    EXPECT_NE(prizeSprite(0), nullptr);
    EXPECT_EQ(prizeSprite(1), nullptr);

    At(3, 3)->DestroyItem(true, -1, 800, false);
    EXPECT_EQ(box->LayerCount(), 1);
    EXPECT_TRUE(LayerShown(0));
    At(3, 3)->DestroyItem(true, -1, 800, false);
    EXPECT_EQ(box->LayerCount(), 1) << "one bomb peels one layer";
    Frames(40);
    At(3, 3)->SideImpace(1002);
    Frames(2);
    ASSERT_NE(ItemAt(3, 3), nullptr);
    EXPECT_EQ(ItemAt(3, 3)->elementIntId, prize);
    EXPECT_EQ(*lm->levelTargets->Find(1301), 0);
}

TEST_F(ItemBlindBoxTest, ThePrizeIsRedrawnAfterARoundWithAMoveAndNeverTheSameTwice) {
    Box();
    const struct {
        bool moveUsed;
        bool redrawn;
    } rounds[] = {{true, false} /* the first round only arms the box */, {false, false}, {true, true}, {true, true}};
    for (const auto& round : rounds) {
        const int before = box->randomType;
        lm->attackBlindBox = round.moveUsed;
        game::MessageCenter::Dispatch("RoundOver");
        // A redraw never returns the current prize, so a changed value is a sure sign of one and
        // an equal value means none happened.
        EXPECT_EQ(box->randomType != before, round.redrawn);
    }
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw) {
        // RandomBomb only returns a value; the test stores it, so the next draw has to avoid it.
        // 200 draws give each of the five prizes ample chance to appear.
        const int next = box->RandomBomb();
        EXPECT_NE(next, box->randomType);
        box->randomType = next;
        seen.insert(next);
    }
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
