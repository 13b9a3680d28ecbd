#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/Singleton.h"
#include "engine/Delegate.h"

namespace game {

/// Ad unit ids of the rewarded placements (the scripts pass their own).
struct RewardAdId {
    static constexpr const char* PrevProp = "100001";
    static constexpr const char* PrevProp2 = "100002";
    static constexpr const char* Diffence = "100003";
    static constexpr const char* Puzzle = "100004";
};

/// The scripts' advert entry: the rewarded-video flow (a one-second guard
/// against double taps, create then show, toasts, one result) over GFW_Advert.
class AdMgr : public Singleton<AdMgr> {
public:
    using ResultCallback = engine::Delegate<void(bool)>;
    using ShowResult = std::function<void(int result, const std::string& adunitId, const nlohmann::json& eventData)>;

    /// Seconds a rewarded-video request blocks the next one.
    static constexpr float kGuardSeconds = 1.0f;

    /// `callback` gets true only for a video watched to the end; false at
    /// once within a second of the previous request.
    void ShowVideoAd(const std::string& adunitId, ResultCallback callback, const std::string& module);
    /// Creates the advert; `callback` gets whether it is ready.
    void IsAdReady(const std::string& adunitId, const std::string& adType, ResultCallback callback);
    /// Create, then show when ready; `Result135` gets false when a rewarded video fails to load.
    void ShowAd(const std::string& adunitId, const std::string& adType, ShowResult showAdvert,
                std::function<void(bool)> Result135);
    /// The show request's extra data: an empty object.
    static nlohmann::ordered_json GetParamDataById(const std::string& adId, const std::string& adType);
    /// Whether a rewarded-video request started less than a second ago.
    bool clickedVideo() const;

private:
    float guardUntil_ = -1.0f;  // the guard clears by time, never by a cancelled call
};

}  // namespace game
