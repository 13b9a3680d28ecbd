#pragma once

#include <string>

namespace game {

/// Crash records for the platform's crash-report service.
class BuglyMgr {
public:
    /// {"code","reason"} through action 407.
    static void Report(int errorCode, const std::string& reason);
    /// {"errorType":2,"errorStack","errorName","errorMessage"} through action 408.
    static void Report(int errorStack, const std::string& errorName, const std::string& errorMessage);
};

}  // namespace game
