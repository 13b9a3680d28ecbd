#pragma once

#include "match/pieces/effects/MultiBase.h"

namespace game {

/// A particle system whose texture-sheet frame picks the colour (scene type "Match.MultiPSConfig").
class MultiPSConfig : public MultiBase {
public:
    static void Register();

    MultiPSConfig() = default;
    MultiPSConfig(const MultiPSConfig&) = default;

    int startIndex = 0;
    /// Above 0: the last frame of a random range; else one constant frame.
    int endIndex = -1;
    /// Frames per colour.
    int sameColorCount = 0;
    /// Tiles of the sheet (X × Y), computed at creation.
    int maxCount = 0;

    /// Sets the sheet's frame-over-time for colour `index`.
    void SetColor(int index) override;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
};

}  // namespace game
