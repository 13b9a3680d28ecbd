#pragma once

#include "engine/Component.h"

namespace engine {

/// A UI mask: its element's rectangle clips the graphics below it. Headless:
/// it keeps whether its masking is in force (set when it is switched on,
/// cleared when off).
class Mask : public Behaviour {
public:
    Mask() = default;
    Mask(const Mask&) = default;

    bool showMaskGraphic = true;
    /// The mask clips its children now.
    bool maskingActive = false;

protected:
    void OnEnable() override { maskingActive = true; }
    void OnDisable() override { maskingActive = false; }
};

}  // namespace engine
