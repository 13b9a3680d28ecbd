/*
 * Turns script messages into stamped lines and passes them to Debug::Write with their log type.
 * One atomic switch, shared by the whole program, mutes plain logs, warnings and errors, while
 * exceptions bypass it. Messages with arguments are expanded first, then stamped.
 */
#include "engine/lua/Logger.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine::lua {
namespace {

// A function-local static is initialised on first use, so logging works even during the start-up
// of other globals.
std::atomic<bool>& Switch() {
    static std::atomic<bool> on{true};
    return on;
}

void Write(LogType type, std::string_view text) {
    if (!Logger::UseLog()) return;
    Debug::Write(type, Logger::Stamp(text));
}

}  // namespace

bool Logger::UseLog() {
    return Switch().load();
}
void Logger::SetUseLog(bool on) {
    Switch().store(on);
}

void Logger::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Logger::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Logger::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

// Testing the switch here spares the argument conversions while logging is muted; Write tests it
// again before output.
void Logger::Log(std::string_view format, const std::vector<Value>& args) {
    if (UseLog()) Write(LogType::Log, Format(format, args));
}
void Logger::LogWarning(std::string_view format, const std::vector<Value>& args) {
    if (UseLog()) Write(LogType::Warning, Format(format, args));
}
void Logger::LogError(std::string_view format, const std::vector<Value>& args) {
    if (UseLog()) Write(LogType::Error, Format(format, args));
}

void Logger::LogException(std::string_view message) {
    Debug::Write(LogType::Exception, Stamp(message));
}
void Logger::LogException(const std::exception& e) {
    LogException(std::string_view(e.what()));
}

// With arguments "a" and "b", "{1}-{0} {{0}} {2}" becomes "b-a {0} {2}": doubled braces shrink to
// one, and an index without an argument stays as written.
std::string Logger::Format(std::string_view format, const std::vector<Value>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = format.find('}', i + 1);
            size_t index = 0;
            // Rejects a missing brace and an empty "{}". The distance limit allows at most seven
            // digits, so index cannot overflow.
            bool digits = close != std::string_view::npos && close > i + 1 && close - i <= 8;
            for (size_t k = i + 1; digits && k < close; ++k) {
                if (format[k] < '0' || format[k] > '9')
                    digits = false;
                else
                    index = index * 10 + static_cast<size_t>(format[k] - '0');
            }
            if (digits && index < args.size()) {
                out += args[index].ToString();
                // Jumps past the placeholder, so braces inside the inserted text are not expanded
                // again.
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string Logger::Stamp(std::string_view text) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // Fills a local struct, so threads logging together do not share the static buffer of
    // localtime.
    localtime_r(&seconds, &local);
    char prefix[64];
    // At 09:05:07 and 42 milliseconds in frame 120 the prefix is "[09:05:07.042][120] ". The
    // message is appended separately, so the buffer size does not limit its length.
    std::snprintf(prefix, sizeof(prefix), "[%02d:%02d:%02d.%03d][%d] ", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis), Time::frameCount());
    std::string line(prefix);
    line.append(text.data(), text.size());
    return line;
}

}  // namespace engine::lua
