/*
 * Sends advert requests to the platform layer as JSON text and routes the answers back by ad unit
 * id. Create and show check that the id is a decimal integer, register the callback and only then
 * call DoAction, so an answer arriving during that call already finds it. Answers enter through
 * OnPlatEventActionBack, which turns the id back into text and looks it up in one of two maps: a
 * create callback is used once, a show callback stays.
 */
#include "sdk/GFW_Advert.h"

#include <optional>

#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/JsonRead_private.h"

namespace game {

using SDK::Scripts::Utils::Debuger;

namespace {

// An ad unit id is a decimal integer; anything else cannot go into a request.
std::optional<long long> UnitNumber(const std::string& adunitId) {
    // Wrapped as a JSON string because the reader takes a JSON value; on an empty result the
    // callers drop their request.
    const auto n = json_read::Integer(nlohmann::json(adunitId));
    if (!n) Debuger::LogError("advert -> ad unit id is not a decimal integer: " + adunitId);
    return n;
}

// The id of an answer as the maps key it: a number's or a text's digits.
std::optional<std::string> AnswerId(const nlohmann::json& eventData) {
    const nlohmann::json* id = json_read::Member(eventData, "placementId");
    if (!id || id->is_null()) return std::nullopt;
    // A string gives its bare content and dump() gives a number's digits, so 123 and "123" both
    // find the key "123".
    return id->is_string() ? id->get<std::string>() : id->dump();
}

}  // namespace

void GFW_Advert::CreateAdvert(const std::string& adunitId, CreateAdvertFunc cb, const std::string& adType,
                              const std::string& appExtra, const std::string& extraInfo) {
    const auto number = UnitNumber(adunitId);
    // A bad id ends here with just the log line; cb is neither stored nor called.
    if (!number) return;
    nlohmann::ordered_json request;
    request["appAdTypes"] = adType;
    request["placementId"] = *number;
    request["appExtra"] = appExtra;
    request["extraInfo"] = extraInfo;
    // An empty cb leaves an earlier registration in place; a second one for the same id replaces
    // the first.
    if (cb) _adVertList[adunitId] = std::move(cb);
    const std::string text = request.dump();
    Debuger::Log("请求创建广告:" + text);
    GameSDK::GamePlat().DoAction(platActionID::action_CreateAdvert, text);
}

void GFW_Advert::ShowAdvert(const std::string& adunitId, nlohmann::ordered_json adInfo, ShowAdvertFunc cb) {
    const auto number = UnitNumber(adunitId);
    if (!number) return;
    // Arrays and plain values become an empty object, since indexing them by a text key would
    // throw.
    if (!adInfo.is_object()) adInfo = nlohmann::ordered_json::object();
    adInfo["placementId"] = *number;
    if (cb) _adVertResultList[adunitId] = std::move(cb);
    const std::string text = adInfo.dump();
    Debuger::Log("请求展示广告:" + text);
    GameSDK::GamePlat().DoAction(platActionID::action_ShowAdvert, text);
}

void GFW_Advert::RemoveAdvert(const std::string& adunitId, nlohmann::ordered_json adInfo) {
    if (!adInfo.is_object()) adInfo = nlohmann::ordered_json::object();
    // The id goes out as the given text, with no integer check, while create and show send a
    // number.
    adInfo["placementId"] = adunitId;
    const std::string text = adInfo.dump();
    Debuger::Log("移除广告:" + text);
    GameSDK::GamePlat().DoAction(platActionID::action_RemoveAdvert, text);
}

nlohmann::json GFW_Advert::CacheAdvert() const {
    const nlohmann::json doc = json_read::Parse(GameSDK::GamePlat().DoAction(platActionID::action_GetAdvertType, ""));
    return doc.is_object() ? doc : nlohmann::json();
}

void GFW_Advert::OnPlatEventActionBack(int code, const nlohmann::json& eventData) {
    if (code == 145) {
        const auto id = AnswerId(eventData);
        if (!id) {
            Debuger::Log("拉取广告失败,广告ID(场景)不存在");
            return;
        }
        auto it = _adVertList.find(*id);
        if (it == _adVertList.end()) {
            Debuger::LogWarning("拉取广告成功,但是不存在回调");
            return;
        }
        // Taken out and erased before the call, so a callback that asks for the same advert again
        // keeps its new registration.
        const CreateAdvertFunc callback = std::move(it->second);
        _adVertList.erase(it);
        // A missing "ret" compares unequal to 1 and reports false.
        callback(json_read::IntegerAt(eventData, "ret") == 1LL, *id, json_read::TextAt(eventData, "adType"),
                 json_read::TextAt(eventData, "callbackExtra"), eventData);
    } else if (code == 146) {
        const auto id = AnswerId(eventData);
        if (!id) {
            Debuger::Log("展示广告结果:广告ID(场景)不存在");
            return;
        }
        auto it = _adVertResultList.find(*id);
        if (it == _adVertResultList.end()) {
            Debuger::Log("展示广告结果回调不存在");
            return;
        }
        // Called through a copy, so the callback may register a new one for this id while it runs.
        const ShowAdvertFunc callback = it->second;  // stays registered
        callback(static_cast<int>(json_read::IntegerAt(eventData, "ret").value_or(0)), *id, eventData);
    }
}

}  // namespace game
