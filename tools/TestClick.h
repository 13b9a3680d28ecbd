#pragma once

#include "engine/Camera.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Test driver: on a press, logs "click obj " + the first interface object
/// under the first touch ((0, 0) without one).
class TestClick : public engine::MonoBehaviour {
public:
    TestClick() = default;
    TestClick(const TestClick&) = default;

    engine::Camera* camera() const { return camera_.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> camera_;
};

}  // namespace game
