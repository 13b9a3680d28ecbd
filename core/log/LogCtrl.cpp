/*
 * Routes the game's log calls to the Lua binding layer's logger. The public overloads pick a
 * severity and pack their arguments, a Write overload drops the line if the switch is off, and
 * Forward chooses the logger function. Exceptions go directly to Forward and so pass the switch
 * by, and the Engine functions use neither step but call the engine's debug log. The shared state
 * here is the atomic switch, which SetIsLog changes together with the logger's own.
 */
#include "core/log/LogCtrl.h"

#include <atomic>
#include <string>

#include "engine/Log.h"
#include "engine/lua/Logger.h"

namespace game {
namespace {

using engine::LogType;
using Value = engine::lua::Value;

// The single hand-over to the Lua binding layer's logger.
void Forward(LogType type, std::string_view format, const std::vector<Value>* args) {
    using engine::lua::Logger;
    // A null args selects the logger's plain-text overload; a non-null one selects the formatting
    // overload, even if the vector is empty.
    switch (type) {
        case LogType::Log:
            args ? Logger::Log(format, *args) : Logger::Log(format);
            break;
        case LogType::Warning:
            args ? Logger::LogWarning(format, *args) : Logger::LogWarning(format);
            break;
        case LogType::Error:
            args ? Logger::LogError(format, *args) : Logger::LogError(format);
            break;
        case LogType::Exception:
        case LogType::Assert:
            // Neither of these two kinds uses args, so the text must be complete before it gets
            // here. LogException builds it that way and passes null.
            Logger::LogException(format);
            break;
    }
}

void Write(LogType type, std::string_view text) {
    if (!LogCtrl::IsLog()) return;
    Forward(type, text, nullptr);
}

void Write(LogType type, const Value& message) {
    // Tested before ToString, so a value is not turned into text for a line that will be dropped.
    if (!LogCtrl::IsLog()) return;
    Forward(type, message.ToString(), nullptr);
}

void Write(LogType type, std::string_view format, const std::vector<Value>& args) {
    if (!LogCtrl::IsLog()) return;
    Forward(type, format, &args);
}

}  // namespace

void LogCtrl::SetIsLog(bool value) {
    // Relaxed order is enough because the flag publishes no other data; another thread may just
    // see the change a little later.
    isLog_.store(value, std::memory_order_relaxed);
    engine::lua::Logger::SetUseLog(value);
}

void LogCtrl::Log(std::string_view text) {
    Write(LogType::Log, text);
}
void LogCtrl::Log(const Value& message) {
    Write(LogType::Log, message);
}
void LogCtrl::Log(std::string_view format, const Value& arg0) {
    // The braces build a vector for the three-parameter Write, with arg0 filling "{0}". It is
    // built before Write tests the switch, so hot paths that log with arguments may want to test
    // IsLog() first.
    Write(LogType::Log, format, {arg0});
}
void LogCtrl::Log(std::string_view format, const Value& arg0, const Value& arg1) {
    Write(LogType::Log, format, {arg0, arg1});
}
void LogCtrl::Log(std::string_view format, const Value& arg0, const Value& arg1, const Value& arg2) {
    Write(LogType::Log, format, {arg0, arg1, arg2});
}
void LogCtrl::Log(std::string_view format, const std::vector<Value>& args) {
    Write(LogType::Log, format, args);
}

void LogCtrl::LogWarning(std::string_view text) {
    Write(LogType::Warning, text);
}
void LogCtrl::LogWarning(const Value& message) {
    Write(LogType::Warning, message);
}
void LogCtrl::LogWarning(std::string_view format, const Value& arg0) {
    Write(LogType::Warning, format, {arg0});
}
void LogCtrl::LogWarning(std::string_view format, const Value& arg0, const Value& arg1) {
    Write(LogType::Warning, format, {arg0, arg1});
}
void LogCtrl::LogWarning(std::string_view format, const Value& arg0, const Value& arg1, const Value& arg2) {
    Write(LogType::Warning, format, {arg0, arg1, arg2});
}
void LogCtrl::LogWarning(std::string_view format, const std::vector<Value>& args) {
    Write(LogType::Warning, format, args);
}

void LogCtrl::LogError(std::string_view text) {
    Write(LogType::Error, text);
}
void LogCtrl::LogError(const Value& message) {
    Write(LogType::Error, message);
}
void LogCtrl::LogError(std::string_view format, const Value& arg0) {
    Write(LogType::Error, format, {arg0});
}
void LogCtrl::LogError(std::string_view format, const Value& arg0, const Value& arg1) {
    Write(LogType::Error, format, {arg0, arg1});
}
void LogCtrl::LogError(std::string_view format, const Value& arg0, const Value& arg1, const Value& arg2) {
    Write(LogType::Error, format, {arg0, arg1, arg2});
}
void LogCtrl::LogError(std::string_view format, const std::vector<Value>& args) {
    Write(LogType::Error, format, args);
}

void LogCtrl::EngineLog(std::string_view text) {
    engine::Debug::Log(text);
}
void LogCtrl::EngineWarning(std::string_view text) {
    engine::Debug::LogWarning(text);
}
void LogCtrl::EngineError(std::string_view text) {
    engine::Debug::LogError(text);
}
void LogCtrl::EngineException(std::string_view text) {
    engine::Debug::LogException(text);
}

void LogCtrl::LogException(std::string_view message) {
    // Calls Forward and not Write, which is what keeps exceptions independent of isLog_.
    Forward(LogType::Exception, message, nullptr);
}

void LogCtrl::LogException(std::string_view message, const std::exception& e) {
    // "load failed" with an exception saying "no file" gives "load failed no file". The joined
    // string is a temporary that lives until Forward returns, long enough for the view passed to
    // it.
    Forward(LogType::Exception, std::string(message) + " " + e.what(), nullptr);
}

void LogCtrl::LogException(const std::exception& e) {
    Forward(LogType::Exception, e.what(), nullptr);
}

}  // namespace game
