/*
 * Checks how a piece's state flags decide whether it may match or fall, and how pooling, colour
 * and type changes act on that state. Each test builds bare pieces on engine objects without a
 * board, sets fields directly and reads the answers back at once, with no frame run in between.
 * The coloured pieces come from one helper that assembles them inactive, so activation happens
 * with the element id and the companion already in place.
 */
#include <gtest/gtest.h>

#include "core/pools/PoolBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/pieces/IColorableComponent.h"
#include "match/pieces/Item.h"
#include "tests/support/EngineFixture.h"

using game::Item;

namespace {

class ItemTest : public test::EngineTest {};

TEST_F(ItemTest, JoinsMatchesAndFallsOnlyWhenNothingHoldsIt) {
    struct Case {
        const char* what;
        // A pointer to the one flag the case raises; null means that none is raised, so it must be
        // tested before it is applied.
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
        // Deactivation has to win over the flags: even the free and the triggered piece, which
        // could join a moment ago, must now refuse.
        item->gameObject()->SetActive(false);
        EXPECT_FALSE(item->CanJoinMatch());
    }
}

TEST_F(ItemTest, InitDataMakesAPooledPieceReusableAgain) {
    Item* item = engine::GameObject::Create("Piece")->AddComponent<Item>();
    // Looks the piece up through the pool's interface, as a pool would; getting the same object
    // back shows that the piece itself answers whether it can be reused.
    const auto* gate = item->gameObject()->GetComponent<game::PoolBehaviour::IPooledItem>();
    ASSERT_EQ(gate, item);
    item->canBePooled = false;
    // Leaves the piece as dirty as a used one, so that InitData has to reset every one of these
    // fields for the checks below to pass.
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

namespace {

// An inactive piece of element `id` with a colour companion, then activated.
Item* ColouredPiece(int id) {
    engine::GameObject* go = engine::GameObject::Create("Piece");
    go->SetActive(false);
    Item* item = go->AddComponent<Item>();
    item->elementId = static_cast<game::ElementID>(id);
    go->AddComponent<game::IColorableComponent>();
    go->SetActive(true);
    return item;
}

TEST_F(ItemTest, TheColourCompanionHoldsTheColourAndTheRainbowKeepsItsOwn) {
    engine::LogCapture log;  // no sprite atlas here
    Item* plain = ColouredPiece(1001);
    ASSERT_TRUE(plain->HasColorComponent());
    // The qualified name calls the base class's function, which has to reach the companion as
    // well.
    plain->BoardItem::SetColor(3);  // as the board sets it
    EXPECT_EQ(plain->colorableComponent->color, 3);
    EXPECT_EQ(plain->Color(), 3);
    // The replacement colour is not fixed, so only its range, 0 to 5, can be checked.
    plain->SetColor(9);  // out of range: a colour from the level's generator
    EXPECT_GE(plain->Color(), 0);
    EXPECT_LT(plain->Color(), 6);
    EXPECT_EQ(plain->BoardItem::Color(), plain->Color()) << "the match search sees the companion's colour";

    Item* rainbow = ColouredPiece(1105);
    // Element 1105 ignores the 4 it is given and keeps reporting 0, through the base class too.
    rainbow->BoardItem::SetColor(4);
    EXPECT_EQ(rainbow->Color(), 0);
    EXPECT_EQ(rainbow->BoardItem::Color(), 0);
}

TEST_F(ItemTest, ChangingIntoAColourLeavesThePieceAndHandsItBack) {
    Item* item = ColouredPiece(1001);
    item->NextType = game::ElementID::Normal_3;
    Item* result = nullptr;
    item->ChangeType([&](Item* changed) { result = changed; }, true, true);
    // No frame has run since the call, so the callback must already have been invoked inside
    // ChangeType.
    EXPECT_EQ(result, item);
    EXPECT_TRUE(item->gameObject()->activeSelf());
}

}  // namespace
