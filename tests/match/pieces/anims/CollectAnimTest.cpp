/*
 * Checks two pooled effects on a built board: a coin that flies to a counter and a cheer shown at
 * a cell. Each test builds the board, takes an object from the pooler, starts its component and
 * steps frames past its end, reading position and sprite along the way. The coin's arrival is also
 * watched through the message center.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "match/pieces/anims/CheerEffect.h"
#include "match/pieces/anims/CoinCollectAnim.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

class CollectAnimTest : public test::ItemBoardTest {};

TEST_F(CollectAnimTest, TheSettlementCoinSpinsTwiceOnItsWayAndRefreshesTheCoinTarget) {
    Build(test::kBoard, 7, test::kOpenTarget);
    std::vector<int> refreshed;
    game::MessageCenter::Add("RefreshTarget", game::MsgListener([&](game::BaseMsg& msg) {
                                 refreshed.push_back(static_cast<int>((*msg.args)[0].AsInt()));
                             }));
    engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject(game::PoolObjName::CollectRotateCoin);
    ASSERT_NE(go, nullptr);
    auto* coin = go->GetComponent<game::CoinCollectAnim>();
    ASSERT_NE(coin, nullptr);
    engine::Image* img = coin->imgCoin.Get();
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->gameObject()->transform()->parent(), go->transform()) << "the copy's own image";
    engine::Transform* counter = engine::GameObject::Create("coin cell")->transform();
    counter->SetPosition({6.0f, 3.0f, 0.0f});
    std::vector<std::string> frames;
    std::string last;
    coin->JumpToTarget(counter, 0.7f);
    // Steps short enough to see every waypoint.
    for (int i = 0; i < 20000 && go->activeSelf(); ++i) {
        // One millisecond a step, up to 20000 steps, gives the flight 20 simulated seconds; a coin
        // that never arrives then fails the check below instead of hanging the test.
        Frames(1, 0.001f);
        const engine::Sprite* s = img->sprite.Get();
        // Only a change of sprite is recorded, so the many steps that show the same picture add
        // one entry.
        if (s && s->name != last) frames.push_back(last = s->name);
    }
    EXPECT_FALSE(go->activeSelf()) << "back in its pool on arrival";
    // Waypoint 0 (the start) and 1 (the path's first point, at the start too)
    // pass in the first step; the arrival is waypoint 38.
    ASSERT_EQ(frames.size(), 38u);
    // Entry i should be picture (i + 1) % 19: entry 0 is picture 1, entry 18 is picture 0 and
    // entry 37 is 38 % 19 = 0, so two full turns end on picture 0.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], "BoonusCoin_" + std::to_string((i + 1) % 19)) << i;
    EXPECT_EQ(refreshed, (std::vector<int>{1202})) << "the coin's own target";
}

TEST_F(CollectAnimTest, ACheerOnTheTopRowShowsBelowItsCellElsewhereAbove) {
    Build(test::kBoard, 7, test::kOpenTarget);
    for (const int row : {0, 3}) {
        engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject(game::PoolObjName::CheerEffect);
        auto* cheer = go->GetComponent<game::CheerEffect>();
        ASSERT_NE(cheer, nullptr);
        cheer->PlayEffect(At(2, row), 5);
        const float dy = go->transform()->position().y - Pos(At(2, row)).y;
        // The offset is one unit either way; row 0 is the top row and takes the downward one.
        EXPECT_FLOAT_EQ(dy, row == 0 ? -1.0f : 1.0f);
        ASSERT_TRUE(cheer->srCheer.Get()->sprite.Get());
        EXPECT_EQ(cheer->srCheer.Get()->sprite.Get()->name, "cheer_5");
        Frames(70);
        EXPECT_FALSE(go->activeSelf()) << "its animation's end puts it back";
    }
}

}  // namespace
