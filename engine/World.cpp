/*
 * Takes game objects and their behaviours through their lives: creation, Awake and OnEnable,
 * Start, and destruction. Objects enter through NewObject, or as template copies from
 * CloneHierarchy that join the live world once Adopt registers and activates them. Each registered
 * behaviour has a slot in behaviours_, and hookSlots_ lists those slot numbers per frame hook;
 * destruction nulls a slot and CompactBehaviours later renumbers. Lifecycle callbacks may change
 * the tree, so loops here walk Ref snapshots and test the Refs again.
 */
#include "engine/World.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/Coroutine.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Pre-order walk collecting handles, so callbacks may change the tree while
// the caller works through the snapshot.
void CollectSubtree(GameObject* object, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(object);
    for (Transform* child : object->transform()->Children()) CollectSubtree(child->gameObject(), out);
}

// Returns Refs because a callback that adds or removes a component would invalidate a loop over
// Components(). Callers must test each Ref before use.
std::vector<Ref<Behaviour>> BehavioursOf(GameObject* object) {
    std::vector<Ref<Behaviour>> out;
    for (const auto& c : object->Components())
        if (Behaviour* b = AsBehaviour(c.get())) out.emplace_back(b);
    return out;
}

}  // namespace

// Never destroyed at exit: component destructors must not run after the
// statics they use are gone. Tests and the player empty it with Reset.
World& World::Get() {
    static World* world = new World;
    return *world;
}

World::World() : routines_(std::make_unique<Coroutines>()) {}

World::~World() {
    Reset();
}

// The behaviour lists hold raw pointers and slot numbers, so they are emptied before objects_
// frees what they point at.
void World::Reset() {
    const TearDown tearDown(*this);
    routines_->Clear();
    behaviours_.clear();
    for (auto& slots : hookSlots_) slots.clear();
    behaviourHoles_ = false;
    pendingStart_.clear();
    destroyQueue_.clear();
    objects_.clear();
    scenes_.clear();
    activeScene_ = 0;
    dontDestroyScene_ = 0;
}

// ---- Objects ----------------------------------------------------------------

GameObject* World::NewObject(std::string name, bool isTemplate) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), isTemplate));
    GameObject* raw = object.get();
    // Must equal the object's index in objects_, since ReleaseObject finds the entry by it. With 5
    // objects present, the new one gets slot 5.
    raw->worldSlot_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(object));
    if (!isTemplate) {
        if (activeScene_ == 0) CreateScene("Untitled");
        raw->sceneHandle_ = activeScene_;
        FindScene(activeScene_)->roots.push_back(raw);
    }
    return raw;
}

void World::MoveRootToScene(GameObject* root, int sceneHandle) {
    if (root->transform()->parent()) return;
    // Leaving the old list first keeps the root listed once; a move within the same scene puts it
    // at the end.
    if (SceneData* old = FindScene(root->sceneHandle_)) std::erase(old->roots, root);
    root->sceneHandle_ = sceneHandle;
    if (SceneData* target = FindScene(sceneHandle)) target->roots.push_back(root);
}

void World::SetRoot(GameObject* object, bool isRoot, int sceneHandle) {
    SceneData* scene = FindScene(sceneHandle);
    if (isRoot) {
        object->sceneHandle_ = sceneHandle;
        if (scene) scene->roots.push_back(object);
    } else if (scene) {
        std::erase(scene->roots, object);
    }
}

void World::ReleaseObject(GameObject* object) {
    const int slot = object->worldSlot_;
    if (slot < 0 || slot >= static_cast<int>(objects_.size()) || objects_[slot].get() != object) return;
    std::unique_ptr<GameObject> doomed = std::move(objects_[slot]);
    // Swap-and-pop: the object list has no meaningful order (scenes keep theirs).
    if (static_cast<std::size_t>(slot) + 1 != objects_.size()) {
        // Releasing slot 1 of 5 moves the object from slot 4 into slot 1 and sets its worldSlot_
        // to 1. With the old value 4 its own release would fail the range check above, and it
        // would stay in the list.
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->worldSlot_ = slot;
    }
    objects_.pop_back();
    // The object is freed when this function returns, so its behaviours' slots must read null
    // before then or the frame walk would follow dangling pointers.
    for (const auto& c : doomed->Components())
        if (Behaviour* b = AsBehaviour(c.get()); b && b->behaviourSlot_ >= 0) ReleaseBehaviourSlot(b);
}

GameObject* World::CloneHierarchy(const GameObject* original) {
    CloneMap map;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::function<GameObject*(const GameObject*, Transform*)> copy = [&](const GameObject* src, Transform* parent) {
        GameObject* dst = NewObject(src->name, true);
        dst->layer = src->layer;
        dst->SetTag(src->tag());
        dst->activeSelf_ = src->activeSelf_;
        Transform* t = dst->transform();
        const Transform* st = src->transform();
        // Local values are copied as they are, without the original's parent: a child at local (1,
        // 0, 0) under a parent at (5, 0, 0) gives a root copy at (1, 0, 0).
        t->localPosition_ = st->localPosition_;
        t->localRotation_ = st->localRotation_;
        t->localScale_ = st->localScale_;
        if (parent) {
            t->parent_ = parent;
            parent->children_.push_back(t);
        }
        map.Add(src, dst);
        map.Add(st, t);
        for (const auto& c : src->Components()) {
            if (c.get() == st) continue;
            auto clone = ComponentRegistry::Clone(*c);
            if (!clone) {
                Debug::LogWarning("Instantiate: component of '" + src->name + "' cannot be copied and was skipped");
                continue;
            }
            map.Add(c.get(), clone.get());
            dst->Attach(std::move(clone));
        }
        pairs.emplace_back(src, dst);
        for (Transform* child : st->Children()) copy(child->gameObject(), t);
        return dst;
    };
    GameObject* root = copy(original, nullptr);
    root->RefreshChainActive(true);
    // Runs after the whole hierarchy is copied, because a component may refer to an object later
    // in the walk, which the map lacks until then.
    for (auto& [src, dst] : pairs)
        for (const auto& c : dst->Components()) c->OnCloned(map);
    return root;
}

void World::Adopt(GameObject* templateRoot, Transform* parent, int sceneHandle) {
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(templateRoot, subtree);
    // The whole hierarchy goes live and gets its slots before activation, so the first Awake
    // already finds the other objects live.
    for (const auto& ref : subtree) {
        GameObject* go = ref.Get();
        go->isTemplate_ = false;
        go->SyncComponentActivity();
        for (const auto& c : go->Components())
            if (Behaviour* b = AsBehaviour(c.get())) RegisterBehaviour(b);
    }
    if (parent) {
        templateRoot->transform()->parent_ = parent;
        parent->children_.push_back(templateRoot->transform());
        // CloneHierarchy worked out the active state as for a root. Under an inactive parent this
        // refresh turns the subtree inactive, and the check below skips Activate.
        templateRoot->RefreshChainActive();
    } else {
        if (sceneHandle == 0) {
            if (activeScene_ == 0) CreateScene("Untitled");
            sceneHandle = activeScene_;
        }
        templateRoot->sceneHandle_ = sceneHandle;
        if (SceneData* scene = FindScene(sceneHandle)) scene->roots.push_back(templateRoot);
    }
    if (templateRoot->activeInHierarchy()) Activate(templateRoot);
}

// ---- Lifecycle --------------------------------------------------------------

void World::LogFailure(Behaviour& b, const char* what, const char* detail) {
    if (detail)
        Debug::LogException(std::string(what) + " failed on '" + b.name() + "': " + detail);
    else
        Debug::LogException(std::string(what) + " failed on '" + b.name() + "' with an unknown error");
}

void World::RegisterBehaviour(Behaviour* b) {
    if (b->behaviourSlot_ >= 0) return;
    b->behaviourSlot_ = static_cast<int>(behaviours_.size());
    AddHookSlots(b, static_cast<std::uint32_t>(behaviours_.size()));
    behaviours_.push_back(b);
}

void World::AddHookSlots(Behaviour* b, std::uint32_t slot) {
    // A behaviour enters one list for each hook it overrides. HookList takes the bit's position as
    // index, so a hook bit of 4 goes to list 2.
    for (const std::uint8_t hook : {Behaviour::kUpdateHook, Behaviour::kLateUpdateHook, Behaviour::kFixedUpdateHook})
        if (b->frameHooks_ & hook) hookSlots_[HookList(hook)].push_back(slot);
}

void World::WakeBehaviour(Behaviour* b) {
    if (b->awoken_) return;
    // Set before the call, so an Awake that activates its own object again does not recurse. An
    // Awake that throws is not retried.
    b->awoken_ = true;
    SafeCall(*b, "Awake", [b] { b->Awake(); });
}

void World::EnableBehaviour(Behaviour* b) {
    if (b->enableCalled_ || b->destroyCalled_) return;
    b->enableCalled_ = true;
    // Start waits for the first frame in which the behaviour is enabled.
    if (!b->started_) pendingStart_.push_back(b);
    SafeCall(*b, "OnEnable", [b] { b->OnEnable(); });
}

void World::DisableBehaviour(Behaviour* b) {
    if (!b->enableCalled_) return;
    b->enableCalled_ = false;
    SafeCall(*b, "OnDisable", [b] { b->OnDisable(); });
}

void World::Activate(GameObject* object) {
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(object, subtree);
    for (const auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go || !go->activeInHierarchy() || go->destroying_) continue;
        for (const auto& bref : BehavioursOf(go)) {
            Behaviour* b = bref.Get();
            if (!b || b->destroyCalled_) continue;
            WakeBehaviour(b);
            // Awake may have destroyed the behaviour, disabled it or deactivated its object. The
            // Ref is tested first, since b and go may be gone.
            if (bref && b->enabled() && go->activeInHierarchy()) EnableBehaviour(b);
        }
    }
}

void World::ForEachBehaviourIn(const std::vector<Ref<GameObject>>& subtree, const std::function<void(Behaviour&)>& fn) {
    for (const auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (const auto& bref : BehavioursOf(go)) {
            Behaviour* b = bref.Get();
            if (!b) continue;
            routines_->StopAll(b);
            fn(*b);
        }
    }
}

void World::Deactivate(GameObject* object) {
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(object, subtree);
    ForEachBehaviourIn(subtree, [this](Behaviour& b) { DisableBehaviour(&b); });
}

void World::RunStarts() {
    std::vector<Ref<Behaviour>> refs;
    // The swap leaves pendingStart_ empty, so behaviours enabled by a Start below queue for the
    // next call and do not disturb this loop.
    refs.swap(pendingStart_);
    for (const auto& ref : refs) {
        Behaviour* b = ref.Get();
        // Enabling, disabling and enabling again before the first Start queues a behaviour twice.
        // The first entry sets started_, and the second is dropped here.
        if (!b || b->started_ || b->destroyCalled_) continue;
        if (!b->isActiveAndEnabled()) continue;  // queued again when next enabled
        b->started_ = true;
        SafeCall(*b, "Start", [b] { b->Start(); });
    }
}

void World::ReleaseBehaviourSlot(Behaviour* b) {
    behaviours_[static_cast<std::size_t>(b->behaviourSlot_)] = nullptr;
    behaviourHoles_ = true;
}

// Closes gaps in registration order: [A, null, C] becomes [A, C], and C's slot drops from 2 to 1.
// The hook lists store slot numbers, so they are rebuilt along with it. Must not run inside
// ForEachActive, which fixes its count up front and would read past the shortened lists.
void World::CompactBehaviours() {
    // Only a destroyed behaviour leaves a hole, or a dead pending start.
    if (!behaviourHoles_) return;
    behaviourHoles_ = false;
    for (auto& slots : hookSlots_) slots.clear();
    std::size_t out = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->behaviourSlot_ = static_cast<int>(out);
        AddHookSlots(b, static_cast<std::uint32_t>(out));
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    std::erase_if(pendingStart_, [](const Ref<Behaviour>& b) { return !b; });
}

// ---- Destruction ------------------------------------------------------------

void World::QueueDestroy(Object* object, float delay) {
    // A negative delay counts as zero. Queued at time 10 with delay 0.5, the object goes in the
    // first flush at 10.5 or later.
    destroyQueue_.push_back({object->Id(), Time::timeAsDouble() + std::max(0.0f, delay)});
}

int World::FlushDestroyQueue(double now) {
    int destroyed = 0;
    std::vector<PendingDestroy> due;
    // Due entries are moved out before anything is destroyed, because an OnDestroy may queue more
    // and change destroyQueue_; those wait for a later flush.
    std::erase_if(destroyQueue_, [&](const PendingDestroy& p) {
        if (p.dueTime > now) return false;
        due.push_back(p);
        return true;
    });
    for (const PendingDestroy& p : due) {
        // An object queued twice, or already destroyed along with its parent, no longer resolves
        // and is not counted again.
        if (Object* object = Object::Resolve(p.id)) {
            DestroyNow(object);
            ++destroyed;
        }
    }
    CompactBehaviours();
    return destroyed;
}

void World::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObject(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroying the transform component is not allowed; destroy its game object instead.");
            return;
        }
        DestroyComponent(c);
    } else {
        delete object;  // a loose asset owned by nobody else is not expected here
    }
}

void World::DestroyComponent(Component* component) {
    const TearDown tearDown(*this);
    GameObject* owner = component->gameObject();
    if (Behaviour* b = AsBehaviour(component)) {
        Ref<Behaviour> ref(b);
        routines_->StopAll(b);
        DisableBehaviour(b);
        // OnDestroy is only for behaviours that had their Awake, and runs once. The Ref is tested
        // because OnDisable may already have destroyed this one.
        if (ref && b->awoken_ && !b->destroyCalled_) {
            b->destroyCalled_ = true;
            SafeCall(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        if (!ref) return;
        if (b->behaviourSlot_ >= 0) ReleaseBehaviourSlot(b);
    }
    if (!owner) return;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

void World::DestroyGameObject(GameObject* object) {
    if (object->destroying_) return;
    const TearDown tearDown(*this);
    Ref<GameObject> self(object);
    if (object->activeInHierarchy()) Deactivate(object);
    if (!self) return;
    // Collected after Deactivate, because OnDisable callbacks may have added, moved or destroyed
    // children.
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(object, subtree);
    // The entire subtree is marked before the first OnDestroy runs. A callback that destroys one
    // of these objects then returns at the top of this function, and Activate skips them.
    for (const auto& ref : subtree)
        if (GameObject* go = ref.Get()) go->destroying_ = true;
    ForEachBehaviourIn(subtree, [](Behaviour& b) {
        if (!b.awoken_ || b.destroyCalled_) return;
        b.destroyCalled_ = true;
        SafeCall(b, "OnDestroy", [&b] { b.OnDestroy(); });
    });
    if (!self) return;
    Transform* t = object->transform();
    if (t->parent()) {
        t->DetachFromParent();
    } else if (SceneData* scene = FindScene(object->sceneHandle_)) {
        std::erase(scene->roots, object);
    }
    // Children first, so no transform outlives what it points at.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        if (GameObject* go = it->Get()) ReleaseObject(go);
}

}  // namespace engine
