/*
 * Builds a piece by hand from three sprites and a box collider, then checks how it handles hits,
 * drawing order, size, fly bomb reservations and taps. The fixture's host takes the level
 * controller's place, so a tap's outcome is read from the host's lists and flags, not from the
 * screen. The tap test needs a real cell, so it works on a text board instead of the loose piece.
 * Its parts run in order on one piece and share the host and the event list, so each count
 * includes what earlier parts left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/board/BaseElement.h"
#include "match/board/BoardObstacle.h"
#include "tests/match/board/FakeHost.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

// Records each side hit that the base class lets through, so the tests see the filter's result and
// not the raw calls.
class CountingElement : public game::BaseElement {
public:
    CountingElement() = default;
    // Declaring a copy constructor suppresses the implicit default one, which is why both are
    // spelled out.
    CountingElement(const CountingElement&) = default;
    void SideImpact(int elemId) override { hits.push_back(elemId); }
    std::vector<int> hits;
};

class BaseElementTest : public test::EngineTest {
protected:
    // Listeners go first: the tap test registers one that refers to a local vector, which is
    // already gone by now.
    void TearDown() override {
        game::MessageCenter::ClearAll();
        EngineTest::TearDown();
    }

    // A piece whose template has three renderers with orders [3, 5, 4].
    CountingElement* Piece() {
        engine::GameObject* go = engine::GameObject::Create("piece");
        int order = 0;
        for (int o : {3, 5, 4}) {
            engine::GameObject* child = engine::GameObject::Create("sprite" + std::to_string(order++));
            // With false the child keeps its local placement under the new parent.
            child->transform()->SetParent(go->transform(), false);
            auto* r = child->AddComponent<engine::SpriteRenderer>();
            r->sortingOrder = o;
            r->sortingLayerName = "Obstacle";
        }
        // The element is added last, after its sprites and collider, because the tests read
        // boxCollider and the renderers without running a frame.
        go->AddComponent<engine::BoxCollider2D>();
        return go->AddComponent<CountingElement>();
    }

    static std::vector<int> Orders(game::BaseElement* e) {
        std::vector<int> out;
        for (auto* r : e->SprRenderer()) out.push_back(r->sortingOrder);
        return out;
    }

    test::FakeHost host;
};

TEST_F(BaseElementTest, SideHitsCountOncePerAttackerWithinTheWindow) {
    // Trace: 1001 counts, its repeat is dropped, 1002 is another attacker and counts, and -1
    // counts both times because it names no attacker. That makes four hits.
    CountingElement* e = Piece();
    e->CheckSideImpact(1001);
    e->CheckSideImpact(1001);
    e->CheckSideImpact(1002);
    e->CheckSideImpact(-1);
    e->CheckSideImpact(-1);
    EXPECT_EQ(e->hits, (std::vector<int>{1001, 1002, -1, -1}));
    Frames(2);  // past 0.02 s
    e->CheckSideImpact(1001);
    EXPECT_EQ(e->hits.back(), 1001);
    EXPECT_EQ(e->hits.size(), 5u);
    // With isMatchOnce off, the repeat of 1001 counts at once although no frame has passed since
    // the last one.
    e->isMatchOnce = false;
    e->CheckSideImpact(1001);
    EXPECT_EQ(e->hits.size(), 6u);
}

TEST_F(BaseElementTest, DrawingOrderKeepsTheTemplateOffsets) {
    CountingElement* e = Piece();
    EXPECT_EQ(e->GetSortingLayerID(), "Obstacle");
    // The template orders 3, 5, 4 lie 0, 2 and 1 above 3, so a base of 20 gives 20, 22, 21.
    e->SetSortingOrder(20);
    EXPECT_EQ(Orders(e), (std::vector<int>{20, 22, 21}));
    // Adds to the template orders, not to the current ones: 3 + 10 = 13, not 20 + 10. Calling it
    // twice therefore changes nothing more.
    e->AddSortingOrder(10);
    EXPECT_EQ(Orders(e), (std::vector<int>{13, 15, 14}));
    e->AddSortingOrder(10);
    EXPECT_EQ(Orders(e), (std::vector<int>{13, 15, 14}));
    e->SetSortingLayer("Item Mask");
    EXPECT_EQ(e->SprRenderer()[0]->sortingLayerName, "Item mask") << "other spellings map to the layer list";
    e->ResetOrder();
    EXPECT_EQ(Orders(e), (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(e->SprRenderer()[2]->sortingLayerName, "Obstacle");
    e->HideSprite();
    EXPECT_FALSE(e->SprRenderer()[1]->enabled);
    e->ShowSprite();
    EXPECT_TRUE(e->SprRenderer()[1]->enabled);

    // A piece with no sprites must answer with an empty layer name and accept an order without
    // failing.
    auto* bare = engine::GameObject::Create("bare")->AddComponent<CountingElement>();
    EXPECT_EQ(bare->GetSortingLayerID(), "");
    bare->SetSortingOrder(7);  // nothing to move
}

TEST_F(BaseElementTest, ScaleAndColliderFitOneCell) {
    CountingElement* e = Piece();
    // The two numbers belong together: a collider of 1.09 scaled by 100/109 is exactly 1, the
    // width of a cell.
    EXPECT_FLOAT_EQ(e->scaleValue, 100.0f / 109.0f);
    ASSERT_NE(e->boxCollider, nullptr);
    EXPECT_FLOAT_EQ(e->boxCollider->size.x, 1.09f);
    EXPECT_FLOAT_EQ(e->boxCollider->size.y, 1.09f);
}

TEST_F(BaseElementTest, FlyBombReservations) {
    CountingElement* e = Piece();
    EXPECT_FALSE(e->CanBeFlyTarget(9));
    // Reserving twice with the same id still counts once, so one removal frees the piece and the
    // second finds nothing.
    e->AddFlyBomb(9);
    e->AddFlyBomb(9);
    EXPECT_EQ(e->FlyTargetCount(), 1);
    EXPECT_TRUE(e->CanBeFlyTarget(9, true));
    EXPECT_TRUE(e->RemoveFlyBomb(9));
    EXPECT_FALSE(e->RemoveFlyBomb(9));
    // Initialising the piece again drops the reservations left from its earlier use.
    e->AddFlyBomb(4);
    e->InitData(1001, false);
    EXPECT_EQ(e->FlyTargetCount(), 0);
}

TEST_F(BaseElementTest, TapsGoToTheTutorialOrToTheChosenProp) {
    test::TextBoard board({"ab"});
    // Column 1 of row 0 is cell 2, the number expected in the host's lists below.
    game::BaseElement* piece = board.At(1, 0)->Item();
    std::vector<std::string> events;
    game::MessageCenter::Add("UseGameProp",
                             game::MsgListener([&](game::BaseMsg&) { events.push_back("UseGameProp"); }));

    host.guideFinger = 1;  // the step expects a slide
    EXPECT_FALSE(piece->DoClick());
    EXPECT_TRUE(host.guideActions.empty());
    host.guideFinger = 0;
    piece->ClickElement();
    // The refused tap reported nothing, so this is the only entry: event 2 with the tapped cell's
    // index as its value.
    ASSERT_EQ(host.guideActions.size(), 1u);
    EXPECT_EQ(host.guideActions[0].first, 2);
    EXPECT_EQ(host.guideActions[0].second, (std::vector<int>{2}));

    host.propId = 12;
    piece->ClickElement();
    EXPECT_EQ(host.hairdryers, (std::vector<int>{2}));
    EXPECT_TRUE(host.blockTouch) << "the prop's effect unblocks touch when it ends";
    EXPECT_EQ(events.size(), 1u);

    // The glove on a cell whose covering obstacle blocks attacks uses nothing.
    host.blockTouch = false;
    host.propId = 11;
    // The flag is set on the owner while the tapped cell holds only a placeholder, so the refusal
    // is reached through belongToObs.
    auto* owner = engine::GameObject::Create("letter")->AddComponent<game::BoardObstacle>();
    owner->blockAttack = true;
    auto* placeholder = engine::GameObject::Create("placeholder")->AddComponent<game::BoardObstacle>();
    placeholder->belongToObs = owner;
    board.At(1, 0)->placeholderObs.push_back(placeholder);
    piece->ClickElement();
    EXPECT_FALSE(host.blockTouch);
    EXPECT_TRUE(host.gloves.empty());
    EXPECT_EQ(events.size(), 1u);

    // A prop id the board does not know leaves touch unblocked and says which.
    engine::LogCapture log;
    host.propId = 7;
    piece->ClickElement();
    EXPECT_FALSE(host.blockTouch);
    EXPECT_TRUE(log.Contains("unknown prop id 7"));
    // Still the one event of the hairdryer: neither the refused glove nor the unknown id announces
    // a used prop.
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
