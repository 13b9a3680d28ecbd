#pragma once

#include "engine/Component.h"

namespace engine {

/// The render pipeline's per-camera data: its post-processing switch.
class UniversalAdditionalCameraData : public Component {
public:
    UniversalAdditionalCameraData() = default;
    UniversalAdditionalCameraData(const UniversalAdditionalCameraData&) = default;

    bool renderPostProcessing = false;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
