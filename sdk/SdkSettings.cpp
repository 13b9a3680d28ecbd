/*
 * Reads the deployment settings from a JSON text and holds the one set in use. Parse starts from
 * the defaults and lets Take replace each value that has the right form, so one bad entry does not
 * affect the others. SetCurrent then swaps in the whole set that Current hands out.
 */
#include "sdk/SdkSettings.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/platform/Debuger.h"

namespace game {
namespace {

using SDK::Scripts::Utils::Debuger;

// Built on first use, so the defaults are there even if nothing has called SetCurrent. The object
// stays in place when it is assigned, so a reference from Current sees the new values.
SdkSettings& Storage() {
    static SdkSettings settings;
    return settings;
}

bool IsHex(const std::string& text, std::size_t length, bool upper) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [upper](unsigned char c) {
               return std::isdigit(c) || (upper ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f'));
           });
}

bool IsHostLabel(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; });
}

// An absent key is silent, while a wrong type or form is logged by key name without the value.
template <class Check>
void Take(const nlohmann::json& doc, const char* key, std::string& into, Check valid, const char* form) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string() && valid(it->get<std::string>())) {
        into = it->get<std::string>();
        return;
    }
    Debuger::LogError(std::string("sdk -> setting ") + key + " is not " + form + "; keeping its default");
}

}  // namespace

SdkSettings SdkSettings::Parse(const std::string& configText) {
    SdkSettings out;
    const nlohmann::json doc = nlohmann::json::parse(configText, nullptr, false);
    // Text that is not a JSON object gives all the defaults, with nothing logged.
    if (!doc.is_object()) return out;
    Take(
        doc, "platPwdKey", out.platPwdKey, [](const std::string& t) { return IsHex(t, 16, false); },
        "16 lower-case hex digits");
    Take(
        doc, "accountSignKey", out.accountSignKey, [](const std::string& t) { return IsHex(t, 32, true); },
        "32 upper-case hex digits");
    // The check allows letters, digits, '-' and '.', so "api.test" passes, while a value with a
    // scheme, port or path is refused for its ':' or '/'.
    Take(doc, "platformApiHost", out.platformApiHost, IsHostLabel, "a host label");
    Take(doc, "gameWebHost", out.gameWebHost, IsHostLabel, "a host label");
    Take(doc, "webGameHost", out.webGameHost, IsHostLabel, "a host label");
    Take(doc, "accountHost", out.accountHost, IsHostLabel, "a host label");
    Take(doc, "vornHttpHost", out.vornHttpHost, IsHostLabel, "a host name");
    Take(doc, "vornServHost", out.vornServHost, IsHostLabel, "a host name");
    Take(doc, "smsCodeHost", out.smsCodeHost, IsHostLabel, "a host name");
    return out;
}

const SdkSettings& SdkSettings::Current() {
    return Storage();
}

void SdkSettings::SetCurrent(SdkSettings settings) {
    Storage() = std::move(settings);
}

}  // namespace game
