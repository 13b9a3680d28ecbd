/*
 * Owns the player record and local settings, and runs the timer thread that looks for midnight.
 * Awake creates the objects, publishes the manager and starts the timer; OnDestroy stops the
 * thread and drops the record. The two notions of a new day are separate: CheckChangeDay compares
 * UTC dates and sets a flag, while OnDayTimer tests local time and queues an event without
 * touching that flag.
 */
#include "core/record/LocalDataManager.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "core/config/SystemInfoMgr.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/platform/Common.h"
#include "core/record/RecordHelpers_private.h"

namespace game {

// A repeating system timer on its own thread; Close stops and joins it.
class LocalDataManager::DayTimer {
public:
    explicit DayTimer(std::chrono::milliseconds period) : period_(period) {}
    ~DayTimer() { Close(); }
    DayTimer(const DayTimer&) = delete;
    DayTimer& operator=(const DayTimer&) = delete;

    void Start() {
        std::lock_guard guard(mutex_);
        // A running timer is left alone and a closed one never restarts, so CheckChangeDay can
        // call this freely.
        if (thread_.joinable() || closed_) return;
        thread_ = std::thread([this] { Loop(); });
    }

    void Close() {
        {
            std::lock_guard guard(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
        // Joined without holding the mutex, because Loop must take it again before it can leave.
        if (thread_.joinable()) thread_.join();
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (!closed_) {
            // True means Close was called; false means a full period passed. The first check thus
            // comes one period after the start.
            if (wake_.wait_for(lock, period_, [this] { return closed_; })) break;
            // Released during the check, so Close can set its flag meanwhile.
            lock.unlock();
            OnDayTimer(LocalNow());
            lock.lock();
        }
    }

    static std::tm LocalNow() {
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        // The _r form fills the caller's buffer instead of a shared static one, which matters on
        // this thread.
        localtime_r(&now, &local);
        return local;
    }

    std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closed_ = false;
    std::thread thread_;
};

LocalDataManager::LocalDataManager() = default;

LocalDataManager::~LocalDataManager() {
    if (timer_) timer_->Close();
}

LocalDataManager* LocalDataManager::instance() {
    return instance_.Get();
}

void LocalDataManager::SetInstance(LocalDataManager* manager) {
    instance_ = manager;
}

void LocalDataManager::Awake() {
    userInfo_ = std::make_unique<GameUserInfo>();
    // Qualified because the accessor of the same name hides the class here.
    localSetting_ = game::LocalSetting::Load();
    instance_ = this;
    // The device-tier choice lets a saved quality level override the rating.
    SystemInfoMgr::SetSavedQualityLevel([] {
        // Looked up at call time instead of capturing `this`, so the answer is 0 once the record
        // is gone.
        LocalDataManager* manager = LocalDataManager::instance();
        GameUserInfo* info = manager ? manager->UserInfo() : nullptr;
        const std::shared_ptr<UserGameData> saved = info ? info->LoadLoaclInfo() : nullptr;
        return saved ? saved->qualityLevel : 0;
    });
    timer_ = std::make_unique<DayTimer>(std::chrono::milliseconds(kDayTimerPeriodMs));
    timer_->Start();
}

void LocalDataManager::OnDestroy() {
    if (timer_) timer_->Close();
    userInfo_.reset();
}

void LocalDataManager::CheckChangeDay(std::int64_t lastLoginTime) {
    CheckChangeDay(lastLoginTime, detail::UnixSeconds());
}

void LocalDataManager::CheckChangeDay(std::int64_t lastLoginTime, std::int64_t now) {
    isChangeDay_ = false;
    if (lastLoginTime > 0) {
        using std::chrono::days;
        using std::chrono::floor;
        using std::chrono::seconds;
        using std::chrono::sys_seconds;
        // Whole days since the epoch are the UTC calendar dates.
        const auto today = floor<days>(sys_seconds(seconds(now)));
        // Dates are compared, not elapsed time: 86399 and 86400 are one second apart but fall on
        // days 0 and 1, so the flag is set. A clock that was set back leaves it false.
        const auto lastDay = floor<days>(sys_seconds(seconds(lastLoginTime)));
        isChangeDay_ = today > lastDay;
    }
    if (timer_) timer_->Start();
}

void LocalDataManager::SaveUserInfo() {
    if (userInfo_) userInfo_->Save();
}

void LocalDataManager::ResetData() {
    if (localSetting_) retiredSettings_.push_back(std::move(localSetting_));
    // Starts from defaults, not from Load, so the stored text remains until the new settings are
    // saved over it.
    localSetting_ = std::make_unique<game::LocalSetting>();
    if (userInfo_) retiredUserInfos_.push_back(std::move(userInfo_));
    userInfo_ = std::make_unique<GameUserInfo>();
}

void LocalDataManager::OnDayTimer(const std::tm& localTime) {
    if (localTime.tm_hour != 0 || localTime.tm_min != 0) return;
    // The event centre belongs to the main thread: hand the dispatch over.
    SDK::Scripts::Utils::Common::ChildThreadCall([] { MessageCenter::Dispatch(MsgKey::ChangeDay); });
}

}  // namespace game
