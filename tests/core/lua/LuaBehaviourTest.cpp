/*
 * Drives a LuaBehaviour through engine frames and checks what its bound Lua table, the two destroy
 * hooks and the sorted canvases and renderers go through. The fixture loads a small script whose
 * handlers append notes to one global list, and tests take that list after a step to compare the
 * exact call order. Where a test depends on sort objects or tweens already in the hierarchy, the
 * behaviour is added after them, because its lists are filled by the time AddComponent returns.
 * The hooks are installed statically, so teardown takes them out again.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/MessageCenter.h"
#include "core/lua/DOLocalMoveTweenBase.h"
#include "core/lua/LuaBehaviour.h"
#include "core/lua/LuaManager.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using game::LuaBehaviour;
using game::LuaManager;
using game::SortObject;

namespace {

/// A show-and-hide tween that plays when told to and keeps what it was handed.
class FakeTween : public game::DOLocalMoveTweenBase {
public:
    bool plays = false;
    int offers = 0;
    engine::Action taken;

    bool DoReverseMove(engine::Action callback, bool bHide) override {
        ++offers;
        hid = bHide;
        if (!plays) return false;
        taken = std::move(callback);
        return true;
    }
    // Starts as true so that a later false can only come from an offer made with bHide false.
    bool hid = true;
};

// The panel stack's and the resource manager's hooks, recording what they hear.
struct StackProbe : LuaBehaviour::PanelStackHook {
    // The probe keeps a reference to the fixture's vector, so it must be uninstalled before the
    // fixture is gone.
    explicit StackProbe(std::vector<std::string>& into) : heard(into) {}
    void OnUIDestroy(LuaBehaviour& b) override { heard.push_back(b.gameObject()->name); }
    std::vector<std::string>& heard;
};
struct ReleaseProbe : LuaBehaviour::SpawnReleaseHook {
    explicit ReleaseProbe(std::vector<std::pair<std::string, bool>>& into) : heard(into) {}
    void OnSpawnDestroy(const std::string& bundle, bool unload) override { heard.emplace_back(bundle, unload); }
    std::vector<std::pair<std::string, bool>>& heard;
};

class LuaBehaviourTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        manager = GameObject::Create("LuaMain")->AddComponent<LuaManager>();
        // The local note function looks up the global calls table each time it runs, so after
        // TakeCalls swaps in an empty table, later notes go to the new one. Each handler built by
        // Panel closes over its own t, which lets it assert that it was called with that same
        // table as self. The empty Mgr_OnGameExit is there for the call that the manager's
        // destruction makes.
        ASSERT_TRUE(manager->lua->DoString(R"(
            calls = {}
            local function note(text) calls[#calls + 1] = text end
            function OnGameObjectDestroy(id) note("OnGameObjectDestroy:" .. id) end
            function ClearClass(t) note("ClearClass:" .. t.name) end
            function Mgr_OnGameExit() end
            function TakeCalls() local text = table.concat(calls, ",") calls = {} return text end
            function Global(name) return _G[name] end
            -- A panel class: each handler checks it gets the table itself.
            function Panel(name)
                local t = {name = name}
                for _, handler in ipairs({"onEnable", "onStart", "onDisable", "onDestroy"}) do
                    t[handler] = function(self)
                        assert(self == t, "handler called without its table")
                        note(self.name .. "." .. handler)
                    end
                end
                return t
            end
        )"));
        LuaBehaviour::PanelStackHook::Install(std::make_shared<StackProbe>(stackHeard));
        LuaBehaviour::SpawnReleaseHook::Install(std::make_shared<ReleaseProbe>(released));
    }
    // The hooks go before the base teardown, which destroys the remaining objects: those
    // behaviours would otherwise report into the probes, and a hook left installed would keep
    // references to a fixture that no longer exists.
    void TearDown() override {
        LuaBehaviour::PanelStackHook::Install(nullptr);
        LuaBehaviour::SpawnReleaseHook::Install(nullptr);
        game::MessageCenter::ClearAll();
        test::EngineTest::TearDown();
    }

    /// A new Lua panel table named `name`.
    engine::lua::LuaRef Table(const std::string& name) {
        engine::lua::CallResult made = manager->lua->CallFunction("Panel", {name});
        return made && !made.values.empty() ? made.values[0].AsLua() : engine::lua::LuaRef();
    }
    /// A behaviour on a new object, bound to the table `name`.
    LuaBehaviour* Bound(const std::string& name) {
        // AddComponent enables the behaviour before a table is bound, so the table misses that
        // first onEnable. Start has not run yet, and the next frame delivers onStart to the table.
        LuaBehaviour* b = GameObject::Create(name)->AddComponent<LuaBehaviour>();
        b->SetLuaClass(Table(name));
        return b;
    }
    /// The notes taken since the last call, comma-separated.
    std::string Calls() {
        engine::lua::CallResult got = manager->lua->CallFunction("TakeCalls");
        return got && !got.values.empty() ? got.values[0].AsText() : "<failed>";
    }
    engine::lua::LuaRef Global(const std::string& name) {
        engine::lua::CallResult got = manager->lua->CallFunction("Global", {name});
        return got && !got.values.empty() ? got.values[0].AsLua() : engine::lua::LuaRef();
    }

    LuaManager* manager = nullptr;
    std::vector<std::string> stackHeard;
    std::vector<std::pair<std::string, bool>> released;
};

TEST_F(LuaBehaviourTest, TheBoundTableHearsEnableStartDisableAndDestroy) {
    LuaBehaviour* b = Bound("A");
    b->SetLuaClassId("A1");
    b->assetBundleName = "ui/a.bundle";
    EXPECT_EQ(Calls(), "");  // bound after its creation and first enable

    Frames(1);
    EXPECT_EQ(Calls(), "A.onStart");
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(Calls(), "A.onDisable,A.onEnable");

    // The object is still active when it is destroyed, so onDisable precedes onDestroy. The id
    // notification comes next and ClearClass last, when the table can still give its name.
    engine::Destroy(b->gameObject());
    Frames(1);
    EXPECT_EQ(Calls(), "A.onDisable,A.onDestroy,OnGameObjectDestroy:A1,ClearClass:A");
    EXPECT_EQ(stackHeard, std::vector<std::string>{"A"});
    EXPECT_EQ(released, (std::vector<std::pair<std::string, bool>>{{"ui/a.bundle", false}}));
}

// Whether an id was set matters separately from its text. Without one, the table hears only
// onDisable; an empty id brings onDestroy, ClearClass and the stack hook; a non-empty one adds
// OnGameObjectDestroy with the id.
TEST_F(LuaBehaviourTest, DestroyNotificationDependsOnTheClassId) {
    struct Case {
        const char* what;
        bool setId;
        std::string id;
        bool immediateFirst;
        std::string calls;
        size_t stackCalls;
    };
    const Case cases[] = {
        {"id never set", false, "", false, "B.onDisable", 0},
        {"empty id", true, "", false, "B.onDisable,B.onDestroy,ClearClass:B", 1},
        {"id set", true, "B1", false, "B.onDisable,B.onDestroy,OnGameObjectDestroy:B1,ClearClass:B", 1},
        {"immediate teardown, then destroyed", true, "B1", true,
         "B.onDisable,B.onDestroy,OnGameObjectDestroy:B1,ClearClass:B", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stackHeard.clear();
        LuaBehaviour* b = Bound("B");
        if (c.setId) b->SetLuaClassId(c.id);
        Frames(1);
        EXPECT_EQ(Calls(), "B.onStart");
        if (c.immediateFirst) {
            // The immediate teardown delivers the whole sequence itself and drops both id and
            // table. The later Destroy then finds nothing bound, so the notes appear once and the
            // stack hook count is 1, not 2.
            b->OnDestroyImmediate();
            EXPECT_FALSE(b->HasLuaClassId());
            EXPECT_FALSE(b->luaClass);
        }
        engine::Destroy(b->gameObject());
        Frames(1);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(stackHeard.size(), c.stackCalls);
    }
}

TEST_F(LuaBehaviourTest, MissingOrFailingHandlersNeverStopTheOthers) {
    // The table quiet has no handlers at all, while broken has one that raises and one that works.
    // TakeNote is looked up when onDestroy runs, so it may be defined after the table that uses
    // it.
    ASSERT_TRUE(manager->lua->DoString(R"(
        quiet = {name = "quiet"}
        broken = {name = "broken", onStart = function() error("start failed") end,
                  onDestroy = function(self) TakeNote("broken.onDestroy") end}
        function TakeNote(text) calls[#calls + 1] = text end
    )"));
    LogCapture log;
    LuaBehaviour* silent = GameObject::Create("quiet")->AddComponent<LuaBehaviour>();
    silent->SetLuaClass(Global("quiet"));
    silent->SetLuaClassId("Q");
    LuaBehaviour* failing = GameObject::Create("broken")->AddComponent<LuaBehaviour>();
    failing->SetLuaClass(Global("broken"));
    failing->SetLuaClassId("X");
    Frames(1);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "start failed"));
    EXPECT_TRUE(log.Contains(LogType::Error, "stack traceback"));

    engine::Destroy(silent->gameObject());
    engine::Destroy(failing->gameObject());
    Frames(1);
    EXPECT_EQ(Calls(),
              "OnGameObjectDestroy:Q,ClearClass:quiet,broken.onDestroy,OnGameObjectDestroy:X,ClearClass:broken");
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(LuaBehaviourTest, SetOrdersLiftsEachSortObjectAndDisablingRestoresThem) {
    GameObject* root = GameObject::Create("Panel");
    root->AddComponent<engine::Canvas>()->sortingOrder = 5;
    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetParent(root->transform());
    fx->AddComponent<engine::ParticleSystem>();
    fx->AddComponent<engine::ParticleSystemRenderer>()->sortingOrder = 2;
    fx->AddComponent<engine::SpriteRenderer>()->sortingOrder = 7;
    GameObject* inner = GameObject::Create("Inner");  // below a canvas of its own: one entry
    inner->transform()->SetParent(fx->transform());
    inner->AddComponent<engine::Canvas>()->sortingOrder = 1;
    inner->AddComponent<engine::SpriteRenderer>()->sortingOrder = 9;
    LuaBehaviour* b = root->AddComponent<LuaBehaviour>();

    auto orders = [&] {
        return std::vector<int>{root->GetComponent<engine::Canvas>()->sortingOrder,
                                fx->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder,
                                fx->GetComponent<engine::SpriteRenderer>()->sortingOrder,
                                inner->GetComponent<engine::Canvas>()->sortingOrder,
                                inner->GetComponent<engine::SpriteRenderer>()->sortingOrder};
    };
    // Five components carry an order but only four entries exist: the sprite on Inner is covered
    // by the canvas beside it. The root canvas does not cover its children that way, so the two
    // renderers on Fx have entries of their own.
    ASSERT_EQ(b->sortObjects.size(), 4u);
    // Each entry is lifted by 100 times the argument on top of its original order: 5 becomes 305,
    // 2 becomes 302, 7 becomes 307 and 1 becomes 301. The 9 has no entry and stays.
    b->SetOrders(3);
    EXPECT_EQ(orders(), (std::vector<int>{305, 302, 307, 301, 9}));
    EXPECT_TRUE(b->IsSetedOrder());

    root->SetActive(false);
    EXPECT_EQ(orders(), (std::vector<int>{5, 2, 7, 1, 9}));
    EXPECT_FALSE(b->IsSetedOrder());

    // The flag reports that something was lifted, not that SetOrders was called: with no sort
    // objects it stays false.
    LuaBehaviour* empty = GameObject::Create("Empty")->AddComponent<LuaBehaviour>();
    empty->SetOrders(3);
    EXPECT_FALSE(empty->IsSetedOrder());
}

TEST_F(LuaBehaviourTest, AddCanvasPutsANewOverridingCanvasFirstOnlyWhenThereIsNone) {
    GameObject* go = GameObject::Create("Panel");
    GameObject* child = GameObject::Create("Icon");
    child->transform()->SetParent(go->transform());
    child->AddComponent<engine::SpriteRenderer>()->sortingOrder = 4;
    LuaBehaviour* b = go->AddComponent<LuaBehaviour>();

    b->AddCanvas();
    auto* canvas = go->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_NE(go->GetComponent<engine::GraphicRaycaster>(), nullptr);
    ASSERT_EQ(b->sortObjects.size(), 2u);
    EXPECT_EQ(b->sortObjects[0].canvas.Get(), canvas);

    // The second call finds the canvas and adds neither a component nor an entry. The new canvas
    // starts at order 0, so SetOrders(1) gives it 100, and the sprite goes from 4 to 104.
    b->AddCanvas();
    EXPECT_EQ(go->GetComponents<engine::Canvas>().size(), 1u);
    EXPECT_EQ(b->sortObjects.size(), 2u);
    b->SetOrders(1);
    EXPECT_EQ(canvas->sortingOrder, 100);
    EXPECT_EQ(child->GetComponent<engine::SpriteRenderer>()->sortingOrder, 104);
}

/// A panel whose canvas is drawn by a camera of its own at `depth`.
struct Panel3D {
    GameObject* panel = nullptr;
    engine::Camera* camera = nullptr;
    LuaBehaviour* behaviour = nullptr;
};

// Depth, render mode and camera are set before the behaviour is added, because its sort object
// records the camera's depth as originDepth at creation. The tag decides whether the canvas can
// count as 3D: "UICamera" excludes it.
Panel3D Make3DPanel(const std::string& name, float depth, const std::string& cameraTag = "Untagged") {
    Panel3D p;
    GameObject* cameraObject = GameObject::Create(name + "Camera");
    cameraObject->SetTag(cameraTag);
    p.camera = cameraObject->AddComponent<engine::Camera>();
    p.camera->depth = depth;
    p.panel = GameObject::Create(name);
    auto* canvas = p.panel->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = p.camera;
    p.behaviour = p.panel->AddComponent<LuaBehaviour>();
    return p;
}

TEST_F(LuaBehaviourTest, A3DCanvasGoesAboveTheOther3DCanvasesAndStandsApart) {
    Panel3D a = Make3DPanel("A", 10.0f);
    Panel3D b = Make3DPanel("B", 3.0f);
    Panel3D ui = Make3DPanel("Hud", 40.0f, "UICamera");  // not a 3D canvas
    EXPECT_EQ(b.behaviour->sortObjects.at(0).originDepth, 3.0f);

    // B's camera goes from 3 to 11, one above A's 10. Hud's camera at 40 is not counted, or B
    // would have to land above 40. The panel itself is also moved along x.
    b.behaviour->SetOrders(1);
    EXPECT_EQ(b.camera->depth, 11.0f);
    EXPECT_EQ(b.panel->transform()->position(), glm::vec3(60.0f, 0.0f, 0.0f));
    ui.behaviour->SetOrders(2);
    EXPECT_EQ(ui.camera->depth, 40.0f);

    b.panel->SetActive(false);
    EXPECT_EQ(b.camera->depth, 3.0f);

    // Alone among 3D canvases: it keeps its camera's depth and its own position.
    const glm::vec3 before = a.panel->transform()->position();
    a.behaviour->SetOrders(1);
    EXPECT_EQ(a.camera->depth, 10.0f);
    EXPECT_EQ(a.panel->transform()->position(), before);
}

TEST_F(LuaBehaviourTest, Is3DCanvasNeedsAnOwnCameraThatIsNotTheInterfaceCamera) {
    GameObject* go = GameObject::Create("Canvas");
    auto* canvas = go->AddComponent<engine::Canvas>();
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    struct Case {
        const char* what;
        engine::RenderMode mode;
        bool overrideSorting;
        bool withCamera;
        const char* cameraTag;
        bool is3D;
    };
    // The first row is the one 3D case; each later row changes one of its four inputs and must
    // turn the answer to false. The canvas and camera are reused, so the loop assigns all four
    // inputs every round.
    const Case cases[] = {
        {"own camera", engine::RenderMode::ScreenSpaceCamera, false, true, "Untagged", true},
        {"interface camera", engine::RenderMode::ScreenSpaceCamera, false, true, "UICamera", false},
        {"no camera", engine::RenderMode::ScreenSpaceCamera, false, false, "Untagged", false},
        {"overrides sorting", engine::RenderMode::ScreenSpaceCamera, true, true, "Untagged", false},
        {"overlay", engine::RenderMode::ScreenSpaceOverlay, false, true, "Untagged", false},
    };
    for (const Case& c : cases) {
        canvas->renderMode = c.mode;
        canvas->overrideSorting = c.overrideSorting;
        canvas->worldCamera = c.withCamera ? camera : nullptr;
        camera->gameObject()->SetTag(c.cameraTag);
        EXPECT_EQ(SortObject::Is3DCanvas(canvas), c.is3D) << c.what;
    }
    EXPECT_FALSE(SortObject::Is3DCanvas(nullptr));
}

TEST_F(LuaBehaviourTest, DoReverseMoveHandsTheCallbackToTheFirstTweenThatPlays) {
    GameObject* go = GameObject::Create("Panel");
    std::vector<FakeTween*> tweens;
    // The first tween refuses, the second plays, and the third would play as well. The third is
    // the one that shows the callback goes to a single tween.
    for (bool plays : {false, true, true}) {
        GameObject* part = GameObject::Create("Part");
        part->transform()->SetParent(go->transform());
        tweens.push_back(part->AddComponent<FakeTween>());
        tweens.back()->plays = plays;
    }
    tweens[2]->gameObject()->SetActive(false);  // found even when inactive
    LuaBehaviour* b = go->AddComponent<LuaBehaviour>();
    ASSERT_EQ(b->uiTweens.size(), 3u);

    int called = 0;
    b->DoReverseMove([&] { ++called; });
    EXPECT_EQ(called, 0);
    // The move is still offered to the third tween after the second has accepted. It then arrives
    // with an empty callback, which is why the third's taken stays empty although it plays.
    for (FakeTween* t : tweens) EXPECT_EQ(t->offers, 1);
    for (FakeTween* t : tweens) EXPECT_FALSE(t->hid);
    EXPECT_FALSE(tweens[0]->taken);
    ASSERT_TRUE(tweens[1]->taken);
    EXPECT_FALSE(tweens[2]->taken);
    tweens[1]->taken();
    EXPECT_EQ(called, 1);

    // Nothing plays (or there is nothing): the callback runs at once.
    for (FakeTween* t : tweens) t->plays = false;
    b->DoReverseMove([&] { ++called; });
    EXPECT_EQ(called, 2);
    LuaBehaviour* bare = GameObject::Create("Bare")->AddComponent<LuaBehaviour>();
    bare->DoReverseMove([&] { ++called; });
    EXPECT_EQ(called, 3);
}

TEST_F(LuaBehaviourTest, SetActiveActsOnlyWhenTheHierarchyStateDiffers) {
    GameObject* parent = GameObject::Create("Parent");
    LuaBehaviour* b = GameObject::Create("Panel")->AddComponent<LuaBehaviour>();
    b->transform()->SetParent(parent->transform());
    b->SetActive(false);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(b->isActive);
    EXPECT_FALSE(b->IsActive());
    b->SetActive(true);
    EXPECT_TRUE(b->IsActive());

    // With the parent off, the panel's own switch is still on. SetActive(false) compares with the
    // hierarchy state, finds it already inactive and leaves the switch alone, so activeSelf stays
    // true.
    parent->SetActive(false);
    b->isActive = false;
    b->SetActive(false);  // already inactive in the hierarchy: nothing
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(b->IsActive());
}

TEST_F(LuaBehaviourTest, ScriptsSeeTheFlagsSortObjectsAndMethods) {
    GameObject* go = GameObject::Create("Panel");
    go->AddComponent<engine::Canvas>()->sortingOrder = 5;
    LuaBehaviour* b = go->AddComponent<LuaBehaviour>();
    ASSERT_TRUE(manager->lua->DoString("function __set(b) panel = b end"));
    manager->lua->CallFunction("__set", {engine::lua::Value(static_cast<const engine::Object*>(b))});
    // The script reads IsSetedOrder as a property but calls IsActive as a method. After
    // SetOrders(2) the entry's originSort is still 5, the order before lifting. rawequal demands
    // the very same Lua value, not just an equal wrapper of the object.
    ASSERT_TRUE(manager->lua->DoString(R"(
        assert(panel.gameObject.name == "Panel")
        panel.prefabPath = "UI/Shop"
        panel.isUIStack = true
        panel.keepActive = true
        panel:SetUIType(1)
        panel:SetLuaClassId("shop")
        panel:SetLuaClass(Panel("Shop"))
        panel:SetOrders(2)
        assert(panel.IsSetedOrder)
        local entries = panel.sortObjects
        assert(#entries == 1 and entries[1].originSort == 5, "one canvas entry")
        assert(rawequal(entries[1].luaBehaviour, panel))
        assert(panel:IsActive())
        panel:OnDestroyImmediate()
        assert(not panel.IsSetedOrder)
    )"));
    EXPECT_EQ(b->prefabPath, "UI/Shop");
    EXPECT_TRUE(b->isUIStack);
    EXPECT_TRUE(b->keepActive);
    EXPECT_EQ(b->uiType, 1);
    // No frame has run since the table was bound, so onStart is missing; these notes come from the
    // script's own OnDestroyImmediate call.
    EXPECT_EQ(Calls(), "Shop.onDisable,Shop.onDestroy,OnGameObjectDestroy:shop,ClearClass:Shop");
}

}  // namespace
