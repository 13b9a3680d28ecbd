#pragma once

#include <string>

#include "engine/MonoBehaviour.h"

namespace game {

/// The frame-rate overlay: counts frames and, at most every 0.01 s, works out
/// the frames per second it shows as "FPS: " + value.
class FPSShow : public engine::MonoBehaviour {
public:
    FPSShow() = default;
    FPSShow(const FPSShow&) = default;

    float fps = 0.0f;
    /// The label as drawn at (screen width / 2, 10) in green, size 30.
    std::string Label() const;

protected:
    void Awake() override;
    void Update() override;

private:
    int frames_ = 0;
    float since_ = 0.0f;
};

/// Registers the tool components by name ("FPSShow", "PocoManager") so the
/// start-up can add them without seeing this folder. Call once at boot.
void RegisterToolComponents();

}  // namespace game
