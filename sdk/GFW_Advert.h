#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/BaseModule.h"

namespace game {

/// The advert module (roster entry 2): create, show and remove requests
/// (actions 135, 136, 143) and their answers (events 145, 146), each routed
/// to the callback registered for its ad unit id.
class GFW_Advert : public BaseModule {
public:
    using CreateAdvertFunc = std::function<void(bool ready, const std::string& adunitId, const std::string& adType,
                                                const std::string& callbackExtra, const nlohmann::json& eventData)>;
    using ShowAdvertFunc =
        std::function<void(int result, const std::string& adunitId, const nlohmann::json& eventData)>;

    void CreateAdvert(const std::string& adunitId, CreateAdvertFunc cb, const std::string& adType,
                      const std::string& appExtra, const std::string& extraInfo);
    void ShowAdvert(const std::string& adunitId, nlohmann::ordered_json adInfo, ShowAdvertFunc cb);
    void RemoveAdvert(const std::string& adunitId, nlohmann::ordered_json adInfo);
    /// The platform's cached-advert answer (action 159) as a JSON object; null when it is none.
    nlohmann::json CacheAdvert() const;
    void OnPlatEventActionBack(int code, const nlohmann::json& eventData) override;

private:
    std::map<std::string, CreateAdvertFunc> _adVertList;
    std::map<std::string, ShowAdvertFunc> _adVertResultList;
};

}  // namespace game
