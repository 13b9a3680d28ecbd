/*
 * Covers an item with layers of jeans and checks how each hit takes one layer off in a collect
 * animation of its own. The target falls when that animation ends, while the board's count of
 * jeans falls with the last layer. The level manager counts running animations, so each start must
 * be matched by exactly one end, whether that comes from the animation's event or from its return
 * to the pool. The piece beneath stays locked in until no layer is left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "match/pieces/anims/JeansBCA.h"
#include "match/pieces/obstacles/ObsFrozen.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::JeansBCA;
using game::ObsFrozen;

constexpr int kJeans = 2001;

class ObsFrozenTest : public test::ObstacleBoardTest {
protected:
    void BuildJeans(int layers) {
        // Cells are numbered from 1, row by row, so column 3 in row 3 of a board 7 wide is 3 * 7 +
        // 3 + 1 = 25.
        const std::string obs = "{\"" + std::to_string(3 * 7 + 3 + 1) +
                                "\": [{\"ID\": 2001, \"layerNum\": " + std::to_string(layers) + "}]}";
        BuildWith(test::kBoard, 7, R"({"2001": 9, "1006": 99})", obs);
    }
    /// The jeans collect animations out of their pool now.
    static std::vector<JeansBCA*> Running() {
        std::vector<JeansBCA*> out;
        for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[game::PoolObjName::JeansCollectAnim])
            if (auto* member = ref.Get(); member && member->gameObject()->activeSelf())
                if (auto* anim = member->gameObject()->GetComponent<JeansBCA>()) out.push_back(anim);
        return out;
    }
    int TargetLeft() const { return *lm->levelTargets->Find(kJeans); }
};

TEST_F(ObsFrozenTest, EachLayerLeavesInItsOwnCollectAnimationAndOnlyTheLastLowersTheBoardCount) {
    BuildJeans(3);
    auto* jeans = TopAt<ObsFrozen>(3, 3);
    ASSERT_NE(jeans, nullptr);
    EXPECT_EQ(jeans->LayerCount(), 3);
    EXPECT_EQ(field->GetCount(kJeans), 1);
    // One picture is shown per layer count, at the index one below it: 3 layers show entry 2.
    EXPECT_TRUE(jeans->srLayers[2]->enabled && !jeans->srLayers[1]->enabled);
    std::vector<int> indices;
    for (int hit = 0; hit < 3; ++hit) {
        At(3, 3)->DestroyBlock(false, -1, 500 + hit, false);
        const std::vector<JeansBCA*> running = Running();
        ASSERT_EQ(running.size(), 1u) << "hit " << hit;
        // The animation is picked by the layers present before the hit, which gives 3, 2 and 1
        // over the three hits.
        indices.push_back(running[0]->curIndex);
        EXPECT_EQ(lm->collectingItemCount, 1) << "hit " << hit;
        Frames(90);  // every animation of a layer ends within 1.5 s
        EXPECT_EQ(lm->collectingItemCount, 0) << "hit " << hit;
        EXPECT_EQ(TargetLeft(), 9 - (hit + 1)) << "each layer counts once, at its animation's end";
        EXPECT_EQ(field->GetCount(kJeans), hit < 2 ? 1 : 0) << "hit " << hit;
    }
    EXPECT_EQ(indices, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(At(3, 3)->GetTopObstacle(), nullptr);
    // The pointer may still be read here because the pool switches the object off instead of
    // destroying it.
    EXPECT_FALSE(jeans->gameObject()->activeSelf()) << "back in its pool";
    EXPECT_EQ(jeans->PlayAnimCount(), 0);
    EXPECT_TRUE(Running().empty());
}

// The end event and the pool return come in either order within a frame;
// the count always comes back down.
TEST_F(ObsFrozenTest, TheEndRunsOnceBeforeTheAnimationGoesBackToItsPool) {
    // Each order starts from two layers and a target of 9, so a single count leaves 8 and a double
    // one would show as 7.
    for (const bool poolFirst : {true, false}) {
        SCOPED_TRACE(poolFirst ? "pool first" : "event first");
        BuildJeans(2);
        auto* jeans = TopAt<ObsFrozen>(3, 3);
        At(3, 3)->DestroyBlock(false, -1, 77, false);
        ASSERT_EQ(Running().size(), 1u);
        JeansBCA* anim = Running()[0];
        EXPECT_EQ(jeans->PlayAnimCount(), 1);
        if (poolFirst) {
            // Cuts the animation off before its event. The return has to run the end itself, or
            // the collecting count would stay at 1.
            game::ObjectPooler::Ins()->PutBack(anim->gameObject());
        } else {
            anim->OnAnimComplete();
            anim->OnAnimComplete();  // a second event changes nothing
        }
        EXPECT_EQ(jeans->PlayAnimCount(), 0);
        EXPECT_EQ(lm->collectingItemCount, 0);
        EXPECT_EQ(TargetLeft(), 8);
        // Long enough for a late end event to arrive, which must not count the layer a second
        // time.
        Frames(90);
        EXPECT_EQ(lm->collectingItemCount, 0);
        EXPECT_EQ(TargetLeft(), 8) << "counted once";
        EXPECT_EQ(jeans->LayerCount(), 1);
        // The next order needs a new world, as the target and the pools were changed by this one.
        engine::Player::Reset();
        SetUp();
    }
}

TEST_F(ObsFrozenTest, TheItemUnderJeansIsShieldedAndStuckUntilTheLastLayerGoes) {
    BuildJeans(1);
    game::Item* under = ItemAt(3, 3);
    ASSERT_NE(under, nullptr);
    EXPECT_FALSE(At(3, 3)->CanGoOut());
    EXPECT_FALSE(At(3, 3)->CanTouch());
    // This goes through the item's own destroy call instead of the block's, and the jeans must
    // still take the hit in its place.
    At(3, 3)->DestroyItem(true, -1, 600, false);
    EXPECT_FALSE(under->destroying) << "the bomb took the layer, not the piece";
    Frames(90);
    EXPECT_EQ(At(3, 3)->GetTopObstacle(), nullptr);
    // With the last layer gone the same piece may move again, so the lock came from the jeans and
    // not from the square.
    EXPECT_TRUE(At(3, 3)->CanGoOut());
}

}  // namespace
