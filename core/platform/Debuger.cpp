/*
 * Filters log lines by a process-wide atomic level and hands those that pass to the subscribers of
 * debugerEvent. The four public log methods differ only in the level and name they give to Raise.
 */
#include "core/platform/Debuger.h"

#include "core/platform/Common.h"

namespace game::SDK::Scripts::Utils {

void Debuger::SetLogType(LogType type) {
    mLogType.store(type);
}

LogType Debuger::GetLogType() {
    return mLogType.load();
}

void Debuger::Raise(LogType level, const char* methonName, const std::string& msg) {
    Common::SafeCall([&] {
        // A lower number is more severe: with the level at info (2), warning (1) passes, while
        // debug (3) is dropped because 2 < 3.
        if (static_cast<int>(mLogType.load()) < static_cast<int>(level)) return;
        const std::string name = methonName;
        // Keep the snapshot alive for the loop: a range over *Snapshot() would not.
        const auto handlers = debugerEvent.Snapshot();
        for (const Handler& h : *handlers) h(name, msg);
    });
}

void Debuger::LogError(const std::string& msg) {
    Raise(LogType::error, "logError", msg);
}
void Debuger::LogWarning(const std::string& msg) {
    Raise(LogType::warning, "logWarning", msg);
}
void Debuger::Log(const std::string& msg) {
    Raise(LogType::info, "log", msg);
}
void Debuger::LogDebug(const std::string& msg) {
    Raise(LogType::debug, "logDebug", msg);
}

}  // namespace game::SDK::Scripts::Utils
