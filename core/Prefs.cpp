/*
 * Forwards preference writes and reads to the handlers of PrefsEvent, storing nothing itself.
 */
#include "core/Prefs.h"

namespace game::SDK::Scripts::Utils {

void Prefs::SetItem(const std::string& key, const std::string& value) {
    for (const Handler& h : *PrefsEvent.Snapshot()) h("SET", key, value);
}

std::string Prefs::GetItem(const std::string& key, const std::string& value) {
    const auto handlers = PrefsEvent.Snapshot();
    if (handlers->empty()) return value;
    std::string answer;
    // Each handler overwrites the answer, so the last in the snapshot wins.
    for (const Handler& h : *handlers) answer = h("GET", key, value);
    return answer;
}

}  // namespace game::SDK::Scripts::Utils
