#include <gtest/gtest.h>

#include "core/pools/PoolBehaviour.h"
#include "engine/GameObject.h"
#include "match/pieces/Item.h"
#include "tests/support/EngineFixture.h"

using game::Item;

namespace {

class ItemTest : public test::EngineTest {};

TEST_F(ItemTest, JoinsMatchesAndFallsOnlyWhenNothingHoldsIt) {
    struct Case {
        const char* what;
        bool Item::*flag;
        bool canJoin;
        bool canFall;
    };
    const Case cases[] = {
        {"free", nullptr, true, true},
        {"locked", &Item::locked, false, false},
        {"falling", &Item::falling, false, false},
        {"destroying", &Item::destroying, false, false},
        {"sliding", &Item::sliding, false, false},
        {"part of bomb", &Item::partOfBomb, false, false},
        {"turning", &Item::turning, false, false},
        {"triggered", &Item::triggered, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item* item = engine::GameObject::Create("Piece")->AddComponent<Item>();
        if (c.flag) item->*c.flag = true;
        EXPECT_EQ(item->CanJoinMatch(), c.canJoin);
        EXPECT_EQ(item->CanFallDown(), c.canFall);
        item->gameObject()->SetActive(false);
        EXPECT_FALSE(item->CanJoinMatch());
    }
}

TEST_F(ItemTest, InitDataMakesAPooledPieceReusableAgain) {
    Item* item = engine::GameObject::Create("Piece")->AddComponent<Item>();
    const auto* gate = item->gameObject()->GetComponent<game::PoolBehaviour::IPooledItem>();
    ASSERT_EQ(gate, item);
    item->canBePooled = false;
    item->locked = item->falling = item->destroying = item->partOfBomb = true;
    item->fallSpeed = 4.0f;
    EXPECT_FALSE(gate->CanBePooled());

    item->InitData(1003, true);
    EXPECT_TRUE(gate->CanBePooled());
    EXPECT_TRUE(item->CanJoinMatch());
    EXPECT_EQ(item->fallSpeed, 1.0f) << "minSpeed";
    EXPECT_EQ(item->NextType, item->elementId) << "no change pending";
}

}  // namespace
