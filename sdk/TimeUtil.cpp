/*
 * Keeps a server clock in seconds since 1970, which SetSetverTime sets and FixedUpdate advances,
 * and converts between dates, time stamps and times of day. The text-based helpers share Parse,
 * which yields nothing for a bad text so that each caller can log it and return its own fallback.
 * NowIsAtThatTime reads the device's local time, not the server clock.
 */
#include "sdk/TimeUtil.h"

#include <cstdio>
#include <optional>

#include "engine/Log.h"
#include "engine/Time.h"

namespace game::Tavrin::Core::Util {
namespace {

struct Parsed {
    std::tm date{};
    bool hasDate = false;
};

// "MM/dd/yyyy HH:mm:ss", or a time of day alone ("HH:mm" or "HH:mm:ss").
std::optional<Parsed> Parse(const std::string& text) {
    Parsed p;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The trailing %c catches surplus text: 6 conversions mean the text ended after the seconds, 7
    // that more followed.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &month, &day, &year, &hour, &minute, &second, &tail) == 6) {
        if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return std::nullopt;
        p.hasDate = true;
        p.date.tm_year = year - 1900;
        p.date.tm_mon = month - 1;
        p.date.tm_mday = day;
    } else {
        // A text such as "08:15" converts two fields and leaves the seconds at this zero.
        second = 0;
        const int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &tail);
        if (n != 2 && n != 3) return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    p.date.tm_hour = hour;
    p.date.tm_min = minute;
    p.date.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies on that date.
    p.date.tm_isdst = -1;
    return p;
}

int SecondOfDay(const std::tm& t) {
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace

void TimeUtil::SetSetverTime(long long serverTime) {
    m_curServerTime = static_cast<double>(serverTime);
    // The time is stored first, so callbacks that read the clock see the new value.
    SetServerTimeCb.Invoke();
}

TimeUtil::Clock::time_point TimeUtil::GetCurServerDateTime() const {
    return timeStampStartTime +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_curServerTime));
}

long long TimeUtil::CurLocalTime() {
    const std::time_t now = Clock::to_time_t(Clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // At UTC+2 the result is 7200 above the UTC time stamp.
    return static_cast<long long>(now) + local.tm_gmtoff;
}

long long TimeUtil::DateTimeToTimeStamp(Clock::time_point dateTime) {
    return std::chrono::duration_cast<std::chrono::seconds>(dateTime - timeStampStartTime).count();
}

long long TimeUtil::DateTimeToTimeStamp(const std::string& timeStr) {
    const auto parsed = Parse(timeStr);
    if (!parsed || !parsed->hasDate) {
        engine::Debug::LogError("TimeUtil: not a date \"MM/dd/yyyy HH:mm:ss\": " + timeStr);
        return 0;
    }
    std::tm local = parsed->date;
    return static_cast<long long>(std::mktime(&local));
}

bool TimeUtil::IsAtThatTime(const std::string& startTime, const std::string& endTime, int now) {
    const auto start = Parse(startTime);
    const auto end = Parse(endTime);
    if (!start || !end) {
        engine::Debug::LogError("TimeUtil: not a time window: " + startTime + " - " + endTime);
        return false;
    }
    const int s = SecondOfDay(start->date);
    const int e = SecondOfDay(end->date);
    // 22:00 to 06:00 gives s = 79200 and e = 21600: 01:00 (3600) is inside by now < e, noon
    // (43200) is outside. Equal times give an empty window.
    return s > e ? (now > s || now < e) : (now > s && now < e);
}

bool TimeUtil::NowIsAtThatTime(const std::string& startTime, const std::string& endTime) const {
    const std::time_t now = Clock::to_time_t(Clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return IsAtThatTime(startTime, endTime, SecondOfDay(local));
}

void TimeUtil::FixedUpdate() {
    const float s = engine::Time::fixedDeltaTime();
    m_curServerTime += s;
    timeTickMinute += s;
    timeTickSecond += s;
    if (timeTickMinute >= static_cast<float>(minuteSec)) {
        // Ticks are counted from the previous tick, not from full minutes of the server clock.
        timeTickMinute = 0;
        mTimeTickMinuteCall.Invoke();
    }
    if (timeTickSecond >= 1.0f) {
        timeTickSecond = 0;
        mTimeTickSecondCall.Invoke();
    }
}

}  // namespace game::Tavrin::Core::Util
