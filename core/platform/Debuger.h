#pragma once

#include <atomic>
#include <string>

#include "core/platform/AtomicEvent.h"

namespace game::SDK::Scripts::Utils {

enum class LogType { error = 0, warning = 1, info = 2, debug = 3 };

/// The SDK's levelled logger: raises debugerEvent(level name, message); the
/// SDK host routes it to the engine log. Never fails toward its caller.
class Debuger {
public:
    using Handler = engine::Delegate<void(const std::string& methonName, const std::string& msg)>;

    /// Subscribers; add and remove are safe from any thread.
    inline static AtomicEvent<void(const std::string&, const std::string&)> debugerEvent;

    static void SetLogType(LogType type);
    static LogType GetLogType();

    /// Raises "logError" at every level.
    static void LogError(const std::string& msg);
    /// Raises "logWarning" at warning and above.
    static void LogWarning(const std::string& msg);
    /// Raises "log" at info and above.
    static void Log(const std::string& msg);
    /// Raises "logDebug" at debug only.
    static void LogDebug(const std::string& msg);

private:
    static void Raise(LogType level, const char* methonName, const std::string& msg);
    inline static std::atomic<LogType> mLogType{LogType::info};
};

}  // namespace game::SDK::Scripts::Utils
