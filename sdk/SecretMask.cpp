/*
 * Replaces secret values in texts before they are logged. Json parses the text and walks its
 * members, and falls back to Query for anything that is not an object or array; both ask
 * IsSecretName which names to hide. Ordered JSON is used so that the members keep their original
 * order in the log.
 */
#include "sdk/SecretMask.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

namespace game {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Invalid UTF-8 is replaced, since a plain dump would throw on it and a log line must not do that.
std::string Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Walks arrays and objects in place. A secret member is replaced whole, even if it holds an
// object, but null stays null so the log still shows that no value was there.
void MaskMembers(nlohmann::ordered_json& value) {
    if (value.is_array()) {
        for (auto& item : value) MaskMembers(item);
        return;
    }
    if (!value.is_object()) return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (SecretMask::IsSecretName(it.key())) {
            if (!it->is_null()) *it = std::string(SecretMask::kMask);
            continue;
        }
        if (it->is_string()) {
            // A member that carries a JSON text (a callback's data) is masked inside.
            nlohmann::ordered_json inner = nlohmann::ordered_json::parse(it->get<std::string>(), nullptr, false);
            if (inner.is_object() || inner.is_array()) {
                MaskMembers(inner);
                *it = Dump(inner);
            }
            continue;
        }
        MaskMembers(*it);
    }
}

}  // namespace

// Tests the end of the name, so "secretKey" and also "monkey" are hidden, while "keyword" is not.
bool SecretMask::IsSecretName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "sign" || lower == "key") return true;
    constexpr std::array<std::string_view, 4> tails{"password", "pwd", "token", "key"};
    return std::any_of(tails.begin(), tails.end(), [&](std::string_view t) { return EndsWith(lower, t); });
}

// Text without a '?' is treated as a query from its start. For example "x?uid=5&token=abc" becomes
// "x?uid=5&token=******".
std::string SecretMask::Query(std::string_view url, std::initializer_list<std::string_view> alsoHide) {
    const std::size_t mark = url.find('?');
    std::string out(url.substr(0, mark == std::string_view::npos ? 0 : mark + 1));
    std::string_view query = mark == std::string_view::npos ? url : url.substr(mark + 1);
    bool first = true;
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        // A piece without '=' has no value and is copied as it is. Names in alsoHide must match in
        // exact case, unlike the built-in ones.
        const bool hide = eq != std::string_view::npos &&
                          (IsSecretName(name) || std::find(alsoHide.begin(), alsoHide.end(), name) != alsoHide.end());
        if (hide) {
            out.append(name).append("=").append(kMask);
        } else {
            out.append(pair);
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

std::string SecretMask::Json(std::string_view text) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    // A bare JSON number or string goes to Query as well, as it has no members to mask.
    if (!doc.is_object() && !doc.is_array()) return Query(text);
    MaskMembers(doc);
    return Dump(doc);
}

}  // namespace game
