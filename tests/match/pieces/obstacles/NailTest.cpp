/*
 * Lays nails on the test board and checks their corner light, their breaking and their spreading.
 * A hit marks the nail as destroyed at once, but the nail stays on its cell for some frames before
 * it goes and is counted, so tests look both before and after running frames. Neighbouring nails
 * know each other through aroundCarpets, which has to be updated when one grows or goes, because
 * the light depends on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "match/pieces/obstacles/ObsNail.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::ObsNail;

class NailTest : public test::ObstacleBoardTest {
protected:
    /// Nails at the 1-based cells of `cells` on the 7-wide board, as the level's target.
    void Lay(const std::vector<int>& cells) {
        // Builds one JSON object keyed by cell; the target equals the number of nails, so Left
        // starts at cells.size(). A length above 1 means a record already follows the brace.
        std::string obs = "{";
        for (int cell : cells) {
            if (obs.size() > 1) obs += ",";
            obs += "\"" + std::to_string(cell) + "\": [{\"ID\": 2221}]";
        }
        BuildWith(test::kBoard, 7, "{\"2221\": " + std::to_string(cells.size()) + ", \"1006\": 99}", obs + "}");
    }
    int Left(int elemId) const { return *lm->levelTargets->Find(elemId); }
    // Empty when there is no renderer, it is switched off or it has no sprite, so "" in a case
    // means that no light is seen.
    static std::string Light(ObsNail* nail) {
        engine::SpriteRenderer* light = nail->srLight.Get();
        return light && light->enabled && light->sprite ? light->sprite->name : "";
    }
};

TEST_F(NailTest, AnExposedTopCornerShowsItsLight) {
    // (2, 2) alone at its top and left; (3, 2) has a nail at its left; (5, 4) one above.
    Lay({17, 18, 27, 34});
    // Cells 27 and 34 are (5, 3) and (5, 4), one above the other, so the lower nail has no exposed
    // top and shows no light.
    const struct {
        int col, row;
        const char* light;
    } cases[] = {
        {2, 2, "NailLight_1_1"},
        {3, 2, "NailLight_1_2"},
        {5, 4, ""},
        {5, 3, "NailLight_1_1"},
    };
    for (const auto& c : cases) {
        auto* nail = TopAt<ObsNail>(c.col, c.row);
        ASSERT_NE(nail, nullptr) << c.col << "," << c.row;
        EXPECT_EQ(Light(nail), c.light) << c.col << "," << c.row;
    }
}

TEST_F(NailTest, AHitBreaksTheNailButSparesItsPieceWhichTheNextHitTakes) {
    Lay({17, 18});
    auto* nail = TopAt<ObsNail>(2, 2);
    ASSERT_NE(nail, nullptr);
    EXPECT_TRUE(nail->CanBeFlyTarget(7));
    nail->AddFlyBomb(7);
    EXPECT_FALSE(nail->CanBeFlyTarget(8)) << "one fly bomb at a time";
    EXPECT_TRUE(nail->CanBeFlyTarget(7));
    // The reservation is given back so that the hits below meet a nail with no bomb on it.
    nail->RemoveFlyBomb(7);

    game::BoardItem* piece = At(2, 2)->Item();
    // Cleared first, so that the flag found set below comes from this hit.
    lm->destroyedNailInRound = false;
    At(2, 2)->DestroyItem(600, false);
    EXPECT_TRUE(nail->destroyed);
    EXPECT_FALSE(piece->destroying) << "the nail shields it";
    EXPECT_TRUE(lm->destroyedNailInRound);
    EXPECT_EQ(std::count(lm->obsNails.begin(), lm->obsNails.end(), nail), 0) << "it leaves the list when hit";
    EXPECT_EQ(TopAt<ObsNail>(2, 2), nail) << "it goes a moment later";
    EXPECT_EQ(Left(2221), 2);

    // No frame has run since the first hit: the broken nail is still on the cell but already lets
    // the hit through to the piece.
    At(2, 2)->DestroyItem(601, false);
    EXPECT_TRUE(piece->destroying) << "a nail being removed shields no more";
    Frames(6);
    EXPECT_EQ(TopAt<ObsNail>(2, 2), nullptr);
    EXPECT_EQ(Left(2221), 1) << "counted once";
    auto* other = TopAt<ObsNail>(3, 2);
    // Slots run row by row over the 3 × 3 cells around a nail, so 3 is its left neighbour, here
    // the nail that went from (2, 2). The light changes from NailLight_1_2 to NailLight_1_1 with
    // it.
    EXPECT_EQ(other->aroundCarpets[3], nullptr);
    EXPECT_EQ(Light(other), "NailLight_1_1") << "its neighbour redrew";

    // A side impact takes the other.
    At(3, 2)->SideImpace(1003);
    EXPECT_TRUE(other->destroyed);
    Frames(6);
    EXPECT_EQ(TopAt<ObsNail>(3, 2), nullptr);
    EXPECT_EQ(Left(2221), 0);
}

TEST_F(NailTest, AGrownNailRaisesTheTargetShowsLateAndFadesIn) {
    // (0, 0) is boxed in by the nails at (1, 0) and (0, 1); the one at (6, 6) has free cells.
    Lay({1, 2, 8, 49});
    auto* corner = TopAt<ObsNail>(0, 0);
    ASSERT_NE(corner, nullptr);
    EXPECT_FALSE(corner->RandomSpread()) << "no free cell on the board";

    int added = 0;
    game::MessageCenter::Add("AddTargetCount", game::MsgListener([&](game::BaseMsg&) { ++added; }));
    auto* last = TopAt<ObsNail>(6, 6);
    ASSERT_TRUE(last->RandomSpread());
    // (6, 6) is the board's last corner, so a new nail can only be at its left or above it; which
    // one is left to the draw.
    ObsNail* grown = TopAt<ObsNail>(5, 6) ? TopAt<ObsNail>(5, 6) : TopAt<ObsNail>(6, 5);
    ASSERT_NE(grown, nullptr) << "on the left or above";
    // Four nails were laid, and the grown one raises the target to 5.
    EXPECT_EQ(Left(2221), 5);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(std::count(lm->obsNails.begin(), lm->obsNails.end(), grown), 1);
    // Seen from the grown nail, the old one is at its right (slot 5) or below it (slot 7). The
    // opposite slot is 8 - slot: 3 for the left, 1 for above.
    const int slot = grown == TopAt<ObsNail>(5, 6) ? 5 : 7;
    EXPECT_EQ(grown->aroundCarpets[static_cast<std::size_t>(slot)], last);
    EXPECT_EQ(last->aroundCarpets[static_cast<std::size_t>(8 - slot)], grown) << "recorded at once";

    // Held by reference, so allOff reads the renderers' present state at each call.
    const auto& renderers = grown->SprRenderer();
    const auto allOff = [&] {
        return std::none_of(renderers.begin(), renderers.end(), [](auto* r) { return r->enabled; });
    };
    EXPECT_TRUE(allOff());
    Frames(26);  // 0.43 s
    EXPECT_TRUE(allOff());
    // 30 frames in all are 0.5 s, so 0.05 s of the 0.2 s fade has passed and alpha is strictly
    // between 0 and 1.
    Frames(4);  // shown at 0.45 s, fading in over 0.2 s
    engine::SpriteRenderer* part = grown->srLayers.empty() ? renderers.front() : grown->srLayers.front();
    EXPECT_TRUE(part->enabled);
    EXPECT_GT(part->color.a, 0.0f);
    EXPECT_LT(part->color.a, 1.0f);
    // 45 frames in all are 0.75 s, past the end of the fade at 0.65 s.
    Frames(15);
    EXPECT_FLOAT_EQ(part->color.a, 1.0f);
}

}  // namespace
