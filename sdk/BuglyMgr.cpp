/*
 * Packs error details into compact JSON and hands them to the platform layer as numbered actions,
 * ignoring the answer. The ordered JSON type keeps the fields in the order they are assigned.
 */
#include "sdk/BuglyMgr.h"

#include <nlohmann/json.hpp>

#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"

namespace game {

void BuglyMgr::Report(int errorCode, const std::string& reason) {
    nlohmann::ordered_json record;
    record["code"] = errorCode;
    record["reason"] = reason;
    // With the replace handler, invalid UTF-8 in the reason becomes a replacement character
    // instead of making dump throw.
    GameSDK::GamePlat().DoAction(407, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void BuglyMgr::Report(int errorStack, const std::string& errorName, const std::string& errorMessage) {
    nlohmann::ordered_json record;
    record["errorType"] = 2;
    record["errorStack"] = errorStack;
    record["errorName"] = errorName;
    record["errorMessage"] = errorMessage;
    GameSDK::GamePlat().DoAction(408, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace game
