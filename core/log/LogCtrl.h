#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/Value.h"

namespace game {

/// The one log front of the game and its scripts: a global switch over the
/// Lua binding layer's logger, which fills "{0}"-style placeholders, stamps
/// the line and writes it to the engine log. Safe to call from any thread.
class LogCtrl {
public:
    using Value = engine::lua::Value;

    /// The global log switch (on at start). Inline: every event dispatch reads it.
    static bool IsLog() { return isLog_.load(std::memory_order_relaxed); }
    /// Sets the switch, and the Lua binding layer's own log switch with it.
    static void SetIsLog(bool value);

    /// The host runtime's text of a bool in log lines: "True" or "False".
    static const char* BoolText(bool value) { return value ? "True" : "False"; }

    /// Info line: a plain text or any value; nothing while the switch is off.
    static void Log(std::string_view text);
    static void Log(const char* text) { Log(std::string_view(text)); }
    static void Log(const std::string& text) { Log(std::string_view(text)); }
    static void Log(const Value& message);
    static void Log(std::string_view format, const Value& arg0);
    static void Log(std::string_view format, const Value& arg0, const Value& arg1);
    static void Log(std::string_view format, const Value& arg0, const Value& arg1, const Value& arg2);
    static void Log(std::string_view format, const std::vector<Value>& args);

    /// Warning line; the same forms as Log.
    static void LogWarning(std::string_view text);
    static void LogWarning(const char* text) { LogWarning(std::string_view(text)); }
    static void LogWarning(const std::string& text) { LogWarning(std::string_view(text)); }
    static void LogWarning(const Value& message);
    static void LogWarning(std::string_view format, const Value& arg0);
    static void LogWarning(std::string_view format, const Value& arg0, const Value& arg1);
    static void LogWarning(std::string_view format, const Value& arg0, const Value& arg1, const Value& arg2);
    static void LogWarning(std::string_view format, const std::vector<Value>& args);

    /// Error line; the same forms as Log.
    static void LogError(std::string_view text);
    static void LogError(const char* text) { LogError(std::string_view(text)); }
    static void LogError(const std::string& text) { LogError(std::string_view(text)); }
    static void LogError(const Value& message);
    static void LogError(std::string_view format, const Value& arg0);
    static void LogError(std::string_view format, const Value& arg0, const Value& arg1);
    static void LogError(std::string_view format, const Value& arg0, const Value& arg1, const Value& arg2);
    static void LogError(std::string_view format, const std::vector<Value>& args);

    /// Straight to the engine log, unstamped and whatever the switch says: the
    /// lines the design writes to the engine log itself.
    static void EngineLog(std::string_view text);
    static void EngineWarning(std::string_view text);
    static void EngineError(std::string_view text);
    static void EngineException(std::string_view text);

    /// Exception entry, written whatever the switch says.
    static void LogException(std::string_view message);
    static void LogException(std::string_view message, const std::exception& e);
    static void LogException(const std::exception& e);

private:
    inline static std::atomic<bool> isLog_{true};
};

}  // namespace game
