/*
 * Drives the panel stack against small prefab fixtures and checks which panels exist, which are
 * visible and how they are ordered. The fixture builds a tagged root with a raycaster and a camera
 * beneath it, then adds the resource manager and the UI manager, so every test starts with an
 * empty stack. Tests open panels through the helper or the spawn calls, step frames where work is
 * deferred, and then read the static stack and visible list. Those two lists outlive a test unless
 * emptied, so teardown clears them.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/config/GameConfig.h"
#include "core/lua/CoreLua.h"
#include "core/lua/DOLocalMoveTweenBase.h"
#include "core/lua/LuaBehaviour.h"
#include "core/panels/TestGraphicRaycasterBase.h"
#include "core/panels/UIManager.h"
#include "core/resources/ResManager.h"
#include "core/resources/SpritAtlasManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using game::LuaBehaviour;
using game::LuaFramework::ResManager;
using game::LuaFramework::UIManager;

namespace {

/// A panel part whose hide animation ends three frames after it starts.
class TestReverseTween : public game::DOLocalMoveTweenBase {
public:
    // Stores the callback and starts the countdown without running anything, so the caller has to
    // wait for Update. A second call before the countdown ends replaces the stored callback and
    // starts again from three.
    bool DoReverseMove(engine::Action callback, bool /*bHide*/) override {
        done = std::move(callback);
        framesLeft = 3;
        return true;
    }
    engine::Action done;
    int framesLeft = -1;

protected:
    // A negative counter means idle. After DoReverseMove sets 3, the updates count 2, 1, 0, and
    // the third one falls through to the callback.
    void Update() override {
        if (framesLeft < 0 || --framesLeft > 0) return;
        // Goes back to idle before the call, so a callback that starts another move keeps its new
        // count of 3.
        framesLeft = -1;
        // The exchange empties the member first. The callback runs from a local, so it can store a
        // new one in done without destroying itself while running.
        if (engine::Action call = std::exchange(done, nullptr)) call();
    }
};

// Counts the clear requests and does not forward them to the base class, so a test can tell that a
// request reached this raycaster.
class CountingRaycaster : public game::TestGraphicRaycasterBase {
public:
    void ClearRaycastResults() override { ++clears; }
    int clears = 0;
};

// Development-mode templates: the fixture folder is the data folder and the
// resources root, so "UI/A" reads tests/fixtures/ui/Resources/Res/UI/A.prefab.
class UIManagerTest : public test::EngineTest {
protected:
    // The order matters: component types are registered by name before a prefab using them is
    // loaded, and the content folder and configuration are in place before the managers are added.
    // The root and camera also exist, tagged, before UIManager is attached.
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::RegisterEngineComponents();
        LuaBehaviour::Register();
        engine::ComponentRegistry::Register<TestReverseTween>("TestReverseTween");
        folder.Use(test::FixturesDir() / "ui" / "Resources");
        test::ContentFolder::DevelopmentConfig("StartGame");
        GameObject* uiRoot = GameObject::Create("UIRoot");
        uiRoot->SetTag("UIRoot");
        raycaster = uiRoot->AddComponent<CountingRaycaster>();
        GameObject* camera = GameObject::Create("UICamera");
        camera->SetTag(UIManager::UICameraTag);
        camera->transform()->SetParent(uiRoot->transform());
        uiCamera = camera->AddComponent<engine::Camera>();
        // Set before UIManager is added. The ClearAllUI test later changes the depth and expects
        // this 3 back.
        uiCamera->depth = 3.0f;
        canvasRoot = uiRoot->transform();

        GameObject* framework = GameObject::Create("LuaMain");
        framework->AddComponent<ResManager>();
        ui = framework->AddComponent<UIManager>();
    }
    void TearDown() override {
        // Both lists are static and hold panels of this test, so they are emptied before the
        // engine objects go away.
        UIManager::uiStack.clear();
        UIManager::currVisibleUIList.clear();
        ResManager::ResetTables();
        test::EngineTest::TearDown();
        // Cached assets must not outlive the engine's object registry at exit.
        folder.Restore();
    }

    /// A stack panel of `path` that tells the stack when it goes.
    LuaBehaviour* Open(const std::string& path, bool keepActive = false, bool isFloat = false) {
        // The third argument puts the panel on the stack; the last two decide whether it stays
        // visible when covered and whether it floats over the panel below.
        GameObject* go = UIManager::SpawnUI(path, canvasRoot, true, keepActive, isFloat);
        // A path that yields no object gives null here, so a test can assert on the result; any
        // object that does come back is expected to carry a LuaBehaviour.
        if (!go) return nullptr;
        LuaBehaviour* panel = go->GetComponent<LuaBehaviour>();
        panel->SetLuaClassId(path);
        return panel;
    }
    // Lists the prefab paths from bottom to top, the last entry being the top panel. A reference
    // whose panel was destroyed is shown as "<gone>", so a stale entry fails the comparison
    // instead of being dereferenced.
    static std::vector<std::string> Stack() {
        std::vector<std::string> names;
        for (const auto& ref : UIManager::uiStack) names.push_back(ref ? ref->prefabPath : "<gone>");
        return names;
    }
    // Needs a canvas on the panel itself, so a test must check for one first where the prefab may
    // lack it.
    static int Order(const LuaBehaviour* panel) { return panel->GetComponent<engine::Canvas>()->sortingOrder; }

    LogCapture quiet;  // the configuration's start-up lines
    test::ContentFolder folder;
    UIManager* ui = nullptr;
    CountingRaycaster* raycaster = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Transform* canvasRoot = nullptr;
};

TEST_F(UIManagerTest, OpeningAStackedPathAgainBringsThatPanelToTheTop) {
    LuaBehaviour* a = Open("UI/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), canvasRoot);
    EXPECT_EQ(a->prefabPath, "UI/A");
    Open("UI/B");
    EXPECT_FALSE(a->IsActive());

    // With A below B, asking for A again must return the same object rather than a second clone,
    // and the order changes from A, B to B, A.
    EXPECT_EQ(UIManager::SpawnUI("UI/A", canvasRoot), a->gameObject());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI/B", "UI/A"}));
    EXPECT_TRUE(a->IsActive());

    // Entry 0 is B at this point, so resuming it moves it from the bottom to the top, and the
    // order becomes A, B.
    ui->ResumeUI(UIManager::uiStack[0]->gameObject());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI/A", "UI/B"}));
}

TEST_F(UIManagerTest, ACoveredPanelHidesUnlessKeptActiveOrCoveredByAFloat) {
    struct Case {
        bool lowerKeepsActive;
        bool upperFloats;
        bool lowerVisible;
    };
    // The three cases are a plain cover, a lower panel that keeps active, and a floating upper
    // panel. Just the first one hides the lower panel.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "keepActive " << c.lowerKeepsActive << ", float " << c.upperFloats);
        // Empties the stack between cases; otherwise the second round would find UI/A already
        // stacked and bring it back with its earlier flags.
        ui->ClearAllUI();
        LuaBehaviour* lower = Open("UI/A", c.lowerKeepsActive);
        LuaBehaviour* upper = Open("UI/B", false, c.upperFloats);
        EXPECT_EQ(lower->IsActive(), c.lowerVisible);
        EXPECT_TRUE(upper->IsActive());
        // The upper panel is always in the list, so its size is 1 when the lower one is hidden and
        // 2 when both are visible.
        EXPECT_EQ(UIManager::currVisibleUIList.size(), c.lowerVisible ? 2u : 1u);
    }
}

// B and C open as floats, so nothing beneath them is hidden and all three panels take part in the
// sorting.
TEST_F(UIManagerTest, VisiblePanelsGetAscendingSortingOrders) {
    LuaBehaviour* a = Open("UI/A");
    LuaBehaviour* b = Open("UI/B", false, true);
    LuaBehaviour* c = Open("UI/C", false, true);
    ASSERT_EQ(UIManager::currVisibleUIList.size(), 3u);
    EXPECT_EQ(Order(a), 1);
    EXPECT_EQ(Order(b), 102);
    // A child renderer has to move with its panel: the particles end up at 103, just above B's
    // canvas at 102 and still below C at 200.
    EXPECT_EQ(b->transform()->Find("Fx")->gameObject()->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder,
              103);
    // C has no canvas of its own: above a sorted panel it gets an overriding one first.
    ASSERT_NE(c->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_TRUE(c->GetComponent<engine::Canvas>()->overrideSorting);
    EXPECT_EQ(Order(c), 200);
    // The sprite lands four above its panel's canvas, 204 against 200, so it is drawn over C's own
    // canvas and over everything in B.
    EXPECT_EQ(c->transform()->Find("Icon")->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder, 204);
}

// Follows the delayed path: the top panel's hide animation must finish before it is hidden and the
// new panel is reported.
TEST_F(UIManagerTest, SpawnUINewOpensOnlyAfterThePreviousPanelPlayedItsReverseMove) {
    LuaBehaviour* top = Open("UI/Tweened");
    Frames(1);  // the tween's first frame
    std::vector<GameObject*> opened;
    UIManager::PanelCallback record = [&opened](GameObject* go) { opened.push_back(go); };

    UIManager::SpawnUINew("UI/A", canvasRoot, record, false);
    // No frame has passed since the request, so the tween still holds its callback: nothing has
    // opened and the old panel is still showing.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(top->IsActive());
    // Exactly the three updates the tween counts down; the last one runs its callback, which hides
    // the old panel and lets the new one open.
    Frames(3);
    EXPECT_FALSE(top->IsActive());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI/Tweened", "UI/A"}));
}

TEST_F(UIManagerTest, AFloatOpenLeavesTheTopPanelAloneAndNoCallbackMeansNoStacking) {
    LuaBehaviour* top = Open("UI/Tweened");
    Frames(1);
    std::vector<GameObject*> opened;
    UIManager::SpawnUINew(
        "UI/A", canvasRoot, [&opened](GameObject* go) { opened.push_back(go); }, false, true, false, true);
    // No frame runs between the request and this check, so a floating open must not wait for the
    // tween of the panel below.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(top->IsActive());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI/Tweened", "UI/A"}));

    // Both requests ask for stacking but pass an empty callback. The panels are still created
    // under the root, yet the stack stays at two entries.
    UIManager::SpawnUINew("UI/B", canvasRoot, {}, false, true, false, true);
    ui->SpawnUIAsyn("UI/C", canvasRoot, {}, true, true);
    EXPECT_EQ(UIManager::uiStack.size(), 2u);
    // With no callback to hand over the object, the panel is looked up by the name the engine
    // gives a clone, the prefab name followed by "(Clone)".
    const GameObject* c = canvasRoot->Find("C(Clone)")->gameObject();
    EXPECT_FALSE(c->GetComponent<LuaBehaviour>()->keepActive) << "not flagged without a callback";
    EXPECT_NE(canvasRoot->Find("B(Clone)"), nullptr);
}

// Runs the same request with and without stacking. The callback and the keep-active flag must
// arrive in both, while the stack size shows whether the panel was pushed.
TEST_F(UIManagerTest, AnAsynchronousOpenCallsBackAlsoForANonStackPanel) {
    struct Case {
        bool isUIStack;
        std::size_t stacked;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.isUIStack);
        ui->ClearAllUI();
        std::vector<GameObject*> opened;
        ui->SpawnUIAsyn(
            "UI/A", canvasRoot, [&opened](GameObject* go) { opened.push_back(go); }, c.isUIStack, true);
        // Gives the asynchronous load time to finish before the callback is checked.
        Frames(2);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0]->GetComponent<LuaBehaviour>()->keepActive);
        EXPECT_EQ(UIManager::uiStack.size(), c.stacked);
        // A panel opened outside the stack is not listed there, so it is destroyed by hand to
        // leave nothing for the next round.
        engine::DestroyImmediate(opened[0]);
    }
}

TEST_F(UIManagerTest, ClearAllUIKeepsTypeOnePanelsAndTheExcludedPanel) {
    struct Case {
        bool exclude;
        std::vector<std::string> left;
    };
    for (const Case& c : {Case{true, {"UI/C"}}, Case{false, {}}}) {
        SCOPED_TRACE(c.exclude);
        // The previous round destroyed its panels directly, so leftover entries are dropped before
        // new ones are pushed.
        UIManager::uiStack.clear();
        // A spared type-1 panel above the excluded one must not take its place.
        engine::Ref<LuaBehaviour> x(Open("UI/C"));
        LuaBehaviour* a = Open("UI/A");
        a->SetUIType(1);
        engine::Ref<LuaBehaviour> b(Open("UI/B"));
        // Moves the depth away from its starting value, so the later check proves that clearing
        // puts it back to 3.
        uiCamera->depth = 40.0f;

        ui->ClearAllUI(c.exclude ? x->gameObject() : nullptr);
        // Destruction takes effect with the frame, so the references are tested after it.
        Frames(1);
        EXPECT_EQ(Stack(), c.left);
        EXPECT_FALSE(b) << "other panels are destroyed";
        EXPECT_NE(a->gameObject(), nullptr) << "a type-1 panel survives";
        EXPECT_EQ(static_cast<bool>(x), c.exclude);
        EXPECT_FLOAT_EQ(uiCamera->depth, 3.0f);
        // Clearing took A off the stack but left the object alive, so it has to be removed here
        // before the next round opens UI/A again.
        engine::DestroyImmediate(a->gameObject());
        if (x) engine::DestroyImmediate(x->gameObject());
    }
}

// Follows the refresh flag across three destructions. The first finds it false, sets it and leaves
// A hidden; the type-1 panel changes nothing for A; the last finds the flag set and refreshes,
// which shows A again.
TEST_F(UIManagerTest, PanelDestructionRefreshesTheStackFromTheSecondOnAndNotForTypeOne) {
    LogCapture log;
    LuaBehaviour* a = Open("UI/A");
    // Destroy is deferred, so the stack hears of it during the next frame.
    engine::Destroy(Open("UI/B")->gameObject());
    Frames(1);
    EXPECT_TRUE(log.Contains("OnUIDestroy++++++++False"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI/A"}));
    EXPECT_FALSE(a->IsActive()) << "the first destruction does not refresh";
    EXPECT_TRUE(ui->IsRefreshStack());

    LuaBehaviour* one = Open("UI/C");
    one->SetUIType(1);
    engine::Destroy(one->gameObject());
    Frames(1);
    EXPECT_FALSE(a->IsActive()) << "a type-1 panel's destruction does not refresh";

    engine::Destroy(Open("UI/B")->gameObject());
    Frames(1);
    EXPECT_TRUE(log.Contains("OnUIDestroy++++++++True"));
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(UIManager::currVisibleUIList.size(), 1u);
}

// Each panel is spawned with the canvas root as parent, so a null parent afterwards means that
// opening it moved it out. The panels pile up on the stack, which does not affect this check.
TEST_F(UIManagerTest, OnlyAPanelWithItsOwnCameraLeavesTheInterfaceHierarchy) {
    struct Case {
        const char* path;
        bool detached;
    };
    for (const Case c : {Case{"UI/Panel3D", true}, Case{"UI/PanelUICam", false}, Case{"UI/A", false}}) {
        SCOPED_TRACE(c.path);
        GameObject* go = UIManager::SpawnUI(c.path, canvasRoot);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->transform()->parent() == nullptr, c.detached);
    }
}

// Failed opens must leave no trace: a null result, no callback and no stack entry.
TEST_F(UIManagerTest, EmptyOrMissingPathsOpenNothing) {
    LogCapture log;
    int calls = 0;
    EXPECT_EQ(UIManager::SpawnUI("", canvasRoot), nullptr);
    ui->SpawnUIAsyn("", canvasRoot, [&calls](GameObject*) { ++calls; });
    UIManager::SpawnUINew(
        "", canvasRoot, [&calls](GameObject*) { ++calls; }, false);
    // One error for each of the three entry points. It is counted before the missing prefab is
    // tried, so whatever that logs does not disturb the number.
    EXPECT_EQ(log.Count(LogType::Error), 3u);
    EXPECT_TRUE(log.Contains(LogType::Error, "prefabPath为空"));
    EXPECT_EQ(UIManager::SpawnUI("UI/Missing", canvasRoot), nullptr);
    EXPECT_TRUE(UIManager::uiStack.empty());
    EXPECT_EQ(calls, 0);
}

// Static functions are called with a dot and instance methods with a colon. The script reads
// opened right after the asynchronous call, so bringing back a stacked panel must call back
// without waiting for a frame. A failed assert in the script makes DoString return false.
TEST_F(UIManagerTest, ScriptsDriveTheStack) {
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    ASSERT_TRUE(lua.DoString(R"(
        local ui = UIManager.instance
        assert(UIManager.UICameraTag == "UICamera" and ui.IsRefreshStack == false)
        ui.IsRefreshStack = true
        local a = UIManager.SpawnUI("UI/A", nil)
        local b = UIManager.SpawnUI("UI/B", nil, true, false, true)
        opened = nil
        ui:SpawnUIAsyn("UI/A", nil, function(go) opened = go end)
        assert(opened == a, "the stacked panel comes back")
        ui:ClearRaycastResults()
        UIManager.RefreshStack()
        UIManager.BeginSample("x") UIManager.EndSample()
        ui:ClearAllUI(a)
    )"));
    EXPECT_EQ(raycaster->clears, 1);
    // A was brought above B and then passed as the panel to spare, so it is the one entry left.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI/A"}));
}

// A request is answered with a log line and the callback is not run, so the requester receives no
// atlas.
TEST_F(UIManagerTest, TheAtlasManagerOnlyLogsALateBoundAtlasRequest) {
    LogCapture log;
    auto* atlases = GameObject::Create("Atlases")->AddComponent<game::LuaFramework::SpritAtlasManager>();
    EXPECT_EQ(game::LuaFramework::SpritAtlasManager::instance.Get(), atlases);
    bool supplied = false;
    atlases->OnAtlasRequested("Main", [&supplied](engine::SpriteAtlas*) { supplied = true; });
    EXPECT_TRUE(log.Contains("===========================SpritAtlasManager OnAtlasRequested tag=Main"));
    EXPECT_FALSE(supplied);
}

}  // namespace
