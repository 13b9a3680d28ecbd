#pragma once

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "ui/SpotlightGuide.h"

namespace game {

/// A spotlight with two holes of one shared radius, closing onto two targets.
class TipsGuide : public SpotlightGuide {
public:
    TipsGuide() = default;
    TipsGuide(const TipsGuide&) = default;

    /// Shows the guide and starts closing onto both targets' images.
    void SetTarget(const engine::Component* target, const engine::Component* target1, const engine::Canvas* canvas);

protected:
    void Update() override;
};

}  // namespace game
