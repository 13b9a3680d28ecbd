#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Material;
}

namespace game {

/// Writes `value` (driven by the template's animation) into the float `key`
/// of its raw image's material whenever it changes.
class TiltParam : public engine::Behaviour {
public:
    TiltParam() = default;
    TiltParam(const TiltParam&) = default;

    engine::Ref<engine::Material> material;
    float value = 0.0f;
    std::string key;
    /// Unused: the stand-in's materials address their properties by name.
    int propertyID = 0;
    float lastValue = 0.0f;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
