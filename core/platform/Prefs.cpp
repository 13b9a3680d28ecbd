#include "core/platform/Prefs.h"

namespace game::SDK::Scripts::Utils {

void Prefs::SetItem(const std::string& key, const std::string& value) {
    // Keep the snapshot alive for the loop: a range over *Snapshot() would not.
    const auto handlers = PrefsEvent.Snapshot();
    for (const Handler& h : *handlers) h("SET", key, value);
}

std::string Prefs::GetItem(const std::string& key, const std::string& value) {
    const auto handlers = PrefsEvent.Snapshot();
    if (handlers->empty()) return value;
    std::string answer;
    for (const Handler& h : *handlers) answer = h("GET", key, value);
    return answer;
}

}  // namespace game::SDK::Scripts::Utils
