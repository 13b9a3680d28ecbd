/*
 * Checks what obstacles share: scale on creation, order within a cell, showing and removing
 * layers, and the count of running animations. Most tests make bare Obstacle components by hand
 * and place them on the cells of a built board, so a single rule can be tried without level data
 * for each kind. The animation test needs no board: a RecordingHost notes the calls and the
 * collecting count that the obstacle causes. Loops over case tables reset the player between
 * cases, because objects and listeners would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "match/level/GridConfig.h"
#include "match/pieces/obstacles/Obstacle.h"
#include "tests/match/pieces/RecordingHost.h"
#include "tests/match/pieces/obstacles/ObstacleBoard.h"

namespace {

using game::Obstacle;

class ObstacleTest : public test::ObstacleBoardTest {
protected:
    /// An obstacle of `elemId` with `layers` layer sprites, on no cell yet.
    Obstacle* Make(int elemId, int layers = 1, glm::vec3 scale = glm::vec3(1.0f)) {
        // The steps follow the order the component needs: the scale must be on the transform
        // before AddComponent, because the obstacle adjusts it by the time Make returns. Layers,
        // element info and id are filled in afterwards by hand, and InitData runs only in Place.
        engine::GameObject* go = engine::GameObject::Create("obstacle " + std::to_string(elemId));
        go->transform()->SetLocalScale(scale);
        auto* o = go->AddComponent<Obstacle>();
        for (int i = 0; i < layers; ++i) {
            engine::GameObject* layer = engine::GameObject::Create("layer");
            // The layer keeps its local transform, so a scale on the parent applies to it too.
            layer->transform()->SetParent(go->transform(), false);
            o->srLayers.push_back(layer->AddComponent<engine::SpriteRenderer>());
        }
        o->elemInfo = game::GridConfig::GetElementById(elemId);
        o->elementIntId = elemId;
        return o;
    }
    // The square is set first because neither InitData nor AddObstacleToSquare is given one.
    void Place(Obstacle* o, game::Square* sq) {
        o->square = sq;
        o->InitData();
        o->AddObstacleToSquare();
    }
};

TEST_F(ObstacleTest, ATemplateAtUnitScaleShowsAtOneCellAnyOtherKeepsItsScale) {
    Build(test::kBoard, 7, test::kOpenTarget);
    const struct {
        glm::vec3 scale;
        glm::vec3 shown;
    } cases[] = {
        {glm::vec3(1.0f), glm::vec3(0.9174312f)},
        {glm::vec3(2.0f), glm::vec3(2.0f)},
        {{1.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 2.0f}},
    };
    // Nothing is placed here, so the scale is settled by creation alone. The third case has x and
    // y at 1 but z at 2, which is not unit scale, and so it stays unchanged.
    for (const auto& c : cases) EXPECT_EQ(Make(2001, 1, c.scale)->transform()->localScale(), c.shown);
}

// Entries of equal element order keep the order they were placed in; higher orders go first.
TEST_F(ObstacleTest, ObstaclesOfEqualOrderKeepTheirPlacingOrder) {
    Build(test::kBoard, 7, test::kOpenTarget);
    game::Square* sq = At(2, 2);
    Obstacle* carpet = Make(2101);  // order 1
    Obstacle* first = Make(2001);   // order 2
    Obstacle* second = Make(2131);  // order 2
    Obstacle* nail = Make(2221);    // order 4
    // Placed as orders 1, 2, 2, 4 and listed as 4, 2, 2, 1. The two entries of order 2 keep
    // `first` ahead of `second`.
    for (Obstacle* o : {carpet, first, second, nail}) Place(o, sq);
    EXPECT_EQ(sq->obstacles, (std::vector<game::BoardObstacle*>{nail, first, second, carpet}));
    sq->ForgetElement(nail);
    EXPECT_EQ(sq->GetTopObstacle(), first);
    Obstacle* hidden = Make(2001);
    // Must be cleared before Place, since the list is joined there. The size stays 3: four placed,
    // the nail forgotten, the hidden one not added.
    hidden->attackable = false;
    Place(hidden, sq);
    EXPECT_EQ(sq->obstacles.size(), 3u) << "an obstacle that cannot be attacked stays off the list";
}

TEST_F(ObstacleTest, NoLayersLeftRemovesTheObstacleBelowZeroShowsNothing) {
    const struct {
        int layers;
        bool forAnchor;
        bool removed;
        int cleared;
    } cases[] = {{0, false, true, 0}, {0, true, true, 1}, {-1, true, false, 0}, {2, true, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("layers " + std::to_string(c.layers) + (c.forAnchor ? " anchor" : ""));
        Build(test::kBoard, 7, test::kOpenTarget);
        // Set after Build and before SetLayerCount, which acts on it.
        game::GameConfig::Instance()->ForAnchor = c.forAnchor;
        int cleared = 0;
        game::MessageCenter::Add("ObstacleCleared", game::MsgListener([&](game::BaseMsg&) { ++cleared; }));
        game::Square* sq = At(1, 1);
        Obstacle* o = Make(2001, 3);
        Place(o, sq);
        o->SetLayerCount(c.layers);
        EXPECT_EQ(sq->obstacles.empty(), c.removed);
        EXPECT_EQ(cleared, c.cleared);
        int shown = 0;
        // At most one layer sprite is on at a time: with 2 of 3 layers left it is srLayers[1], the
        // one at count - 1.
        for (const engine::SpriteRenderer* r : o->srLayers) shown += r->enabled ? 1 : 0;
        EXPECT_EQ(shown, c.layers > 0 ? 1 : 0);
        if (c.layers > 0) {
            EXPECT_TRUE(o->srLayers[static_cast<std::size_t>(c.layers - 1)]->enabled);
        }
        // The listener holds a reference to this pass's local `cleared`, so it has to go before
        // the pass ends. The fixture's SetUp is then run again by hand, as the framework calls it
        // only once per test.
        game::MessageCenter::ClearAll();
        engine::Player::Reset();
        SetUp();
    }
}

TEST(ObstacleAnimCountTest, BackToZeroStartsTheMoveCheckOrAfterTheEndTheWinCheck) {
    const struct {
        bool gameOver;
        game::GameState status;
        std::vector<std::string> atOnce;
        std::vector<std::string> later;
    } cases[] = {
        {false, game::GameState::Playing, {"CheckPossibleCombines"}, {"CheckPossibleCombines"}},
        {true, game::GameState::PreWinAnimations, {}, {"CheckWinLose obstacle"}},
        // The obstacles left after a win are gone: the settle check starts bonus time.
        {true,
         game::GameState::ClearComplete,
         {"CheckPossibleCombines"},
         {"CheckPossibleCombines", "CheckWinLose obstacle"}},
    };
    for (const auto& c : cases) {
        engine::Player::Reset();
        test::RecordingHost host;
        host.gameOver = c.gameOver;
        host.status = c.status;
        auto* o = engine::GameObject::Create("obstacle")->AddComponent<Obstacle>();
        // The count goes 2, 1, 0, and only the step to 0 causes calls. The host's collecting count
        // follows each change, so it reads 1 after the second call.
        o->SetPlayAnimCount(2);
        o->SetPlayAnimCount(1);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(host.collecting, 1);
        o->SetPlayAnimCount(0);
        EXPECT_EQ(host.calls, c.atOnce);
        // Two frames let the delayed win check arrive. While the game is still being played none
        // comes, and `later` equals `atOnce`.
        engine::Player::Run(2, 0.02f);
        EXPECT_EQ(host.calls, c.later);
        host.calls.clear();
        // The stored count is 0 here, so the change is -3. The host receives that full change even
        // though the stored value is held at 0.
        o->SetPlayAnimCount(-3);
        EXPECT_EQ(o->PlayAnimCount(), 0) << "never stored below 0";
        EXPECT_EQ(host.collecting, -3) << "the level's count moves by the whole change";
        engine::Player::Reset();
    }
}

}  // namespace
