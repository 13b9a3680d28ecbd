/*
 * Covers what pieces get from the level flow through their host, and what they report back to it.
 * One test uses the host that answers when none is installed; the others install a recording one
 * and compare its list of calls. A recording host installs itself when built and uninstalls itself
 * when destroyed, so its scope decides which host the pieces reach.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/pools/ObjectPooler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/obstacles/ObsCupHolder.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "match/pieces/obstacles/ObsLetter.h"
#include "match/pieces/obstacles/ObsNail.h"
#include "tests/match/pieces/RecordingHost.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::PieceHost;

class PieceHostTest : public test::EngineTest {};

TEST_F(PieceHostTest, WithoutALevelPiecesGetTheDefaultsAndTheirDelayedCallsStillRun) {
    PieceHost& host = PieceHost::Current();
    const game::PieceTuning& t = host.Tuning();
    EXPECT_FLOAT_EQ(t.squareWidth, 1.0f);
    EXPECT_FLOAT_EQ(t.cellWidth, 109.0f);
    EXPECT_FLOAT_EQ(t.switchTime, 0.1f);
    EXPECT_FLOAT_EQ(t.fallDelay, 0.05f);
    EXPECT_EQ(host.GameStatus(), game::GameState::PrepareGame);
    EXPECT_EQ(host.ChooseId(), -1);
    EXPECT_TRUE(host.CanMoveItem({1, 2})) << "no tutorial holds a move";
    EXPECT_TRUE(host.CheckCupClear(3));
    EXPECT_EQ(host.TargetCell(1003), nullptr);
    glm::vec3 pointer{0.0f};
    EXPECT_FALSE(host.PointerPosition(pointer));

    int ran = 0;
    host.DelayCall(0.1f, [&] { ++ran; });
    // The 0.1 s delay must end after the third frame and no later than the ninth; counting the
    // runs also shows a call that fires twice.
    Frames(3);
    EXPECT_EQ(ran, 0);
    Frames(6);
    EXPECT_EQ(ran, 1);
}

TEST_F(PieceHostTest, ObstaclesLeaveTheirRegistryWhenTheyGo) {
    struct Case {
        const char* registry;
        std::function<void(engine::GameObject*)> add;
    };
    const Case cases[] = {
        {"RemoveCupHolderObs", [](engine::GameObject* go) { go->AddComponent<game::ObsCupHolder>(); }},
        {"RemoveCurtain", [](engine::GameObject* go) { go->AddComponent<game::ObsCurtain>(); }},
        {"RemoveMultiObs", [](engine::GameObject* go) { go->AddComponent<game::ObsLetter>(); }},
        {"RemoveObsNail", [](engine::GameObject* go) { go->AddComponent<game::ObsNail>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registry);
        // Built anew for each case, so its list starts empty, and declared before the obstacle so
        // that it is still installed when the obstacle goes.
        test::RecordingHost host;
        engine::GameObject* go = engine::GameObject::Create("obstacle");
        c.add(go);
        // Destroys at once, so the obstacle has to sign off before the next line without waiting
        // for a frame.
        engine::DestroyImmediate(go);
        // Comparing the whole list also rules out a second call or a call to another registry.
        EXPECT_EQ(host.calls, std::vector<std::string>{c.registry});
    }
}

TEST_F(PieceHostTest, AnIconWithoutItsTargetCellNeverStaysInFlight) {
    test::RecordingHost host;
    engine::LogCapture log;
    auto* icon = engine::GameObject::Create("TargetItem")->AddComponent<game::TargetItem>();
    // No cell is registered for 1003, so SetTarget has to finish the flight itself: log it, return
    // the icon to its pool and report the landing, so that nothing waits for it.
    icon->SetTarget(1003, 0, 7, false);
    EXPECT_TRUE(log.Contains("TargetItem: no target cell registered for 1003"));
    EXPECT_TRUE(host.flying.empty());
    EXPECT_FALSE(icon->gameObject()->activeSelf()) << "back in its pool";
    EXPECT_EQ(host.calls, std::vector<std::string>{"FlyingIconsLanded"});
}

}  // namespace
