#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>

#include "core/util/Singleton.h"
#include "sdk/GFW_Report.h"

namespace game {

/// Status of a level event.
enum class RepLevelStatus { START = 1, WIN = 2, FAIL = 3, PAUSE = 4, PURE_WIN = 5 };

/// The game's own analytics vocabulary: the level event and the custom
/// events, each stamped with the common context, gated on a logged-in user
/// and queued while the device is offline. Main thread only.
class ReportMgr : public Singleton<ReportMgr> {
public:
    /// Bag item ids whose counts the left-items event carries.
    static constexpr std::array<int, 10> counterItemIds{1, 2, 3, 7, 8, 9, 10, 11, 12, 13};
    /// Events kept while offline; beyond it the oldest is dropped.
    static constexpr std::size_t kMaxQueued = 200;

    void UnlockLevel(int level, int score);
    void StartGame();
    void EndGame();

    /// Short form: the target counts are the running level's remaining ones on FAIL, else 0.
    void SendLevelEvent(int level, int repLevelStatus, int levelType, int leftStep, int reviveTimes, bool isFirst);
    void SendLevelEvent(int level, int repLevelStatus, int levelType, int leftStep, int reviveTimes, bool isFirst,
                        int leftT1, int leftT2, int leftT3, int leftT4, int existAd, int watchAd);
    void SendReviveEvent(int level, int levelType, int reviveTimes, int existAd, int watched);
    void SendUsePropEvent(int propType, int level);
    void SendBoonusCoinEvent(int level, int count);
    void SendLoginEvent(int mapId, bool fbBinded, bool existFriends, int level);
    void SendGuideStepEvent(int step);
    void SendMoreGuideStepEvent(int step);
    void SendLifeEvent(int eventType);
    void SendDressSceneChangeEvent(int mapId, int level);
    void SendPaayEvent(int mapId, int level, int packId, float price, int sceneId);
    void SendChallengeOpenEvent(bool isLobby, int newLevelId);
    void SendChallengeLevelEvent(int levelId, int levelEvent, bool isFirst);
    void SendRateEvent(bool isSetting, int score);
    void SendShoppingActivityEvent(bool isOpPanel, int packId);
    void SendFindDifferentEvent(int level, int EventType);
    void SendSpoofEvent();
    void SendLeftItemsEvent(int sceneId);
    void SendStashEvent(int state, int stashId);
    void SendLifeStateEvent(int level, int state);
    void SendFeedbackMsg(int type, const std::string& msg, int level);
    void SendTeamTaskEvent(int teamId, bool isUnlock, int taskType, int step);
    void SendInviteFriend(int type);

    /// The gate: no user drops it, offline queues it, else bill 1017 and
    /// (unless `single`) the queue drained newest first.
    void SendCustomEvent(const ReportValues& list, bool single);
    /// The text form: bill 1017 with the text as its one value, ungated.
    void SendCustomEvent(const std::string& text);

    /// The offline queue, in arrival order.
    const std::deque<ReportValues>& sendFailMsg() const { return sendFailMsg_; }

private:
    std::deque<ReportValues> sendFailMsg_;
};

}  // namespace game
