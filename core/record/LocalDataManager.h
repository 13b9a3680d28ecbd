#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "core/record/GameUserInfo.h"
#include "core/record/LocalSetting.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// The framework component that owns the player record and the local
/// settings for the whole run, and watches for the change of day: a system
/// timer thread checks the local clock every 60 s and, in the minute 00:00,
/// queues the "ChangeDay" dispatch on the main-thread call queue.
class LocalDataManager : public engine::MonoBehaviour {
public:
    static constexpr int kDayTimerPeriodMs = 60000;

    LocalDataManager();
    ~LocalDataManager() override;

    /// The published manager; null before creation or once destroyed.
    static LocalDataManager* instance();
    static void SetInstance(LocalDataManager* manager);

    /// The player record; null once the manager is destroyed.
    GameUserInfo* UserInfo() const { return userInfo_.get(); }
    game::LocalSetting* LocalSetting() const { return localSetting_.get(); }
    bool IsChangeDay() const { return isChangeDay_; }
    void SetIsChangeDay(bool value) { isChangeDay_ = value; }

    /// Sets IsChangeDay when today (UTC) is a later date than that of
    /// `lastLoginTime` (Unix seconds; 0 or below: never).
    void CheckChangeDay(std::int64_t lastLoginTime);
    /// The same, with `now` (Unix seconds) as the current time.
    void CheckChangeDay(std::int64_t lastLoginTime, std::int64_t now);
    /// Schedules a write of the player record.
    void SaveUserInfo();
    /// Fresh default settings and record; nothing is written or deleted. The
    /// replaced objects stay alive until the manager goes, for borrowers.
    void ResetData();

    /// The timer's check, run on the timer thread with the local time: in the
    /// minute 00:00 it queues the "ChangeDay" dispatch for the main thread.
    static void OnDayTimer(const std::tm& localTime);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    class DayTimer;

    std::unique_ptr<GameUserInfo> userInfo_;
    std::unique_ptr<game::LocalSetting> localSetting_;
    std::vector<std::unique_ptr<GameUserInfo>> retiredUserInfos_;
    std::vector<std::unique_ptr<game::LocalSetting>> retiredSettings_;
    std::unique_ptr<DayTimer> timer_;
    bool isChangeDay_ = false;

    inline static engine::Ref<LocalDataManager> instance_;
};

}  // namespace game
