#pragma once

#include <string>

#include "engine/MonoBehaviour.h"

namespace game {

/// Numbers the direct children of its object: name + "_" + position from 1
/// in at least two digits (shelf_01, shelf_02, ...).
class RenameChildByIndex : public engine::MonoBehaviour {
public:
    RenameChildByIndex() = default;
    RenameChildByIndex(const RenameChildByIndex&) = default;

    std::string PreName = "item_";

    void ReName();

    /// "PreName".
    void Deserialize(const engine::SerializedObject& fields) override;
};

}  // namespace game
