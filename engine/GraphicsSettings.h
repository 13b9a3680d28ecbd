#pragma once

#include "engine/Object.h"
#include "engine/RenderPipelineAsset.h"

namespace engine {

/// Project-wide graphics settings: which render pipeline is active.
class GraphicsSettings {
public:
    /// The active pipeline's settings; empty when none is set or it was destroyed.
    inline static Ref<RenderPipelineAsset> renderPipelineAsset;
};

}  // namespace engine
