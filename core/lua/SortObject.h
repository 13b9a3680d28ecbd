#pragma once

#include "engine/Canvas.h"
#include "engine/Object.h"
#include "engine/Renderer.h"

namespace game {

class LuaBehaviour;

/// One drawable of a panel whose sorting order the panel stack sets: a
/// canvas, or a particle or sprite renderer, with what it had when collected.
/// Scripts see it as `LuaBehaviour.SortObject`.
class SortObject {
public:
    /// A canvas's entry: its order and, for a 3D canvas, its camera's depth.
    static SortObject ForCanvas(engine::Canvas* canvas, LuaBehaviour* owner);
    /// A renderer's entry: its order.
    static SortObject ForRenderer(engine::Renderer* renderer, LuaBehaviour* owner);

    /// True for a canvas drawn by a camera of its own: it does not override
    /// sorting, renders in screen-space-camera mode, has a render camera and
    /// that camera is not tagged "UICamera".
    static bool Is3DCanvas(const engine::Canvas* canvas);

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Renderer> particle;
    int originSort = 0;
    float originDepth = 0.0f;
    engine::Ref<LuaBehaviour> luaBehaviour;

    /// Gives the canvas (or the renderer) sorting order `order`. A 3D canvas's
    /// camera goes one above every other 3D canvas's camera in the scene and
    /// the owner's object moves to (that greatest depth + 50, 0, 0), so that
    /// 3D panels stand apart.
    void SetOrder(int order);
    /// Gives back the order (and a 3D canvas's camera depth) found at collection.
    void RestoreOrder();
};

}  // namespace game
