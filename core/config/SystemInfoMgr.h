#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/util/Singleton.h"

namespace game {

/// Device facts and the device's render tier (low, mid, high), decided from
/// the graphics vendor, core count and memory sizes. Plain single instance.
class SystemInfoMgr : public Singleton<SystemInfoMgr> {
public:
    enum class MOBILE_TYPE { low = 1, mid = 2, high = 3 };
    /// Gives the saved player record's qualityLevel, 0 when there is no saved record.
    using SavedQualityLevel = std::function<int()>;

    /// The instance, created on first use.
    static SystemInfoMgr& Instance() { return Ins(); }

    /// Installed by the player record; without it no saved level overrides the tier.
    static void SetSavedQualityLevel(SavedQualityLevel source);

    /// Start-up: reads the device facts, rates the device and applies the tier
    /// (a saved quality level above 0 wins) through RPAssetMgr::instance.
    void Init();
    /// Rates the device again; sets and returns curType.
    MOBILE_TYPE GetMobileType();
    /// The device's rating (curType).
    MOBILE_TYPE MobileType() const { return curType; }
    /// Fills `content`, the overlay text, for the applied tier.
    void SetSystemType(MOBILE_TYPE type);
    /// The overlay text.
    const std::string& GetSystemType() const { return content; }
    /// The overlay may show: not a store build and curPlatform below 2.
    bool IsShow() const;

    std::string processorType;
    int processorCount = 0;
    int freeSize = 0;
    std::int64_t totalMemory = 0;
    std::string IMEI;
    std::string model;
    std::string brand;
    int mobileWith = 900;
    int mobileHeight = 500;
    int curPlatform = 1;
    bool m_bMobileWin = false;
    MOBILE_TYPE curType = MOBILE_TYPE::high;
    std::string content;

private:
    void checkCPU();
    void checkMemory();

    inline static SavedQualityLevel savedQualityLevel;
};

}  // namespace game
