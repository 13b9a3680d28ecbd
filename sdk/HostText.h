#pragma once

#include <ctime>
#include <string>

#include "core/log/LogCtrl.h"

namespace game {

/// The text forms of the host runtime that records and log lines keep:
/// "True"/"False", dates as "yyyyMMdd", numbers in shortest round-trip form.
class HostText {
public:
    static std::string Bool(bool value) { return LogCtrl::BoolText(value); }
    /// The local date of `when` as "yyyyMMdd".
    static std::string Date(std::time_t when);
    /// Today's local date as "yyyyMMdd".
    static std::string Today();
    /// The shortest decimal text that reads back to `value` ("0.99", "3").
    static std::string Number(double value);
};

}  // namespace game
