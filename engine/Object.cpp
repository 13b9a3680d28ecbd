#include "engine/Object.h"

#include <vector>

namespace engine {
namespace {

// Slot 0 is never used so that index 0 can mean empty.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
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
};

// Never destroyed: assets and objects may still be released by other
// statics while the process exits.
Registry& GetRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

Object::Object() : id_(GetRegistry().Add(this)), instanceId_(GetRegistry().nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

Object::~Object() { GetRegistry().Remove(id_); }

Object* Object::Resolve(ObjectId id) {
    Registry& registry = GetRegistry();
    if (id.index == 0 || id.index >= registry.slots.size()) return nullptr;
    const Slot& slot = registry.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
