#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
class SerializedObject;
class CloneMap;

/// Something attached to a game object. Plain components (Transform, renderers)
/// have no lifecycle; behaviours do.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    /// The owning object's name.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Its object is active in the hierarchy (false without one, or on a template).
    bool OwnerActive() const { return ownerActive_; }

    /// The registered type name (set by the registry; else empty).
    const std::string& TypeName() const { return typeName_; }

    /// Reads serialized fields of a scene or template file. Runs before Awake.
    virtual void Deserialize(const SerializedObject& fields);
    /// After a clone: remap references into the cloned hierarchy.
    virtual void OnCloned(const CloneMap& map);

private:
    friend class Behaviour;
    friend class GameObject;
    friend class ComponentRegistry;
    friend Behaviour* AsBehaviour(Component* component);
    GameObject* owner_ = nullptr;
    std::string typeName_;
    // Whether the owner is active in the hierarchy, kept by the owner, so a
    // frame's activity checks read the component alone.
    bool ownerActive_ = false;
    bool isBehaviour_ = false;  // set by Behaviour, so lists find behaviours without a cast
};

/// A component with a lifecycle and an enabled flag. The frame loop calls the
/// hooks in one fixed order; each runs inside a safe call.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return enabled_ && ownerActive_; }
    /// Its Start ran and it is not being destroyed (engine modules with a
    /// pass of their own, such as the GUI's, check it).
    bool HasStarted() const { return started_ && !destroyCalled_; }

    /// The per-frame hooks, as bits: the frame loop skips a behaviour whose
    /// class keeps the base's empty one.
    enum FrameHook : std::uint8_t {
        kNotAFrameHook = 0,  // a callback every behaviour gets (focus, pause)
        kUpdateHook = 1,
        kLateUpdateHook = 2,
        kFixedUpdateHook = 4,
        kEveryFrameHook = 7,
    };
    /// Notes which frame hooks T overrides (called where T is made; a
    /// behaviour made elsewhere keeps every hook).
    template <class T>
    static void NoteFrameHooks(T& behaviour) {
        behaviour.frameHooks_ = FrameHooksOf<T>();
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class World;
    friend class GameObject;
    friend class Player;

    // A hook counts as overridden unless `&T::Hook` is the base's own (an
    // override this class cannot name, being protected or private, counts).
    template <class T>
    static constexpr std::uint8_t FrameHooksOf() {
        using Hook = void (Behaviour::*)();
        std::uint8_t hooks = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; }) hooks |= kUpdateHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; }) hooks |= kLateUpdateHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; })
            hooks |= kFixedUpdateHook;
        return hooks;
    }

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // between OnEnable and OnDisable
    bool destroyCalled_ = false;
    int behaviourSlot_ = -1;  // index in the world's behaviour list
    std::uint8_t frameHooks_ = kEveryFrameHook;
};

/// The component as a behaviour, or null when it is none (no cast at run time).
inline Behaviour* AsBehaviour(Component* component) {
    return component && component->isBehaviour_ ? static_cast<Behaviour*>(component) : nullptr;
}

}  // namespace engine
