/*
 * Checks two singleton bases: one for plain objects, built on the first Ins() call even when
 * threads race for it, and one for engine components, which adopts a component already in the
 * world or creates its own named object. The plain instances outlive a test, so those tests reset
 * them before and after. The component tests run on the engine fixture and step frames so that
 * destroys and scene loads take effect before the next Ins() call.
 */
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/Singleton.h"
#include "core/util/SingletonMono.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "tests/support/EngineFixture.h"

namespace {

// Atomic because the constructor runs on whichever racing thread gets there first.
std::atomic<int> constructed{0};

class Counter : public game::Singleton<Counter> {
public:
    Counter() { constructed.fetch_add(1); }
    int value = 0;
};

// Number of constructor calls that still have to fail. fetch_sub returns the old value: starting
// at 1, the first call sees 1 and throws, the second sees 0 and succeeds.
std::atomic<int> failuresLeft{0};

class Fragile : public game::Singleton<Fragile> {
public:
    Fragile() {
        if (failuresLeft.fetch_sub(1) > 0) throw std::runtime_error("not yet");
    }
};

TEST(SingletonTest, ThreadsRacingForTheInstanceGetOneObject) {
    Counter::ResetInstance();
    constructed = 0;
    // Each thread writes its own slot, and the slots are read after the joins, so the vector needs
    // no lock.
    std::vector<Counter*> seen(16, nullptr);
    std::vector<std::thread> threads;
    // Holds the threads back until the whole group has been started, so that their Ins() calls
    // overlap. Without it the first thread could finish before the last one exists.
    std::atomic<bool> go{false};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[i] = &Counter::Ins();
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(constructed.load(), 1);
    for (Counter* c : seen) EXPECT_EQ(c, &Counter::Ins());
    Counter::ResetInstance();
}

TEST(SingletonTest, FailingConstructorReachesCallerAndLaterCallRetries) {
    Fragile::ResetInstance();
    failuresLeft = 1;
    EXPECT_THROW(Fragile::Ins(), std::runtime_error);
    // The lock was released and nothing was stored: the next call builds it.
    Fragile* first = &Fragile::Ins();
    EXPECT_EQ(first, &Fragile::Ins());
    Fragile::ResetInstance();
}

// Counts its Awake calls, so that a second initialisation of the same instance would show.
class Pooler : public game::SingletonMono<Pooler> {
public:
    int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

namespace inner {
class Nested : public game::SingletonMono<Nested> {};
}  // namespace inner

class SingletonMonoTest : public test::EngineTest {};

// Counts the objects of that name that are still in use. Empty entries and objects already being
// destroyed are left out, or a replaced instance could be counted next to its successor.
int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& object : engine::World::Get().Objects())
        if (object && object->name == name && !object->IsDestroying()) ++n;
    return n;
}

TEST_F(SingletonMonoTest, CreatesOneNamedObjectThatSurvivesSceneLoads) {
    Pooler* first = Pooler::Ins();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "_Singleton(Pooler)");
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(Pooler::Ins(), first);
    EXPECT_EQ(CountNamed("_Singleton(Pooler)"), 1);

    // An instance that Ins() created itself must outlive a scene change: same pointer, and still
    // one object of its name.
    engine::SceneManager::LoadSceneFromText("Next", R"({"objects": [{"name": "Other"}]})", "test");
    Frames(1);
    EXPECT_EQ(Pooler::Ins(), first);
    EXPECT_EQ(CountNamed("_Singleton(Pooler)"), 1);
}

TEST_F(SingletonMonoTest, NameDropsTheNamespace) {
    EXPECT_EQ(inner::Nested::Ins()->gameObject()->name, "_Singleton(Nested)");
}

TEST_F(SingletonMonoTest, FoundInstanceDiesWithItsObjectAndIsReplaced) {
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    Pooler* placed = holder->AddComponent<Pooler>();
    // A component already in the world is adopted as the instance, so no named object appears.
    EXPECT_EQ(Pooler::Ins(), placed);
    EXPECT_EQ(CountNamed("_Singleton(Pooler)"), 0);

    // The adopted instance does not outlast its holder. Once the destroy has gone through, Ins()
    // must not return the stale pointer but build a new object.
    engine::Destroy(holder);
    Frames(1);
    Pooler* next = Pooler::Ins();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(engine::Ref<Pooler>(next), engine::Ref<Pooler>(nullptr));
    EXPECT_EQ(next->gameObject()->name, "_Singleton(Pooler)");
}

TEST_F(SingletonMonoTest, FoundInstanceGoesWithItsSceneAndInactiveOnesAreNotFound) {
    engine::GameObject* placed = engine::GameObject::Create("Placed");
    Pooler* inScene = placed->AddComponent<Pooler>();
    EXPECT_EQ(Pooler::Ins(), inScene);

    // Adopting a component does not move it out of its scene: the load takes it away, unlike an
    // instance that Ins() created.
    engine::SceneManager::LoadSceneFromText("Next", R"({"objects": []})", "test");
    Frames(1);
    Pooler* created = Pooler::Ins();
    EXPECT_EQ(created->gameObject()->name, "_Singleton(Pooler)");

    // The created instance has to go first, or Ins() would simply return it and the hidden
    // component would not be put to the test.
    engine::Destroy(created->gameObject());
    Frames(1);
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->AddComponent<Pooler>();
    hidden->SetActive(false);
    EXPECT_EQ(Pooler::Ins()->gameObject()->name, "_Singleton(Pooler)");
}

}  // namespace

namespace {

/// Asks for the single instance while it goes.
class AsksAsItGoes : public engine::MonoBehaviour {
public:
    // Static, because the component that fills them in is destroyed before the test reads them.
    inline static int asked = 0;
    inline static Pooler* answer = nullptr;

protected:
    void OnDestroy() override {
        ++asked;
        answer = Pooler::Ins();
    }
};

TEST_F(SingletonMonoTest, ATearDownNeverMakesAnInstance) {
    struct Case {
        const char* name;
        bool poolerAlive;
        std::function<void(engine::GameObject*)> tearDown;
    };
    // The case with a live instance has to stay last: a created Pooler survives scene loads and
    // would still be there for a case after it.
    const Case cases[] = {
        {"a destroy", false, [](engine::GameObject* go) { engine::Destroy(go); }},
        {"a scene unload", false,
         [](engine::GameObject*) { engine::SceneManager::LoadSceneFromText("Next", R"({"objects": []})", "test"); }},
        {"a destroy with the instance alive", true, [](engine::GameObject* go) { engine::Destroy(go); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // The instance is made before the tear-down starts. The other cases expect null from
        // Ins(), an error in the log and no new object.
        Pooler* alive = c.poolerAlive ? Pooler::Ins() : nullptr;
        AsksAsItGoes::asked = 0;
        AsksAsItGoes::answer = nullptr;
        c.tearDown(engine::GameObject::Create("Asker")->AddComponent<AsksAsItGoes>()->gameObject());
        Frames(1);
        EXPECT_EQ(AsksAsItGoes::asked, 1);
        EXPECT_EQ(AsksAsItGoes::answer, alive);
        EXPECT_EQ(CountNamed("_Singleton(Pooler)"), c.poolerAlive ? 1 : 0);
        EXPECT_EQ(log.Contains(engine::LogType::Error, "Pooler.Ins during a tear-down"), !c.poolerAlive);
        // Existing() must agree with the answer given during the tear-down, and is null where
        // there was no instance.
        EXPECT_EQ(Pooler::Existing(), alive);
    }
}

}  // namespace
