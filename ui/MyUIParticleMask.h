#pragma once

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

/// Writes UI rectangles into the particle clip parameters ("_MinX", "_MinY",
/// "_MaxX", "_MaxY", world x and y) of the particle materials below an
/// element. The shared helpers of the masks live here.
class MyUIParticleMask {
public:
    /// The parent's rectangle into the particle systems below `child`, or
    /// below the parent when `child` is none; nothing without a parent.
    static void SetEff(const engine::Component* parent, const engine::Component* child);

    /// An element's world rectangle as (minX, minY, maxX, maxY), from its
    /// lower-left and upper-right world corners.
    static glm::vec4 WorldRect(const engine::GameObject& element);
    /// Writes `rect` into the shared material of every particle renderer
    /// under `root`, inactive ones included.
    static void WriteRect(const engine::GameObject& root, const glm::vec4& rect);
};

}  // namespace game
