#pragma once

#include <memory>
#include <optional>

#include "engine/Component.h"

namespace engine {

/// The depth-of-field override of a post-processing profile.
struct DepthOfField {
    enum class Mode { Off = 0, Gaussian = 1, Bokeh = 2 };
    bool active = true;
    Mode mode = Mode::Off;
    float focusDistance = 10.0f;
};

/// The bloom override of a post-processing profile.
struct Bloom {
    bool active = true;
};

/// A post-processing profile: the overrides it holds (absent: none).
struct VolumeProfile {
    std::optional<DepthOfField> depthOfField;
    std::optional<Bloom> bloom;
};

/// A post-processing volume; its profile is shared with whoever else uses it.
class Volume : public Behaviour {
public:
    Volume() = default;
    Volume(const Volume&) = default;

    std::shared_ptr<VolumeProfile> profile;
};

}  // namespace engine
