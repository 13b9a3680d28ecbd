#pragma once

#include "engine/Component.h"

namespace engine {

/// The render pipeline's per-camera data: its post-processing switch.
class UniversalAdditionalCameraData : public Component {
public:
    UniversalAdditionalCameraData() = default;
    UniversalAdditionalCameraData(const UniversalAdditionalCameraData&) = default;

    enum class CameraRenderType { Base = 0, Overlay = 1 };

    bool renderPostProcessing = false;
    /// An overlay camera draws only as part of a base camera's stack.
    CameraRenderType renderType = CameraRenderType::Base;

    void Deserialize(const SerializedObject& fields) override;
};

}  // namespace engine
