#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Material;
}  // namespace engine

namespace game {

/// Grows the "_Radius" of its images' materials from 0 to `targetVaule` in
/// `time` seconds once started.
class PuzzelAniFade : public engine::Behaviour {
public:
    PuzzelAniFade() = default;
    PuzzelAniFade(const PuzzelAniFade&) = default;

    std::vector<engine::Ref<engine::Material>> LightMaterial;
    std::vector<engine::Ref<engine::Image>> mig;
    bool isStart = false;
    float Intensity = 0.0f;
    float time = 0.9f;
    float currentVaule = 0.0f;
    float targetVaule = 3000.0f;

    void StartDoFade() { isStart = true; }

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetRadius(float radius) const;
};

}  // namespace game
