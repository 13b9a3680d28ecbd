#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/JsonRecord.h"

namespace game {

/// The saved fields of one player, stored as JSON under "baseUserData" (keys
/// are the member names, written in declaration order; a text that holds no
/// value is written as null).
class UserGameData {
public:
    /// Defaults, named "visitor".
    UserGameData();
    /// Defaults with that name.
    explicit UserGameData(std::string defaultName);
    explicit UserGameData(const char* defaultName) : UserGameData(std::string(defaultName ? defaultName : "")) {}
    /// Defaults with `isNew` set to `isNewRecord`.
    explicit UserGameData(bool isNewRecord);

    /// Sets the name, level 1, uid -1, the device's render tier
    /// (SystemInfoMgr, 3 until start-up rates the device) and a fresh
    /// built-in picture "friend_tx1" to "friend_tx6" (engine random source).
    void Reset(std::string defaultName);

    /// The compact JSON text of the record.
    std::string ToJson() const;
    /// Sets the members named by the keys of the JSON object in `text`
    /// (loose conversions); fails for text that is not an object or a value
    /// that does not fit its member.
    static JsonReadResult FromJson(std::string_view text, UserGameData& out);

    std::optional<std::string> nickName;
    int level = 1;
    int uid = -1;
    bool isNew = false;
    int modelId = 0;
    std::optional<std::string> picUrl;
    std::optional<std::string> fbUrl;
    std::optional<std::string> fbNickName;
    int facebookId = 0;
    int curSceneId = 0;
    int qualityLevel = 3;
    int findLevel = 1;
    int IconFrame = 0;
    int IconFrameId = 1;
    int failTimes = 0;
    int lastStreakTimes = 0;
    int streakTimes = 0;
    int guideLevel = 0;
    int playedLevel = 0;
    int cLevel = 0;
    int curCLPlayTimes = 0;
    std::vector<int> crLevelIds;
    std::vector<int> cPickedLevelIds;
    bool rated = false;
    int nextRateTime = 0;
    std::optional<std::string> gameGuide;
    bool infiniteGuided = false;
    bool jewelryGuided = false;
    bool jewelryOpenGuided = false;
    int adProp = 0;
    bool teamUnlocked = false;
    std::vector<int> gotLimitPacks;
    bool fisrstPhoto = true;
    int curDressBg = 1;

    /// The JSON field list, in the stored order (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("nickName", r.nickName);
        v("level", r.level);
        v("uid", r.uid);
        v("isNew", r.isNew);
        v("modelId", r.modelId);
        v("picUrl", r.picUrl);
        v("fbUrl", r.fbUrl);
        v("fbNickName", r.fbNickName);
        v("facebookId", r.facebookId);
        v("curSceneId", r.curSceneId);
        v("qualityLevel", r.qualityLevel);
        v("findLevel", r.findLevel);
        v("IconFrame", r.IconFrame);
        v("IconFrameId", r.IconFrameId);
        v("failTimes", r.failTimes);
        v("lastStreakTimes", r.lastStreakTimes);
        v("streakTimes", r.streakTimes);
        v("guideLevel", r.guideLevel);
        v("playedLevel", r.playedLevel);
        v("cLevel", r.cLevel);
        v("curCLPlayTimes", r.curCLPlayTimes);
        v("crLevelIds", r.crLevelIds);
        v("cPickedLevelIds", r.cPickedLevelIds);
        v("rated", r.rated);
        v("nextRateTime", r.nextRateTime);
        v("gameGuide", r.gameGuide);
        v("infiniteGuided", r.infiniteGuided);
        v("jewelryGuided", r.jewelryGuided);
        v("jewelryOpenGuided", r.jewelryOpenGuided);
        v("adProp", r.adProp);
        v("teamUnlocked", r.teamUnlocked);
        v("gotLimitPacks", r.gotLimitPacks);
        v("fisrstPhoto", r.fisrstPhoto);
        v("curDressBg", r.curDressBg);
    }
};

}  // namespace game
