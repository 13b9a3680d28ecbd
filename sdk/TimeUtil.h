#pragma once

#include <chrono>
#include <ctime>
#include <string>

#include "core/util/SingletonMono.h"
#include "engine/Event.h"

namespace game::Tavrin::Core::Util {

/// The legacy server clock: advanced by the fixed step, with minute and
/// second ticks; time stamps and time-of-day windows.
class TimeUtil : public SingletonMono<TimeUtil> {
public:
    using Clock = std::chrono::system_clock;
    static constexpr int minuteSec = 60;
    /// 1970-01-01 00:00:00 UTC.
    static constexpr Clock::time_point timeStampStartTime{};

    engine::Event<> mTimeTickMinuteCall;
    engine::Event<> mTimeTickSecondCall;
    engine::Event<> SetServerTimeCb;

    /// Sets the server time (seconds since 1970 UTC), then calls SetServerTimeCb.
    void SetSetverTime(long long serverTime);
    double CurServerTime() const { return m_curServerTime; }
    /// 1970-01-01 00:00 plus the server time.
    Clock::time_point GetCurServerDateTime() const;
    /// Whole seconds from 1970-01-01 00:00 to the local wall-clock time now.
    static long long CurLocalTime();

    /// Whole seconds from 1970 UTC to `dateTime` (fraction cut off).
    static long long DateTimeToTimeStamp(Clock::time_point dateTime);
    /// The same for a local date-time "MM/dd/yyyy HH:mm:ss" (hour 0 to 23);
    /// 0 (logged) for a text of another form.
    static long long DateTimeToTimeStamp(const std::string& timeStr);
    /// Whether the local time of day now lies strictly between the times of
    /// day of `startTime` and `endTime` (a window across midnight when start
    /// is later than end). A text that is no time is logged and answers false.
    bool NowIsAtThatTime(const std::string& startTime, const std::string& endTime) const;
    /// The same window test at the time of day `now` (seconds since midnight).
    static bool IsAtThatTime(const std::string& startTime, const std::string& endTime, int now);

    double m_curServerTime = 0;
    float timeTickMinute = 0;
    float timeTickSecond = 0;

protected:
    void FixedUpdate() override;
};

}  // namespace game::Tavrin::Core::Util
