#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

/// A named object in a scene: a transform, components, an active flag,
/// a layer and a tag. Owned by the engine; reach it across frames by Ref.
class GameObject final : public Object {
public:
    /// Creates an active object at the root of the active scene.
    static GameObject* Create(std::string name = "New Game Object");
    /// Creates an inactive template object that belongs to no scene and never
    /// receives lifecycle calls (what a resource template is built into).
    static GameObject* CreateTemplate(std::string name);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return !isTemplate_ && chainActive_; }
    /// Activates or deactivates; children follow through activeInHierarchy.
    void SetActive(bool active);
    bool IsTemplate() const { return isTemplate_; }
    /// True once Destroy was called (the object still lives until the frame ends).
    bool IsDestroying() const { return destroying_; }

    Scene scene() const;

    /// Adds a component; it wakes at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) Behaviour::NoteFrameHooks(*raw);
        ComponentRegistry::EnsureCloner<T>();
        Attach(std::move(component));
        return raw;
    }
    /// Adds a component built elsewhere (the type registry).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->Children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Finds an active object by name, or by a "root/child" path.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string objectName, bool isTemplate);
    void Attach(std::unique_ptr<Component> component);
    // Recomputes chainActive_ from the parent, and the children's when it
    // changed (`whole`: always, for a hierarchy built field by field).
    void RefreshChainActive(bool whole = false);
    /// Tells the components whether this object is active in the hierarchy.
    void SyncComponentActivity();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_->Children()) child->gameObject()->CollectInChildren(out, includeInactive);
    }

    std::string tag_ = "Untagged";
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // activeSelf_ of this object and of every ancestor, kept up to date by
    // SetActive and reparenting, so activeInHierarchy walks nothing.
    bool chainActive_ = true;
    bool isTemplate_ = false;
    bool destroying_ = false;
    int sceneHandle_ = 0;  // roots only; children follow their root
    int worldSlot_ = -1;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_ ? owner_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}

/// Destroys an object or component at the end of the frame (or after `delay`
/// seconds). Destroying a game object destroys its children.
void Destroy(Object* object, float delay = 0.0f);
/// Destroys at once. Avoid while the object's own callbacks run.
void DestroyImmediate(Object* object);
/// Keeps a root object (or the root of its hierarchy) across scene loads.
void DontDestroyOnLoad(GameObject* object);
/// Clones an object or template with its children and components; the clone
/// is active as its original and placed under `parent` (or at the root).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original || !original->gameObject()) return nullptr;
    GameObject* clone = Instantiate(original->gameObject(), parent);
    return clone ? clone->template GetComponent<T>() : nullptr;
}

/// All live components of type T in loaded scenes (active objects only unless asked).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/GameObject_find.h"
