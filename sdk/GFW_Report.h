#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sdk/BaseModule.h"

namespace game {

/// One value of a report line: missing, an integer, the float price or a text.
using ReportValue = std::variant<std::monostate, long long, float, std::string>;
using ReportValues = std::vector<ReportValue>;

/// The report module (roster entry 8): formats report lines
/// "VESK|platform|seconds|user|bill|values..." and hands them to the platform
/// (action 70); also times a play period.
class GFW_Report : public BaseModule {
public:
    /// "VESK|<platform>|<unix seconds>|<user id>|<bill>".
    std::string getCustomBaseInfo(int eventId) const;
    /// The header alone for no values; every "|" inside a text value becomes ",".
    std::string BuildLine(int eventId, const ReportValues& data) const;
    /// One text value, sent as it stands.
    void SendEvent(int eventId, const std::string& data);
    void SendEvent(int eventId, const ReportValues& data);
    /// Bill 1017: module, eventName, step, 0, "0".
    void SendCustomEvent(const std::string& module, const std::string& eventName, int step);
    /// Bill 1025.
    void SendClickRecommendGame(int appid, const std::string& icon, int index);
    /// Starts a play period (bill 1009 with 1).
    void StartGame();
    /// Ends it: bill 1021 with its whole seconds when at least one passed.
    void EndGame();
    void SendPlayGame(std::int64_t time);
    void SendStandStartGame();

    /// The Unix second the running play period started; 0 when none runs.
    std::int64_t _startGame = 0;
};

/// A value's text as the report line writes it.
std::string ReportValueText(const ReportValue& value);

}  // namespace game
