#pragma once

#include "engine/Component.h"
#include "engine/Mask.h"

namespace game {

/// A UI mask that also clips the particle effects below it: it writes its
/// rectangle into their materials.
class MyUIMask : public engine::Mask {
public:
    MyUIMask() = default;
    MyUIMask(const MyUIMask&) = default;

    /// The rectangle last computed; all 0 until then.
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    /// Computes and stores the rectangle and writes it below the element.
    void SetEff();
    /// Writes the stored rectangle (computed first when never computed)
    /// below `child`; nothing for no child.
    void AddChildEff(const engine::Component* child);

private:
    void StoreRect();
};

}  // namespace game
