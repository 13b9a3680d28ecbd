#pragma once

#include "engine/Material.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// Greys a UI element out by giving its graphics (only its own with
/// `OnlySelf`) the grey material, and back to the default material.
class UIGray : public engine::MonoBehaviour {
public:
    UIGray() = default;
    UIGray(const UIGray&) = default;

    bool OnlySelf = false;
    bool _isGray = false;

    bool isGray() const { return _isGray; }
    /// Nothing when unchanged; else greys or restores (restoring sets no material).
    void SetIsGray(bool gray);

    /// The one grey material ("UI/Gray" shader), made on first use and kept for the run.
    static engine::Material* GrayMaterial();
};

}  // namespace game
