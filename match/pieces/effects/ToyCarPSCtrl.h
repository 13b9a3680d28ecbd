#pragma once

#include "match/pieces/effects/SimpleItemPSCtrl.h"

namespace game {

/// The particles of one toy car colour (scene type "Match.ToyCarPSCtrl"):
/// the colour piece's burst, shown by the car's colour alone.
class ToyCarPSCtrl : public SimpleItemPSCtrl {
public:
    static void Register();

    ToyCarPSCtrl() = default;
    ToyCarPSCtrl(const ToyCarPSCtrl&) = default;

    /// A template setting; not read.
    int startIndex = 0;

    /// SetColor(color).
    void ShowParticle(int color);
    using SimpleItemPSCtrl::ShowParticle;

    void Deserialize(const engine::SerializedObject& fields) override;
};

}  // namespace game
