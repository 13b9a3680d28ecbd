#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

/// Identity of a live engine object: a slot index plus a generation.
/// Zero index means empty; a stale id never resolves.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

/// Base of everything the engine can destroy: game objects, components, assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&);
    Object& operator=(const Object&);

    ObjectId Id() const { return id_; }
    /// Unique per object for the whole run (never reused).
    int GetInstanceID() const { return instanceId_; }

    /// Looks up a live object by id; null once it was destroyed.
    static Object* Resolve(ObjectId id) {
        // Slot 0 never holds an object, so the empty id needs no test of its own.
        if (id.index >= slotCount_) return nullptr;
        const RegistrySlot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

private:
    friend struct ObjectSlots;
    struct RegistrySlot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // The registry's slot array (Object.cpp owns it), read inline by Resolve.
    static inline constinit const RegistrySlot* slots_ = nullptr;
    static inline constinit std::uint32_t slotCount_ = 0;

    ObjectId id_;
    int instanceId_;
};

/// A weak handle to an engine object that reads empty once the object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) : id_(object ? object->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}

    /// The object, or null when it was destroyed or never set.
    T* Get() const {
        Object* object = Object::Resolve(id_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    ObjectId id_;
};

/// A Ref of a derived type when the object is one, else empty.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine
