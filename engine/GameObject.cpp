/*
 * Creates, finds and clones game objects and keeps their active state in step with their
 * ancestors. A change through SetActive runs down the transform tree, is copied into the
 * components of the objects it reaches, and is then reported to the World, which owns the object
 * list. Attach registers behaviours there too. For templates, SetActive and Attach return before
 * telling the World anything.
 */
#include "engine/GameObject.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string objectName, bool isTemplate) : name(std::move(objectName)), isTemplate_(isTemplate) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->ownerActive_ = activeInHierarchy();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string objectName) {
    return World::Get().NewObject(std::move(objectName), false);
}

GameObject* GameObject::CreateTemplate(std::string objectName) {
    return World::Get().NewObject(std::move(objectName), true);
}

void GameObject::RefreshChainActive(bool whole) {
    const Transform* parent = transform_ ? transform_->parent() : nullptr;
    const bool chain = activeSelf_ && (!parent || parent->gameObject()->chainActive_);
    // An unchanged result means the descendants already agree, so the walk can stop. Parents must
    // be refreshed before children, because the line above reads the parent's stored flag.
    if (chain == chainActive_ && !whole) return;
    chainActive_ = chain;
    SyncComponentActivity();
    if (transform_)
        for (Transform* child : transform_->Children()) child->gameObject()->RefreshChainActive(whole);
}

void GameObject::SyncComponentActivity() {
    const bool active = activeInHierarchy();
    for (const auto& c : components_) c->ownerActive_ = active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The world hears only of changes in the hierarchy's state. Switching on a child of an
    // inactive parent sets activeSelf_, but both readings stay false and neither call below is
    // made.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    // Settles the flags of the subtree first, so code run by Activate or Deactivate reads the new
    // state.
    RefreshChainActive();
    if (isTemplate_) return;
    const bool nowActive = activeInHierarchy();
    if (nowActive && !wasActive) World::Get().Activate(this);
    if (!nowActive && wasActive) World::Get().Deactivate(this);
}

Scene GameObject::scene() const {
    if (isTemplate_) return Scene{};
    return Scene{transform_->root()->gameObject()->sceneHandle_};
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

// The owner, the active flag and the place in the list are set before the world sees the
// behaviour, so a GetComponent call made while it wakes already works. On an inactive object the
// behaviour is registered but not woken here.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    component->ownerActive_ = activeInHierarchy();
    Component* raw = component.get();
    components_.push_back(std::move(component));
    Behaviour* behaviour = AsBehaviour(raw);
    if (!behaviour || isTemplate_) return;
    World& world = World::Get();
    world.RegisterBehaviour(behaviour);
    if (activeInHierarchy()) {
        world.WakeBehaviour(behaviour);
        // Tested after the wake, so a behaviour that was switched off or destroyed during it is
        // not enabled.
        if (behaviour->enabled() && !behaviour->destroyCalled_) world.EnableBehaviour(behaviour);
    }
}

// "B" matches an object at any depth, "/B" only one without a parent. A path starts at a
// parentless object with or without the leading slash: "/A/B" loses its slash, "A" is matched
// against the roots, and "B" is looked up below it.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    const bool rooted = nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    const std::size_t slash = nameOrPath.find('/');
    for (const auto& object : World::Get().Objects()) {
        if (!object || object->isTemplate_ || object->destroying_ || !object->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (!rooted && object->name == nameOrPath) return object.get();
            if (rooted && object->name == nameOrPath && !object->transform_->parent()) return object.get();
            continue;
        }
        if (object->transform_->parent() || object->name != nameOrPath.substr(0, slash)) continue;
        Transform* t = object->transform_->Find(nameOrPath.substr(slash + 1));
        // A missing or inactive target does not end the search, since another root of the same
        // name may hold an active one.
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& t) {
    for (const auto& object : World::Get().Objects())
        if (object && !object->isTemplate_ && !object->destroying_ && object->activeInHierarchy() && object->tag_ == t)
            return object.get();
    return nullptr;
}

void Destroy(Object* object, float delay) {
    if (!object) return;
    World::Get().QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    World::Get().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsTemplate()) return;
    GameObject* root = object->transform()->root()->gameObject();
    // A child only causes a warning; its root, and with it the whole hierarchy, is still moved.
    if (root != object) Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; keeping its root.");
    World& world = World::Get();
    world.MoveRootToScene(root, world.DontDestroyScene().handle);
}

}  // namespace engine

namespace engine {

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    World& world = World::Get();
    // The pose is read before cloning and put back after Adopt, because the same local values give
    // another world pose under a new parent.
    const glm::vec3 worldPos = original->transform()->position();
    const glm::quat worldRot = original->transform()->rotation();
    GameObject* clone = world.CloneHierarchy(original);
    clone->name = original->name + "(Clone)";
    world.Adopt(clone, parent, 0);
    if (parent && worldPositionStays) {
        clone->transform()->SetPosition(worldPos);
        clone->transform()->SetRotation(worldRot);
    }
    return clone;
}

}  // namespace engine
