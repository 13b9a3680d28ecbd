#pragma once

#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

/// Run-time quality switches the game sets; state only, read back by tests.
/// Player::Reset puts them back to their start values once they were used.
class QualitySettings {
public:
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality value);
    static bool realtimeReflectionProbes();
    static void SetRealtimeReflectionProbes(bool value);
    /// Billboards turn towards the camera position (true) or its plane (false).
    static bool billboardsFaceCameraPosition();
    static void SetBillboardsFaceCameraPosition(bool value);

    /// The quality levels by name, lowest first.
    inline static std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    static int GetQualityLevel();
    /// Sets the level (clamped to the levels there are).
    static void SetQualityLevel(int index);
    static void IncreaseLevel();
    static void DecreaseLevel();

    /// Back to the start values, the active pipeline (GraphicsSettings) included.
    static void Reset();
};

}  // namespace engine
