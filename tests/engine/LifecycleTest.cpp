/*
 * Checks the order and timing of component callbacks as objects are created, activated, enabled,
 * copied and destroyed. Most tests attach Probes that write "label.Callback" into the fixture's
 * journal, step frames and compare the whole journal, so an extra, missing or reordered callback
 * fails the test. Others count hook calls, watch Ref handles turn empty, or compare cached
 * activity with the hierarchy. Setup callbacks run inside the call that causes them, while Start
 * and the update hooks wait for a frame.
 */
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using test::Probe;

namespace {

using Journal = std::vector<std::string>;

class LifecycleTest : public test::EngineTest {
protected:
    Journal journal;
    // Adding to an active object already journals Awake and OnEnable, so tests interested only in
    // later events clear the journal first.
    Probe* AddProbe(GameObject* go, const std::string& label) { return go->AddComponent<Probe>(&journal, label); }
};

TEST_F(LifecycleTest, AwakeAndEnableOnAddStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    AddProbe(go, "a");
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
    Frames(2);
    EXPECT_EQ(journal,
              (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    // The child is active itself but its parent is not, so the probe added next gets no callback,
    // not even Awake.
    child->transform()->SetParent(parent->transform());
    AddProbe(child, "c");
    Frames(1);
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
    // Switching off and on repeats OnDisable and OnEnable but not Awake. Start has not run yet, as
    // no frame has passed since the first activation.
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal,
              (Journal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenEnabled) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "a");
    // AddProbe has already enabled the behaviour, hence the OnEnable and OnDisable pair. Start
    // stays pending until a frame finds it enabled.
    p->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    journal.clear();
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceInTheFirstFrameTheBehaviourIsEnabled) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "a");
    go->SetActive(false);  // before its first frame
    Frames(2);
    // Adds nothing to the journal: the inactive object has already caused OnDisable. The next line
    // adds nothing either, because the behaviour is now disabled. Callbacks follow changes of the
    // combined state, not of each flag.
    p->SetEnabled(false);
    go->SetActive(true);
    p->SetEnabled(true);
    p->SetEnabled(false);
    p->SetEnabled(true);  // queued twice, started once
    Frames(1);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnEnable",
                                "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndHandleReadsEmpty) {
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(go->transform());
    Probe* p = AddProbe(go, "a");
    AddProbe(child, "c");
    // Handles are used because the raw pointers dangle once the objects are destroyed, while a Ref
    // then tests false.
    Ref<GameObject> ref(go);
    Ref<GameObject> childRef(child);
    Ref<Probe> probeRef(p);
    Frames(1);
    journal.clear();
    engine::Destroy(go);
    EXPECT_TRUE(ref);  // still alive until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // The doomed objects still get a full frame. After it OnDisable runs for the whole hierarchy,
    // parent first, before the first OnDestroy, so no object is destroyed while its child is still
    // enabled.
    EXPECT_EQ(journal, (Journal{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "a.OnDisable", "c.OnDisable",
                                "a.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, DestroyWithDelayAndImmediate) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Ref<GameObject> ra(a), rb(b);
    engine::Destroy(a, 0.5f);
    // Takes effect within the call, so the handle is empty with no frame stepped.
    engine::DestroyImmediate(b);
    EXPECT_FALSE(rb);
    Frames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(ra);
    // 26 steps make 0.52 s, clearly past the delay. 25 would land on 0.5 s, where float rounding
    // could decide the result.
    Frames(6, 0.02f);
    EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "a");
    engine::Destroy(p);
    // Destroying a component is deferred to the end of the frame just as for an object.
    Frames(1);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, FailingCallbackIsLoggedAndTheFrameGoesOn) {
    engine::LogCapture log;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // This object was created first, so its Update throws before b's turn comes. Only the failing
    // call is cut short: b still updates and a still gets its LateUpdate.
    AddProbe(a, "a")->throwInUpdate = true;
    AddProbe(b, "b");
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "probe failure"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a.LateUpdate"), journal.end());
}

// Adds a sibling during its own Update: the new one starts next frame.
class Spawner : public engine::MonoBehaviour {
public:
    Journal* journal = nullptr;
    bool spawned = false;

protected:
    void Update() override {
        // Without this guard a new Probe would be added every frame.
        if (spawned) return;
        spawned = true;
        gameObject()->AddComponent<Probe>(journal, "late");
    }
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* go = GameObject::Create("a");
    // Setting the pointer after AddComponent is early enough, since Update reads it only once a
    // frame runs.
    go->AddComponent<Spawner>()->journal = &journal;
    Frames(1);
    // Awake and OnEnable ran inside the spawner's Update. The new probe gets no Update or
    // LateUpdate in that frame, because it has not started.
    EXPECT_EQ(journal, (Journal{"late.Awake", "late.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal, (Journal{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

// Frame hooks overridden in a private section, and inherited from such a class.
class HiddenHooks : public engine::Behaviour {
public:
    int updates = 0, lates = 0, fixes = 0;

private:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixes; }
};
class InheritsHooks : public HiddenHooks {};
class OnlyUpdate : public engine::Behaviour {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

// Covers four ways of making a behaviour: by its exact type, by a type that inherits its hooks, by
// name through the registry, and by copying an object. Private overrides must run too, since a
// virtual call is checked against the class it is made through, not the one that overrides it.
TEST_F(LifecycleTest, EveryOverriddenFrameHookRunsHoweverTheBehaviourWasMade) {
    // Has to come before the creation by name below.
    engine::ComponentRegistry::Register<InheritsHooks>("InheritsHooks");
    GameObject* go = GameObject::Create("a");
    auto* hidden = go->AddComponent<HiddenHooks>();
    auto* inherited = go->AddComponent<InheritsHooks>();
    auto* only = go->AddComponent<OnlyUpdate>();
    auto* named = static_cast<InheritsHooks*>(go->AddComponent(engine::ComponentRegistry::Create("InheritsHooks")));
    // Copied before the first frame, so the copy's counters start from zero like the originals'
    // and reach the same 3.
    GameObject* copy = engine::Instantiate(go);
    auto* copied = copy->GetComponent<InheritsHooks>();
    Frames(3);
    for (HiddenHooks* h : {hidden, static_cast<HiddenHooks*>(inherited), static_cast<HiddenHooks*>(named),
                           static_cast<HiddenHooks*>(copied)}) {
        EXPECT_EQ(h->updates, 3);
        EXPECT_EQ(h->lates, 3);
        // Only required to have run, as fixed updates need not match the number of frames.
        EXPECT_GT(h->fixes, 0);
    }
    EXPECT_EQ(only->updates, 3);
}

TEST_F(LifecycleTest, FrameHooksKeepTheirOrderAcrossDestroysAndCompaction) {
    std::vector<GameObject*> objects;
    for (const char* label : {"a", "b", "c", "d"}) {
        objects.push_back(GameObject::Create(label));
        AddProbe(objects.back(), label);
    }
    Frames(1);
    // One entry goes with its whole object and the next by its component alone, so both kinds of
    // removal leave a hole, here in the first two places.
    engine::Destroy(objects[1]);
    engine::Destroy(objects[0]->GetComponent<Probe>());
    Frames(1);  // the holes are compacted at the end of this frame
    // Added after the compaction, so it must land behind c and d and not in a freed place.
    AddProbe(GameObject::Create("e"), "e");
    journal.clear();
    Frames(2);
    // Within a frame pending Starts run first, then Update for each behaviour, then LateUpdate for
    // each, both in the order they were added.
    EXPECT_EQ(journal,
              (Journal{"e.Start", "c.Update", "d.Update", "e.Update", "c.LateUpdate", "d.LateUpdate", "e.LateUpdate",
                       "c.Update", "d.Update", "e.Update", "c.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
}

TEST_F(LifecycleTest, FocusAndPauseReachActiveBehaviours) {
    GameObject* go = GameObject::Create("a");
    AddProbe(go, "a");
    Frames(1);
    journal.clear();
    engine::Player::SetApplicationFocus(false);
    engine::Player::SetApplicationPause(true);
    // Both events arrive inside the calls above; no frame is stepped between.
    EXPECT_EQ(journal, (Journal{"a.Unfocus", "a.Pause"}));
}

TEST_F(LifecycleTest, InstantiateClonesHierarchyAndComponents) {
    GameObject* original = GameObject::Create("orig");
    original->layer = 5;
    original->transform()->SetLocalPosition({1, 2, 3});
    GameObject* child = GameObject::Create("kid");
    child->transform()->SetParent(original->transform());
    AddProbe(child, "k");
    // Drops the original's Awake and OnEnable, so what is journaled below comes from the clone.
    journal.clear();
    GameObject* clone = engine::Instantiate(original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "orig(Clone)");
    EXPECT_EQ(clone->layer, 5);
    EXPECT_EQ(clone->transform()->localPosition(), glm::vec3(1, 2, 3));
    ASSERT_EQ(clone->transform()->childCount(), 1);
    EXPECT_NE(clone->transform()->GetChild(0)->gameObject()->GetComponent<Probe>(), nullptr);
    // The copied probe kept its label and its journal, and it was woken inside Instantiate.
    EXPECT_EQ(journal, (Journal{"k.Awake", "k.OnEnable"}));
}

TEST_F(LifecycleTest, DontDestroyOnLoadSurvivesSingleSceneLoad) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* lose = GameObject::Create("lose");
    engine::DontDestroyOnLoad(keep);
    Ref<GameObject> rk(keep), rl(lose);
    engine::LogCapture log;  // the scene file is absent: only the unload matters here
    // Unloading destroys the scene's objects at once, as the handle reads empty without a frame.
    engine::World::Get().UnloadScene(engine::World::Get().ActiveScene().handle);
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
}

}  // namespace

namespace {

// Every component's view of its object's activity matches the object, and a
// behaviour's isActiveAndEnabled its flag and that activity.
void ExpectActivityInStep(const char* step) {
    // Adds the step's name to each failure below, as the same checks run after every step.
    SCOPED_TRACE(step);
    for (const auto& object : engine::World::Get().Objects()) {
        for (const auto& c : object->Components()) {
            EXPECT_EQ(c->OwnerActive(), object->activeInHierarchy()) << object->name;
            // A component for which this gives null has no enabled flag to compare, so only its
            // activity is checked.
            if (const auto* b = engine::AsBehaviour(c.get())) {
                EXPECT_EQ(b->isActiveAndEnabled(), b->enabled() && object->activeInHierarchy()) << object->name;
            }
        }
    }
}

// Builds a chain of root, child and leaf, a separate object, and a template with a child, then
// applies changes that could leave a component's idea of its owner's activity out of date.
TEST_F(LifecycleTest, ActivityKeptByTheObjectFollowsEveryChange) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    GameObject* leaf = GameObject::Create("leaf");
    GameObject* other = GameObject::Create("other");
    child->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(child->transform());
    Probe* probe = AddProbe(leaf, "leaf");
    AddProbe(root, "root");
    GameObject* templ = GameObject::CreateTemplate("template");
    AddProbe(templ, "template");
    GameObject* templChild = GameObject::CreateTemplate("templateChild");
    templChild->transform()->SetParent(templ->transform());
    AddProbe(templChild, "templateChild");
    ExpectActivityInStep("built");

    // The steps share their objects and build on each other, so their order matters. For example,
    // "other" is switched off once and stays off, which is what makes the later adding, copying
    // and instantiating under it cases of an inactive owner.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"root off", [&] { root->SetActive(false); }},
        {"child off under an inactive root", [&] { child->SetActive(false); }},
        {"root on, child still off", [&] { root->SetActive(true); }},
        {"child on", [&] { child->SetActive(true); }},
        {"other off", [&] { other->SetActive(false); }},
        {"leaf under the inactive other", [&] { leaf->transform()->SetParent(other->transform()); }},
        {"leaf back", [&] { leaf->transform()->SetParent(child->transform()); }},
        {"behaviour disabled", [&] { probe->SetEnabled(false); }},
        {"behaviour enabled", [&] { probe->SetEnabled(true); }},
        {"component added to an inactive object", [&] { AddProbe(other, "other"); }},
        {"inactive hierarchy copied", [&] { engine::Instantiate(other); }},
        {"template copied", [&] { engine::Instantiate(templ); }},
        {"template copied under an inactive parent", [&] { engine::Instantiate(templ, other->transform()); }},
        {"template child off", [&] { templChild->SetActive(false); }},
        {"template copied with its child off", [&] { engine::Instantiate(templ, root->transform()); }},
        {"a frame", [&] { Frames(1); }},
    };
    // Checking after each step, not just at the end, points to the change that broke the agreement
    // before a later one can hide it.
    for (const auto& [name, step] : steps) {
        step();
        ExpectActivityInStep(name);
    }
}

}  // namespace
