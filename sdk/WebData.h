#pragma once

#include <string>

namespace game::SDK::Scripts::Utils {

/// The one result of an SDK web request.
struct WebData {
    bool isSuccess = false;
    /// The body on success, else empty.
    std::string msg;
    /// The status description or the failure, or empty.
    std::string statedesc;
    /// The caller's param, handed back unchanged.
    std::string param;
};

}  // namespace game::SDK::Scripts::Utils
