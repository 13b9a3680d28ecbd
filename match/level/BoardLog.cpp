/*
 * Wraps each text in a script value and hands it to LogCtrl at the matching level.
 */
#include "match/level/BoardLog_private.h"

#include "core/log/LogCtrl.h"

namespace game {

void BoardLog::Info(std::string_view line) {
    LogCtrl::Log(engine::lua::Value(line));
}
void BoardLog::Error(std::string_view line) {
    LogCtrl::LogError(engine::lua::Value(line));
}

}  // namespace game
