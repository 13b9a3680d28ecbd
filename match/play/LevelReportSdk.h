#pragma once

#include <memory>

namespace game {

/// What the level controller tells the SDK at a level start: the play
/// counter and the level report. The SDK layer installs it; the neutral one
/// does nothing.
class LevelReportSdk {
public:
    virtual ~LevelReportSdk() = default;
    /// Adds one to the platform's count of levels started.
    virtual void AddPlayGameTimes() {}
    /// Reports a level event (status 1: the level started).
    virtual void SendLevelEvent(int /*level*/, int /*status*/, int /*levelType*/, int /*leftStep*/, int /*reviveTimes*/,
                                bool /*isFirst*/) {}

    /// Installs the SDK's part; null puts the neutral one back.
    static void Install(std::shared_ptr<LevelReportSdk> sdk);
    /// The installed part, else the neutral one. Valid until the next Install.
    static LevelReportSdk& Current();
};

}  // namespace game
