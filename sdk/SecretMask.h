#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// Hides secrets in the texts the SDK logs: the values of passwords, tokens,
/// keys and signs in a query, and of such members in a JSON reply (also
/// inside members that hold JSON text).
class SecretMask {
public:
    /// What a hidden value shows.
    static constexpr std::string_view kMask = "******";

    /// True for "password", "pwd", "sign", "token", "key" and names ending in
    /// password, pwd, token or key ("secretKey", "deviceToken"), in any case.
    static bool IsSecretName(std::string_view name);
    /// `url` (an address or a bare query) with the value of every secret
    /// parameter, and of the parameters named in `alsoHide`, masked.
    static std::string Query(std::string_view url, std::initializer_list<std::string_view> alsoHide = {});
    /// A JSON text with every secret member's value masked; a text that is
    /// not JSON is masked as a query.
    static std::string Json(std::string_view text);
};

}  // namespace game
