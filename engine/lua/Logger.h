#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/Value.h"

namespace engine::lua {

/// The binding layer's logger: fills "{0}"-style placeholders, stamps each
/// line with the local time and the frame number ("[12:34:56.789][42] text")
/// and writes it to the engine log. Info, warning and error lines are written
/// only while the switch is on; exceptions always.
class Logger {
public:
    static bool UseLog();
    /// The switch (on at start).
    static void SetUseLog(bool on);

    /// A line as it stands (no placeholders filled).
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    /// A format with "{n}" placeholders and its arguments.
    static void Log(std::string_view format, const std::vector<Value>& args);
    static void LogWarning(std::string_view format, const std::vector<Value>& args);
    static void LogError(std::string_view format, const std::vector<Value>& args);
    template <class A, class... More>
    static void Log(std::string_view format, const A& arg, const More&... more) {
        Log(format, std::vector<Value>{Value(arg), Value(more)...});
    }
    template <class A, class... More>
    static void LogWarning(std::string_view format, const A& arg, const More&... more) {
        LogWarning(format, std::vector<Value>{Value(arg), Value(more)...});
    }
    template <class A, class... More>
    static void LogError(std::string_view format, const A& arg, const More&... more) {
        LogError(format, std::vector<Value>{Value(arg), Value(more)...});
    }
    /// An exception entry, written whatever the switch says.
    static void LogException(std::string_view message);
    static void LogException(const std::exception& e);

    /// Fills "{n}" with args[n] (as Value::ToString); "{{" and "}}" are literal
    /// braces; a placeholder without an argument stays as written.
    static std::string Format(std::string_view format, const std::vector<Value>& args);
    /// The line as written: local time and frame number before `text`.
    static std::string Stamp(std::string_view text);
};

}  // namespace engine::lua
