#pragma once

#include "engine/Mask.h"

namespace game {

/// A UI mask that clips the particle effects below it once, at its start;
/// its switching-on step does nothing (not even the mask's own).
class LabUIMask : public engine::Mask {
public:
    LabUIMask() = default;
    LabUIMask(const LabUIMask&) = default;

protected:
    void Start() override;
    void OnEnable() override {}
};

}  // namespace game
