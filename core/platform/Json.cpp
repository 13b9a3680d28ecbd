/*
 * Wraps nlohmann::json so that neither malformed text nor invalid UTF-8 throws: parsing turns
 * exceptions off, dumping writes replacement characters.
 */
#include "core/platform/Json.h"

namespace game::SDK::Scripts::Utils {

nlohmann::json Json::Deserialize(std::string_view json) {
    return nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
}

std::string Json::Serialize(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace game::SDK::Scripts::Utils
