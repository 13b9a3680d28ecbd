/*
 * Renames the direct children after their parent in sibling order; each ReName overwrites the
 * PreName that Deserialize read.
 */
#include "tools/RenameChildByIndex.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace game {

void RenameChildByIndex::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("PreName", PreName);
}

void RenameChildByIndex::ReName() {
    PreName = gameObject()->name + "_";
    engine::Transform* parent = transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        char number[16];
        // Pads to two digits without cutting: child 0 gets 01, child 99 gets 100.
        std::snprintf(number, sizeof number, "%02d", i + 1);
        parent->GetChild(i)->gameObject()->name = PreName + number;
    }
}

}  // namespace game
