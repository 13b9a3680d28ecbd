#pragma once

#include <unordered_map>

#include "engine/Object.h"

namespace engine {

/// Original-to-clone identities of one Instantiate, for components that hold
/// references into their own hierarchy.
class CloneMap {
public:
    void Add(const Object* original, const Object* clone) { map_[key(original->Id())] = clone->Id(); }

    /// The clone of what `ref` points at, or `ref` itself when it lies outside the copy.
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        auto it = map_.find(key(ref.Id()));
        if (it == map_.end()) return ref;
        return Ref<T>(static_cast<T*>(Object::Resolve(it->second)));
    }

private:
    static unsigned long long key(ObjectId id) {
        return (static_cast<unsigned long long>(id.index) << 32) | id.generation;
    }
    std::unordered_map<unsigned long long, ObjectId> map_;
};

}  // namespace engine
