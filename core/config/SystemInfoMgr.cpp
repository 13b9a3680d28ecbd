/*
 * Reads the device facts, rates the device and hands the resulting tier to the render manager.
 * Init drives this: GetMobileType runs checkCPU, which either settles on low or passes on to
 * checkMemory, and a saved quality level may then replace the result. RPAssetMgr calls back into
 * SetSystemType to build the overlay text, which IsShow allows or hides.
 */
#include "core/config/SystemInfoMgr.h"

#include <utility>

#include "core/config/GameConfig.h"
#include "core/config/RPAssetMgr.h"
#include "core/log/LogCtrl.h"
#include "engine/Application.h"

namespace game {
namespace {

constexpr int kIntelVendorId = 0x8086;

// "low", "mid" or "high"; the number as text for other values.
std::string TierName(SystemInfoMgr::MOBILE_TYPE type) {
    switch (type) {
        case SystemInfoMgr::MOBILE_TYPE::low:
            return "low";
        case SystemInfoMgr::MOBILE_TYPE::mid:
            return "mid";
        case SystemInfoMgr::MOBILE_TYPE::high:
            return "high";
    }
    // Reached when a saved level outside 1 to 3 was cast to the type; 5 gives "5".
    return std::to_string(static_cast<int>(type));
}

}  // namespace

void SystemInfoMgr::SetSavedQualityLevel(SavedQualityLevel source) {
    // Has to be installed before Init runs, which asks for the level once.
    savedQualityLevel = std::move(source);
}

void SystemInfoMgr::Init() {
    m_bMobileWin = false;
    IMEI = engine::SystemInfo::deviceUniqueIdentifier;
    model = engine::SystemInfo::deviceModel;
    totalMemory = engine::SystemInfo::systemMemorySize;
    processorType = engine::SystemInfo::graphicsDeviceName;
    processorCount = engine::SystemInfo::processorCount;

    GetMobileType();
    MOBILE_TYPE tier = curType;
    if (savedQualityLevel) {
        const int saved = savedQualityLevel();
        // Only the applied tier changes; curType keeps the device's own rating.
        if (saved > 0) tier = static_cast<MOBILE_TYPE>(saved);
    }
    RPAssetMgr* manager = RPAssetMgr::instance();
    if (!manager) {
        LogCtrl::LogError("SystemInfoMgr.Init: no RPAssetMgr in the scene, render quality left as it is");
        return;
    }
    // Ends in SetSystemType on this object, so totalMemory and processorCount must already be
    // filled.
    manager->SetURPAsset(tier);
}

SystemInfoMgr::MOBILE_TYPE SystemInfoMgr::GetMobileType() {
    // Only a starting value: every path through checkCPU and checkMemory assigns the final rating.
    curType = MOBILE_TYPE::high;
    checkCPU();
    return curType;
}

// An Intel GPU or four cores or fewer rate low whatever the memory.
void SystemInfoMgr::checkCPU() {
    if (engine::SystemInfo::graphicsDeviceVendorID == kIntelVendorId || engine::SystemInfo::processorCount <= 4) {
        curType = MOBILE_TYPE::low;
        return;
    }
    checkMemory();
}

void SystemInfoMgr::checkMemory() {
    const int graphics = engine::SystemInfo::graphicsMemorySize;
    const int system = engine::SystemInfo::systemMemorySize;
    totalMemory = system;
    if (graphics >= 4000) {
        if (system >= 6000)
            curType = MOBILE_TYPE::high;
        else if (system >= 3000)
            curType = MOBILE_TYPE::mid;
        else
            curType = MOBILE_TYPE::low;
    } else {
        // Below 4000 of graphics memory the rating cannot reach high: 3000 with 8000 of system
        // memory is mid, and 1999 is low whatever the system memory.
        curType = (graphics < 2000 || system < 3000) ? MOBILE_TYPE::low : MOBILE_TYPE::mid;
    }
}

void SystemInfoMgr::SetSystemType(MOBILE_TYPE type) {
    content = "信息：TotalMemory =" + std::to_string(totalMemory) +
              ",显存=" + std::to_string(engine::SystemInfo::graphicsMemorySize) +
              ",cpu核数=" + std::to_string(processorCount) + ",性能=" + TierName(type);
}

bool SystemInfoMgr::IsShow() const {
    const GameConfig* config = GameConfig::Instance();
    // Without the configuration asset a store build cannot be ruled out.
    if (!config || !config->setting) return false;
    // Server type 1 with curPlatform 1 shows the overlay; server types 2 and 4 hide it on any
    // platform number.
    return !config->setting->IsOffice() && curPlatform < 2;
}

}  // namespace game
