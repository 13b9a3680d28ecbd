#pragma once

#include <string>
#include <utility>

#include "engine/Object.h"

namespace engine {

/// The settings asset of a render pipeline: the values the game sets, kept so
/// that tests can read them back. Nothing is rendered.
class RenderPipelineAsset : public Object {
public:
    RenderPipelineAsset() = default;
    explicit RenderPipelineAsset(std::string assetName) : name(std::move(assetName)) {}

    std::string name;
    /// Scale of the camera targets against the screen (1 = full size).
    float renderScale = 1.0f;
    /// Cameras get a copy of the opaque pass (refraction-like effects need it).
    bool supportsCameraOpaqueTexture = true;
    float shadowDistance = 50.0f;
};

}  // namespace engine
