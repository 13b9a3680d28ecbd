/*
 * Exposes LogCtrl to scripts under the same name. A script call to Log, LogWarning or LogError
 * lands in LogFromLua, which picks the plain or the formatting overload by the number of
 * arguments, while IsLog is a property whose setter also switches the binding layer's logger.
 */
#include <stdexcept>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/lua/CoreLua.h"
#include "engine/lua/Binding.h"

namespace game {
namespace {

using engine::lua::Value;
using engine::lua::VarArgs;

// A lone argument is the line itself; more make it a format and its arguments.
template <void (*Plain)(const Value&), void (*Formatted)(std::string_view, const std::vector<Value>&)>
void LogFromLua(const Value& first, const VarArgs& rest) {
    if (rest.values.empty()) {
        Plain(first);
    } else {
        // Log("hp {0}", 5) arrives with first "hp {0}" and rest holding 5.
        Formatted(first.ToString(), rest.values);
    }
}

}  // namespace

void RegisterLogCtrlLua(engine::lua::LuaState& lua) {
    lua.Class<LogCtrl>("LogCtrl")
        .StaticProperty("IsLog", &LogCtrl::IsLog, &LogCtrl::SetIsLog)
        .Static("Log", engine::lua::Fn<&LogFromLua<&LogCtrl::Log, &LogCtrl::Log>>)
        .Static("LogWarning", engine::lua::Fn<&LogFromLua<&LogCtrl::LogWarning, &LogCtrl::LogWarning>>)
        .Static("LogError", engine::lua::Fn<&LogFromLua<&LogCtrl::LogError, &LogCtrl::LogError>>)
        .Static("LogException", [](const std::string& message) { LogCtrl::LogException(std::runtime_error(message)); })
        .Static("LogException", [](const std::string& message, const std::string& error) {
            // The script's error text is wrapped in a runtime_error so that what() returns it to
            // the native overload.
            LogCtrl::LogException(message, std::runtime_error(error));
        });
}

}  // namespace game
