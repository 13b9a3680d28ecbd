/*
 * Turns report values into one line of fields joined by bars and passes it to the platform as an
 * action. The value overload of SendEvent formats each field through BuildLine and
 * ReportValueText, while the text overload appends its data directly. StartGame and EndGame share
 * _startGame, from which the length of a play period is worked out.
 */
#include "sdk/GFW_Report.h"

#include <array>
#include <charconv>

#include "core/platform/Debuger.h"
#include "core/timers/Timer.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::Timer;

constexpr int kReportAction = 70;

// A bar inside a text would split it in two and shift the fields after it, so "a|b" becomes "a,b".
std::string CleanField(std::string text) {
    for (char& c : text)
        if (c == '|') c = ',';
    return text;
}

}  // namespace

std::string ReportValueText(const ReportValue& value) {
    if (const auto* i = std::get_if<long long>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        std::array<char, 32> buffer{};
        // Formatted as a float, not widened to double: 0.1f gives "0.1" rather than a long tail of
        // digits.
        auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *f);
        return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
    }
    if (const auto* s = std::get_if<std::string>(&value)) return CleanField(*s);
    // A missing value becomes an empty field, so later ones keep their place: 1, missing, 2 ends
    // the line with "|1||2".
    return {};
}

std::string GFW_Report::getCustomBaseInfo(int eventId) const {
    const BaseGamePlat& plat = GameSDK::GamePlat();
    return "VESK|" + plat.PlatName() + "|" + std::to_string(Timer::GetTimeStamp(false)) + "|" +
           std::to_string(plat.UserID()) + "|" + std::to_string(eventId);
}

std::string GFW_Report::BuildLine(int eventId, const ReportValues& data) const {
    std::string line = getCustomBaseInfo(eventId);
    for (const ReportValue& value : data) line += "|" + ReportValueText(value);
    return line;
}

void GFW_Report::SendEvent(int eventId, const std::string& data) {
    GameSDK::GamePlat().DoAction(kReportAction, getCustomBaseInfo(eventId) + "|" + data);
}

void GFW_Report::SendEvent(int eventId, const ReportValues& data) {
    GameSDK::GamePlat().DoAction(kReportAction, BuildLine(eventId, data));
}

void GFW_Report::SendCustomEvent(const std::string& module, const std::string& eventName, int step) {
    SendEvent(1017, ReportValues{module, eventName, static_cast<long long>(step), 0LL, std::string("0")});
}

void GFW_Report::SendClickRecommendGame(int appid, const std::string& icon, int index) {
    Debuger::Log("点击互推小游戏上报 ,账单1025");
    SendEvent(1025, ReportValues{static_cast<long long>(appid), icon, static_cast<long long>(index)});
}

void GFW_Report::StartGame() {
    _startGame = Timer::GetTimeStamp(false);
    Debuger::Log("开始对局,帐单1009");
    SendStandStartGame();
}

void GFW_Report::EndGame() {
    if (_startGame == 0) {
        Debuger::Log("游戏开始时间为0 丢弃本次上报");
        return;
    }
    const std::int64_t duration = Timer::GetTimeStamp(false) - _startGame;
    // Reset before the length check, so a second EndGame is dropped. A period from 1000 to 1090
    // reports 90; one of 0 seconds, or a clock set back, reports nothing.
    _startGame = 0;
    if (duration < 1) return;
    Debuger::Log("游戏时长上报,帐单1021,时长 = " + std::to_string(duration));
    SendPlayGame(duration);
}

void GFW_Report::SendPlayGame(std::int64_t time) {
    SendEvent(1021, ReportValues{static_cast<long long>(time)});
}

void GFW_Report::SendStandStartGame() {
    SendEvent(1009, ReportValues{1LL});
}

}  // namespace game
