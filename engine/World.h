#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace engine {

class Coroutines;

struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool loaded = false;
    std::vector<GameObject*> roots;
};

/// Owner of every game object and scene, and of the lifecycle bookkeeping the
/// frame loop walks. One per process; Reset() empties it (tests, player boot).
class World {
public:
    static World& Get();

    /// Destroys every object and scene and clears pending work.
    void Reset();

    // Scenes
    Scene CreateScene(const std::string& name, const std::string& path = {}, int buildIndex = -1);
    SceneData* FindScene(int handle);
    const std::vector<SceneData>& Scenes() const { return scenes_; }
    Scene ActiveScene() const { return Scene{activeScene_}; }
    bool SetActiveScene(Scene scene);
    Scene DontDestroyScene();
    /// Destroys the scene's objects now and forgets the scene.
    void UnloadScene(int handle);

    // Objects
    GameObject* NewObject(std::string name, bool isTemplate);
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    void MoveRootToScene(GameObject* root, int sceneHandle);
    /// Keeps scene root lists in step when an object gains or loses its parent.
    void SetRoot(GameObject* object, bool isRoot, int sceneHandle);
    /// Turns a template hierarchy into live objects under `parent` (or at the
    /// root of `sceneHandle`) and wakes it when active.
    void Adopt(GameObject* templateRoot, Transform* parent, int sceneHandle);
    /// Copies a hierarchy into a new template hierarchy.
    GameObject* CloneHierarchy(const GameObject* original);

    // Lifecycle
    void RegisterBehaviour(Behaviour* b);
    /// Awake (once) and OnEnable for every behaviour that just became active.
    void Activate(GameObject* object);
    /// OnDisable for behaviours of a subtree that just became inactive.
    void Deactivate(GameObject* object);
    void WakeBehaviour(Behaviour* b);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);

    void QueueDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    /// Destroys what was queued and is due. Returns how many objects went.
    int FlushDestroyQueue(double now);

    /// Runs Start for the behaviours enabled since they woke that have not
    /// started; one enabled meanwhile starts in the next frame.
    void RunStarts();
    /// Calls `hook` on every started, active and enabled behaviour: with one
    /// frame hook bit, only those overriding it; with kNotAFrameHook, all.
    /// Entries are re-read after each call; behaviours registered during the
    /// walk wait for the next one. A template, so the walk makes no
    /// type-erased call per behaviour.
    template <class F>
    void ForEachActive(const char* what, std::uint8_t frameHook, F&& hook) {
        if (frameHook == Behaviour::kNotAFrameHook) {
            const std::size_t count = behaviours_.size();
            for (std::size_t i = 0; i < count; ++i) RunIfActive(behaviours_[i], what, hook);
            return;
        }
        const std::vector<std::uint32_t>& slots = hookSlots_[HookList(frameHook)];
        const std::size_t count = slots.size();
        for (std::size_t i = 0; i < count; ++i) RunIfActive(behaviours_[slots[i]], what, hook);
    }
    void CompactBehaviours();

    /// Runs `fn` for `b`, logging and swallowing any failure.
    template <class F>
    static void SafeCall(Behaviour& b, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogFailure(b, what, e.what());
        } catch (...) {
            LogFailure(b, what, nullptr);
        }
    }
    /// The one line a failed callback logs (`detail` null when unknown).
    static void LogFailure(Behaviour& b, const char* what, const char* detail);
    /// Calls `call(receiver)` on every behaviour of `go` that is a `Receiver`,
    /// from a snapshot (a call may add or remove components), each through
    /// SafeCall; true when any call answered true.
    template <class Receiver, class F>
    static bool CallReceivers(GameObject& go, const char* what, F&& call) {
        std::vector<Ref<Behaviour>> receivers;
        for (Behaviour* b : go.GetComponents<Behaviour>())
            if (dynamic_cast<Receiver*>(b)) receivers.emplace_back(b);
        bool handled = false;
        for (const Ref<Behaviour>& ref : receivers) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            auto* receiver = dynamic_cast<Receiver*>(b);
            SafeCall(*b, what, [&] { handled = call(*receiver) || handled; });
        }
        return handled;
    }

    Coroutines& Routines() { return *routines_; }

    /// True while a destroy, a scene unload or a reset runs (their OnDisable
    /// and OnDestroy calls included).
    bool TearingDown() const { return tearDownDepth_ > 0; }

    World();
    ~World();

private:
    template <class F>
    static void RunIfActive(Behaviour* b, const char* what, F& hook) {
        if (!b || !b->started_ || b->destroyCalled_ || !b->isActiveAndEnabled()) return;
        SafeCall(*b, what, [&] { hook(*b); });
    }
    static constexpr std::size_t kHookLists = 3;
    /// The list index of a single frame hook bit.
    static constexpr std::size_t HookList(std::uint8_t frameHook) {
        return static_cast<std::size_t>(std::countr_zero(frameHook));
    }
    void AddHookSlots(Behaviour* b, std::uint32_t slot);
    void ReleaseBehaviourSlot(Behaviour* b);
    /// Stops the routines of each behaviour of `subtree`, then runs `fn` on it.
    void ForEachBehaviourIn(const std::vector<Ref<GameObject>>& subtree, const std::function<void(Behaviour&)>& fn);
    void DestroyGameObject(GameObject* object);
    void DestroyComponent(Component* component);
    void ReleaseObject(GameObject* object);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    // Per frame hook, the slots in behaviours_ of those that override it, in
    // registration order; a released slot reads null until compaction.
    std::array<std::vector<std::uint32_t>, kHookLists> hookSlots_;
    bool behaviourHoles_ = false;  // a slot of behaviours_ was nulled since the last compaction
    int tearDownDepth_ = 0;
    /// Marks a destroy, unload or reset for as long as it lives.
    class TearDown {
    public:
        explicit TearDown(World& w) : w_(w) { ++w_.tearDownDepth_; }
        ~TearDown() { --w_.tearDownDepth_; }
        TearDown(const TearDown&) = delete;
        TearDown& operator=(const TearDown&) = delete;

    private:
        World& w_;
    };
    std::vector<Ref<Behaviour>> pendingStart_;
    struct PendingDestroy {
        ObjectId id;
        double dueTime;  // Time::timeAsDouble
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<SceneData> scenes_;
    int activeScene_ = 0;
    int dontDestroyScene_ = 0;
    int nextSceneHandle_ = 1;
    std::unique_ptr<Coroutines> routines_;
};

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (const auto& object : World::Get().Objects()) {
        if (!object || object->IsTemplate() || object->IsDestroying()) continue;
        if (!includeInactive && !object->activeInHierarchy()) continue;
        for (const auto& c : object->Components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (const auto& object : World::Get().Objects()) {
        if (!object || object->IsTemplate() || object->IsDestroying()) continue;
        if (!includeInactive && !object->activeInHierarchy()) continue;
        for (const auto& c : object->Components())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

}  // namespace engine
