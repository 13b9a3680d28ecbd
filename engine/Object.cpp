#include "engine/Object.h"

#include <vector>

namespace engine {

// Slot 0 is never used so that index 0 can mean empty. Every change of the
// array is published to Object's inline lookup.
struct ObjectSlots {
    using Slot = Object::RegistrySlot;
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeList;
    int nextInstanceId = 1;

    ObjectId Add(Object* object) {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Slot{});
            Publish();
        }
        slots[index].object = object;
        return ObjectId{index, slots[index].generation};
    }

    void Remove(ObjectId id) {
        if (id.index == 0 || id.index >= slots.size()) return;
        Slot& slot = slots[id.index];
        if (slot.generation != id.generation) return;
        slot.object = nullptr;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        freeList.push_back(id.index);
    }

    void Publish() {
        Object::slots_ = slots.data();
        Object::slotCount_ = static_cast<std::uint32_t>(slots.size());
    }
};

namespace {

// Never destroyed: assets and objects may still be released by other
// statics while the process exits.
ObjectSlots& GetRegistry() {
    static ObjectSlots* registry = [] {
        auto* made = new ObjectSlots;
        made->Publish();
        return made;
    }();
    return *registry;
}

}  // namespace

Object::Object() : id_(GetRegistry().Add(this)), instanceId_(GetRegistry().nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) {
    return *this;
}

Object::~Object() {
    GetRegistry().Remove(id_);
}

}  // namespace engine
