#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Delegate.h"

namespace engine {

enum class LogType { Log, Warning, Error, Exception, Assert };

/// Hears each log message: its text, its stack trace (empty when the engine
/// has none) and its type.
using LogListener = Delegate<void(const std::string& message, const std::string& stackTrace, LogType type)>;

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
};

/// The engine log. Lines go to stdout (info) or stderr (warnings and worse)
/// and to every live LogCapture. Safe to call from any thread.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void LogException(const std::exception& e);
    static void LogAssertion(std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// The log-message event. Listeners are called on the main thread (the
    /// one that added the first listener): a message written there reaches
    /// them at once, one written on another thread at the start of the next
    /// frame. A message logged by a listener reaches no listener. Adding the
    /// same listener twice keeps it once.
    static void AddLogListener(LogListener listener);
    static void RemoveLogListener(const LogListener& listener);

    /// An outside value (a name from a file, a reply, a header) as it goes
    /// into a log line: cut after `max` bytes (at a UTF-8 boundary) with a
    /// note of how much was left off.
    static std::string Clip(std::string_view outside, std::size_t max = 200);

    /// Turns console output on or off (captures still receive every line).
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

/// Records every log line written while it lives. By default it also silences
/// the console so expected errors do not clutter test output.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy of the lines recorded so far.
    std::vector<LogEntry> Entries() const;
    /// True when some recorded line contains `text`.
    bool Contains(std::string_view text) const;
    /// True when some line of the given type contains `text`.
    bool Contains(LogType type, std::string_view text) const;
    std::size_t Count(LogType type) const;
    void Clear();

private:
    friend class Debug;
    void Add(LogType type, std::string_view message);

    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    bool echo_;
    bool previousConsole_;
};

const char* LogTypeName(LogType type);

}  // namespace engine
