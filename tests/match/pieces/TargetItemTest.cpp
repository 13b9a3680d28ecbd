/*
 * Follows collected icons on their flight to the target panel and checks what a landing, or a
 * flight cut short, does to the level. The tests register a target cell with the controller, take
 * an icon from the pool, place it and then start it, in that order, because the path runs from the
 * icon's place to the cell. Three results are watched: the controller's list of icons in flight,
 * the refresh messages collected by the fixture, and the icon's return to its pool. An icon left
 * in that list would keep the level from ending, so the failing paths are tested as closely as the
 * normal one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/lua/LuaManager.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/lua/LuaHeaders.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/Stack.h"
#include "match/pieces/TargetItem.h"
#include "tests/match/pieces/BombFixture.h"

namespace {

using game::FlyItemType;
using game::TargetItem;

class TargetItemTest : public test::BombFixture {
protected:
    void SetUp() override {
        BombFixture::SetUp();
        game::MessageCenter::Add(
            "RefreshTarget", game::MsgListener([this](game::BaseMsg& msg) {
                // Stores the element id sent with the message, or -1 if it carries none, so a
                // message without arguments still shows up in the comparisons.
                refreshed.push_back(msg.args && !msg.args->empty() ? static_cast<int>((*msg.args)[0].AsInt()) : -1);
            }));
    }

    /// A target cell for `elemId` at `pos` under a panel with a transparency group.
    engine::Animator* TargetCell(int elemId, glm::vec3 pos, bool withAnimator = true) {
        engine::GameObject* panel = engine::GameObject::Create("TargetPanel");
        // Starts fully transparent so that a test can see whether a flight made the panel visible.
        panel->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
        engine::GameObject* cell = engine::GameObject::Create("Cell" + std::to_string(elemId));
        cell->transform()->SetParent(panel->transform(), false);
        // Set after the cell has its parent, so that the parenting cannot shift the final
        // position.
        cell->transform()->SetPosition(pos);
        lm->targetCells[elemId] = cell->transform();
        // The cell is registered by now but its animator is not, which gives a target that exists
        // and yet cannot be flown to.
        if (!withAnimator) return nullptr;
        auto* animator = cell->AddComponent<engine::Animator>();
        // A minimal controller; a landing is recognised by the change from "idle" to "collect".
        animator->SetController(engine::AnimatorController::Parse(
            nlohmann::json::parse(R"({"defaultState": "idle", "states": [{"name": "idle"}, {"name": "collect"}]})"),
            "test cell"));
        lm->targetAnims[elemId] = animator;
        return animator;
    }

    TargetItem* Icon(glm::vec3 pos) {
        engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject(game::PoolObjName::TargetItem);
        // Does not end the test by itself, so null is passed on and callers have to assert before
        // they use the icon.
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        go->transform()->SetPosition(pos);
        return go->GetComponent<TargetItem>();
    }

    /// Frames until `icon` is back in its pool (inactive); the seconds that took, or −1.
    float FlyOut(const TargetItem* icon, float limit = 10.0f) {
        const float dt = 1.0f / 60.0f;
        for (float t = 0.0f; t < limit; t += dt) {
            // Checked before each step, so an icon that never took off gives 0. Callers therefore
            // expect more than 0, which rejects both that and the -1 of a timeout.
            if (!icon->gameObject()->activeSelf()) return t;
            Frames(1, dt);
        }
        return -1.0f;
    }

    std::vector<int> refreshed;
};

TEST_F(TargetItemTest, PathSwingsAwayFromTheTargetAndKeepsAMinimumRise) {
    struct Case {
        const char* what;
        glm::vec3 from;
        glm::vec3 to;
        float offsetY;
        float swing;  // x of the middle point minus the start's
    };
    // The target is 0.1 higher in the first case and level in the last, and both are raised to
    // 0.25; the third keeps its full rise of 0 - (-4) = 4. The start right of the target or in
    // line with it swings by +0.5, the start left of it by -0.5.
    const Case cases[] = {
        {"straight below, barely lower", {2, 0, 0}, {2, 0.1f, 0}, 0.25f, 0.5f},
        {"above the target", {2, 3, 0}, {2, 1, 0}, -0.25f, 0.5f},
        {"left of the target", {0, -4, 0}, {3, 0, 0}, 4.0f, -0.5f},
        {"exactly level", {5, 0, 0}, {1, 0, 0}, 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetItem* icon = Icon(c.from);
        ASSERT_NE(icon, nullptr);
        const std::vector<glm::vec3> path = icon->BuildPath(c.from, c.to, *lm);
        // Two curves of six points each, so the first ends at index 5 and the second begins at
        // index 6.
        ASSERT_EQ(path.size(), 12u);
        EXPECT_FLOAT_EQ(icon->offsetY, c.offsetY);
        EXPECT_EQ(path.front(), c.from);
        EXPECT_EQ(path.back(), c.to);
        EXPECT_EQ(path[5], path[6]);  // the middle point ends one curve and starts the other
        EXPECT_FLOAT_EQ(path[5].x - c.from.x, c.swing);
        // The middle point's height is the offset scaled by the controller's factor and counted
        // from the start, not from the target.
        EXPECT_FLOAT_EQ(path[5].y, c.from.y + c.offsetY * lm->pathOffsetV);
        // The path was only computed and no flight will return the icon, so the test does it.
        game::ObjectPooler::Ins()->PutBack(icon->gameObject());
    }
}

TEST_F(TargetItemTest, LevelTargetIconFliesCountsAndReleasesTheLevelEnd) {
    engine::Animator* cellAnim = TargetCell(1003, {3, 4, 0});
    TargetItem* icon = Icon({0, 0, 0});
    ASSERT_NE(icon, nullptr);
    icon->SetTarget(1003, 0, 12, false);
    // The icon must be listed as soon as it is started, before any frame, or the level could end
    // without waiting for it.
    ASSERT_EQ(lm->flyingItems, std::vector<TargetItem*>{icon});
    EXPECT_EQ(icon->flyItemType, FlyItemType::Target);
    EXPECT_FLOAT_EQ(icon->speed, lm->flyToLevelTargetSpeed);

    Seconds(0.1f);  // drifting: up and right, growing
    EXPECT_GT(icon->transform()->position().x, 0.0f);
    EXPECT_GT(icon->transform()->localScale().x, 1.0f);
    // Nothing is counted while the icon is still drifting; the message belongs to the landing.
    EXPECT_TRUE(refreshed.empty());

    glm::vec3 last{0.0f};
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 600 && icon->gameObject()->activeSelf(); ++i) {
        // Read before the frame, because after landing the icon is back in its pool. The last
        // value must thus already lie on the target in the frame before it vanishes.
        last = icon->transform()->position();
        Frames(1, dt);
    }
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    EXPECT_NEAR(glm::distance(last, glm::vec3(3, 4, 0)), 0.0f, 1e-3f);
    EXPECT_TRUE(cellAnim->GetCurrentAnimatorStateInfo(0).IsName("collect"));
    EXPECT_EQ(refreshed, std::vector<int>{1003});
    EXPECT_TRUE(lm->flyingItems.empty());
    // No level data: the level counts as over, so the end check follows 0.3 s later.
    EXPECT_FALSE(log.Contains("check win lose s target"));
    // Passes the 0.3 s delay with a small margin; the check just before showed that the log entry
    // was not there at landing.
    Seconds(0.35f);
    EXPECT_TRUE(log.Contains("check win lose s target"));
}

TEST_F(TargetItemTest, SkippingBonusTimeGroundsEveryIconInFlight) {
    TargetCell(1003, {3, 4, 0});
    std::vector<TargetItem*> icons;
    for (int i = 0; i < 4; ++i) {
        TargetItem* icon = Icon({0.2f * static_cast<float>(i), 0, 0});
        ASSERT_NE(icon, nullptr);
        // The loop index becomes the source cell index, which the failure messages below print to
        // tell the icons apart.
        icon->SetTarget(1003, 0, i, false);
        icons.push_back(icon);
    }
    ASSERT_EQ(lm->flyingItems.size(), 4u);
    Seconds(0.1f);
    lm->SetGameStatus(game::GameState::Win);
    lm->SkipBoonusTime();
    // Checked without running a frame: the skip itself has to empty the list and switch the icons
    // off.
    EXPECT_TRUE(lm->flyingItems.empty());
    for (const TargetItem* icon : icons) EXPECT_FALSE(icon->gameObject()->activeSelf()) << icon->fromSquareIndex;

    // Far longer than these flights need, so a movement or delayed call that survived the skip
    // would show up as a count or an end check.
    Seconds(5.0f);
    for (const TargetItem* icon : icons) EXPECT_FALSE(icon->gameObject()->activeSelf()) << icon->fromSquareIndex;
    EXPECT_TRUE(refreshed.empty()) << "no icon counts after the level ended";
    EXPECT_FALSE(log.Contains("check win lose s target"));
}

TEST_F(TargetItemTest, IconsStackByCellIndexThenByHorizontalPosition) {
    TargetCell(1003, {0, 6, 0});
    TargetItem* low = Icon({-1, 0, 0});
    TargetItem* high = Icon({1, 0, 0});
    ASSERT_TRUE(low && high);
    // Started first although its index 40 is the higher one, so the order checked below must come
    // from the cell indices and not from the order of starting.
    high->SetTarget(1003, 0, 40, false);
    low->SetTarget(1003, 0, 12, false);
    EXPECT_LT(low->transform()->GetSiblingIndex(), high->transform()->GetSiblingIndex());
    // The flight moves each icon to the top; the first waypoints of the second
    // curve stack them again, the one further right on top.
    bool restacked = false;
    for (int i = 0; i < 600 && high->gameObject()->activeSelf(); ++i) {
        Frames(1);
        const bool rightOnTop = high->transform()->position().x > low->transform()->position().x;
        // True in a frame where the drawing order agrees with the horizontal order; a later
        // sibling is drawn on top.
        if (rightOnTop == (high->transform()->GetSiblingIndex() > low->transform()->GetSiblingIndex()))
            restacked = true;
    }
    EXPECT_TRUE(restacked);
}

TEST_F(TargetItemTest, IconsThatCannotFlyNeverHoldTheLevelEnd) {
    struct Case {
        const char* what;
        bool animator;
        bool disableInFlight;
        int elemId;
    };
    // The first and last cases must give up inside SetTarget, while the middle one takes off
    // normally and is then switched off on its way.
    const Case cases[] = {
        {"no target animator", false, false, 1003},
        {"taken off in flight", true, true, 1003},
        {"no element record", true, false, 4242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refreshed.clear();
        TargetCell(c.elemId, {2, 3, 0}, c.animator);
        TargetItem* icon = Icon({0, 0, 0});
        ASSERT_NE(icon, nullptr);
        icon->SetTarget(c.elemId, 2, 5, false);
        if (c.disableInFlight) {
            Seconds(0.3f);
            // Makes sure that the icon really is in flight, so that the empty list below is the
            // effect of switching it off.
            EXPECT_EQ(lm->flyingItems.size(), 1u);
            icon->gameObject()->SetActive(false);
        }
        // No frame has passed since the start or the deactivation, so the icon must have left the
        // list within that call.
        EXPECT_TRUE(lm->flyingItems.empty());
        EXPECT_FALSE(icon->gameObject()->activeSelf());
        Seconds(1.0f);  // nothing left running for it
        EXPECT_TRUE(lm->flyingItems.empty());
        // Both maps are emptied so that no case can find a cell or an animator registered by an
        // earlier one.
        lm->targetAnims.clear();
        lm->targetCells.clear();
    }
}

TEST_F(TargetItemTest, FarVerticalFlightStillArrives) {
    // 30 units straight up: the speed rule alone would stop the icon.
    TargetCell(1003, {0, 30, 0});
    TargetItem* icon = Icon({0, 0, 0});
    ASSERT_NE(icon, nullptr);
    icon->SetTarget(1003, 0, 1, false);
    // The long way gets a limit of 60 s instead of 10; a stalled icon would give -1 and fail here.
    EXPECT_GT(FlyOut(icon, 60.0f), 0.0f);
    EXPECT_GT(icon->speed, 0.0f);
    EXPECT_EQ(refreshed, std::vector<int>{1003});
}

TEST_F(TargetItemTest, PreparatoryAndObstacleFlightsDoNotCountATarget) {
    TargetCell(1003, {2, 2, 0});
    TargetItem* prepare = Icon({0, 0, 0});
    ASSERT_NE(prepare, nullptr);
    // The last argument marks the flight as preparatory: it makes the panel visible, from 0 to 1,
    // but sends no refresh message, as the check at the end confirms.
    prepare->SetTarget(1003, 0, 3, true);
    EXPECT_GT(FlyOut(prepare), 0.0f);
    EXPECT_FLOAT_EQ(lm->targetCells[1003]->parent()->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);

    int called = 0;
    TargetItem* curtain = Icon({0, 0, 0});
    ASSERT_NE(curtain, nullptr);
    // This flight takes a position and a callback instead of looking up a cell, and it stays out
    // of the list of flying icons.
    curtain->SetObsTarget(1003, {1, 1, 0}, engine::Action([&called] { ++called; }), FlyItemType::Curtain);
    EXPECT_TRUE(lm->flyingItems.empty());
    EXPECT_FLOAT_EQ(curtain->speed, lm->flyToObsSpeed);
    EXPECT_GT(FlyOut(curtain), 0.0f);
    // Counted rather than flagged, so a callback that runs twice on arrival would fail too.
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(TargetItemTest, ScriptsStartAnIconThroughThePlayersRegistration) {
    TargetCell(1003, {1, 2, 0});
    TargetItem* icon = Icon({0, 0, 0});
    ASSERT_NE(icon, nullptr);
    engine::lua::LuaState lua;
    // Has to come before the script runs, which relies on the registered FlyItemType and the
    // icon's members.
    test::RegisterPlayerApi(lua);
    engine::lua::Push(lua.L(), icon);
    lua_setglobal(lua.L(), "icon");
    // The script's own assert pins the enum numbers; if it fails, DoString returns false and the
    // test stops here.
    ASSERT_TRUE(lua.DoString(R"(
        icon.skipDrift = true
        icon.checkStep = 0.5
        assert(FlyItemType.Curtain == 2 and FlyItemType.Other == 8)
        icon:SetTarget(1003, 0, 7, false)
    )",
                             "TargetItemTest"));
    // Reading the values from C++ shows that the script worked on this very icon and not on a
    // copy.
    EXPECT_FLOAT_EQ(icon->checkStep, 0.5f);
    EXPECT_EQ(icon->fromSquareIndex, 7);
    EXPECT_EQ(lm->flyingItems.size(), 1u);
    EXPECT_GT(FlyOut(icon), 0.0f);
    EXPECT_EQ(refreshed, std::vector<int>{1003});
}

}  // namespace
