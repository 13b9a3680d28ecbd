/*
 * Builds analytics rows and hands them to the GFW_Report module. A row is a list of values without
 * names, led by its event number as text, so the position of each value is its meaning and must
 * not shift. Rows pass through SendCustomEvent, which drops them without a valid user id, queues
 * them in sendFailMsg_ while offline, and otherwise sends them and then empties the queue.
 * UnlockLevel, StartGame, EndGame and the text overload go straight to the module, past those
 * checks.
 */
#include "sdk/ReportMgr.h"

#include "core/config/GameConfig.h"
#include "core/log/LogCtrl.h"
#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "engine/Log.h"
#include "match/level/LevelType.h"
#include "match/play/LevelManager.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HttpProxy.h"
#include "sdk/ModuleManager.h"
#include "sdk/SDKMgr.h"
#include "sdk/SwMgr.h"

namespace game {
namespace {

ReportValue I(long long v) {
    return v;
}
ReportValue F(bool v) {
    // Flags travel as the integers 1 and 0.
    return v ? 1LL : 0LL;
}
ReportValue T(std::string v) {
    return v;
}

GFW_Report* Reporter() {
    // Looked up afresh on each call; the callers test for null and then send nothing.
    return GameSDK::ModuleMgr().Module<GFW_Report>();
}

ReportValue AbGroup() {
    return I(SDKMgr::Ins().AbTag());
}
ReportValue LevelVersion() {
    return I(SwMgr::Ins().LevelVersion);
}
ReportValue FindLevelVersion() {
    return I(SwMgr::Ins().FindLevelVersion);
}
ReportValue NewUser() {
    return I(SDKMgr::IsNewUser);
}
ReportValue GameVersion() {
    const GameConfig* config = GameConfig::Instance();
    // Without a configuration the version is an empty text, which still fills its column.
    return T(config ? config->projectVersion : std::string());
}

GameUserInfo* Player() {
    LocalDataManager* manager = LocalDataManager::instance();
    // Null when there is no local data manager; the rows that use the player then carry 0.
    return manager ? manager->UserInfo() : nullptr;
}

}  // namespace

void ReportMgr::UnlockLevel(int level, int score) {
    // Sent under its own event number, 1023, with no user check and no offline queue.
    if (GFW_Report* report = Reporter()) report->SendEvent(1023, ReportValues{I(level), I(score)});
}

void ReportMgr::StartGame() {
    if (GFW_Report* report = Reporter()) report->StartGame();
}

void ReportMgr::EndGame() {
    if (GFW_Report* report = Reporter()) report->EndGame();
}

void ReportMgr::SendLevelEvent(int level, int repLevelStatus, int levelType, int leftStep, int reviveTimes,
                               bool isFirst) {
    // Remaining targets are gathered for a failed level only; other statuses report four zeros.
    // Counts are taken in the container's order: three targets with 5, 2 and 1 left give 5, 2, 1,
    // 0, and a fifth target is ignored.
    std::array<int, 4> left{};
    if (repLevelStatus == static_cast<int>(RepLevelStatus::FAIL)) {
        const LevelManager* manager = LevelManager::Ins();
        if (manager && manager->levelTargets) {
            std::size_t i = 0;
            for (const auto& [id, count] : *manager->levelTargets) {
                if (i == left.size()) break;
                left[i++] = count;
            }
        }
    }
    SendLevelEvent(level, repLevelStatus, levelType, leftStep, reviveTimes, isFirst, left[0], left[1], left[2], left[3],
                   0, 0);
}

void ReportMgr::SendLevelEvent(int level, int repLevelStatus, int levelType, int leftStep, int reviveTimes,
                               bool isFirst, int leftT1, int leftT2, int leftT3, int leftT4, int existAd, int watchAd) {
    int dynamicLevel = 0;
    if (const LevelManager* manager = LevelManager::Ins(); manager && manager->levelData) {
        // Puzzle levels send no level event at all. As SendReviveEvent also comes through here,
        // their revives are not reported either.
        if (manager->levelData->levelType == LevelType::Puzzle) return;
        // Stays 0 when no dynamic controller is set.
        if (manager->curDynamicCtrl) dynamicLevel = manager->curDynamicCtrl->failTimes;
    }
    engine::Debug::Log("vesk send level " + std::to_string(repLevelStatus));
    // The row has 31 values. The constants hold their columns open, so that levelType stays
    // twelfth and leftStep twenty-second; removing one would shift all that follow.
    SendCustomEvent(ReportValues{T("300"),
                                 AbGroup(),
                                 LevelVersion(),
                                 I(level),
                                 I(repLevelStatus),
                                 I(0),
                                 I(SDKMgr::Ins().PlayGameTimes()),
                                 I(0),
                                 T("null"),
                                 T("null"),
                                 I(-1),
                                 I(levelType),
                                 I(-1),
                                 I(-1),
                                 I(-1),
                                 I(0),
                                 I(0),
                                 I(0),
                                 I(0),
                                 GameVersion(),
                                 NewUser(),
                                 I(leftStep),
                                 I(reviveTimes),
                                 I(dynamicLevel),
                                 F(isFirst),
                                 I(leftT1),
                                 I(leftT2),
                                 I(leftT3),
                                 I(leftT4),
                                 I(existAd),
                                 I(watchAd)},
                    false);
}

void ReportMgr::SendReviveEvent(int level, int levelType, int reviveTimes, int existAd, int watched) {
    // A revive is a level event with status 6. It calls the longer overload directly, with -1 for
    // the steps left, isFirst set to true and zeros for the targets.
    SendLevelEvent(level, 6, levelType, -1, reviveTimes, true, 0, 0, 0, 0, existAd, watched);
}

void ReportMgr::SendUsePropEvent(int propType, int level) {
    engine::Debug::Log("vesk send use prop");
    // Column order differs between events: here the new-user value comes last, while event 10003
    // has it second.
    SendCustomEvent(
        ReportValues{T("10001"), GameVersion(), LevelVersion(), I(level), I(propType), AbGroup(), NewUser()}, false);
}

void ReportMgr::SendBoonusCoinEvent(int level, int count) {
    engine::Debug::Log("vesk send Boonus level");
    SendCustomEvent(ReportValues{T("10002"), GameVersion(), LevelVersion(), I(level), I(count), NewUser()}, false);
}

void ReportMgr::SendLoginEvent(int mapId, bool fbBinded, bool existFriends, int level) {
    engine::Debug::Log("vesk send login");
    SendCustomEvent(ReportValues{T("10003"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(mapId), F(fbBinded),
                                 F(existFriends), I(level)},
                    false);
}

void ReportMgr::SendGuideStepEvent(int step) {
    // Any user's step is reported as 10031, and a new user's also as 10004 with the same columns.
    // Offline, a new user's step therefore takes two places in the queue.
    SendMoreGuideStepEvent(step);
    if (SDKMgr::IsNewUser != 0) SendCustomEvent(ReportValues{T("10004"), GameVersion(), AbGroup(), I(step)}, false);
}

void ReportMgr::SendMoreGuideStepEvent(int step) {
    SendCustomEvent(ReportValues{T("10031"), GameVersion(), AbGroup(), I(step)}, false);
}

void ReportMgr::SendLifeEvent(int eventType) {
    SendCustomEvent(ReportValues{T("10007"), NewUser(), GameVersion(), AbGroup(), I(eventType)}, false);
}

void ReportMgr::SendDressSceneChangeEvent(int mapId, int level) {
    SendCustomEvent(ReportValues{T("10008"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(mapId), I(level)},
                    false);
}

void ReportMgr::SendPaayEvent(int mapId, int level, int packId, float price, int sceneId) {
    const GameUserInfo* user = Player();
    // Starts with the same number and the same seven columns as SendDressSceneChangeEvent, then
    // goes on with a constant 1 in the eighth. The pack id is sent as text and the price as a
    // floating-point value.
    SendCustomEvent(
        ReportValues{T("10008"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(mapId), I(level), I(1),
                     T(std::to_string(packId)), ReportValue(price), I(sceneId), I(user ? user->FindLevel() : 0)},
        false);
}

void ReportMgr::SendChallengeOpenEvent(bool isLobby, int newLevelId) {
    SendCustomEvent(ReportValues{T("10009"), GameVersion(), LevelVersion(), F(isLobby), I(newLevelId)}, false);
}

void ReportMgr::SendChallengeLevelEvent(int levelId, int levelEvent, bool isFirst) {
    SendCustomEvent(ReportValues{T("10010"), GameVersion(), LevelVersion(), I(levelId), I(levelEvent), F(isFirst)},
                    false);
}

void ReportMgr::SendRateEvent(bool isSetting, int score) {
    // The source is coded 1 for the settings and 2 otherwise, unlike the 1 and 0 of F.
    SendCustomEvent(ReportValues{T("10011"), NewUser(), GameVersion(), I(isSetting ? 1 : 2), I(score)}, false);
}

void ReportMgr::SendShoppingActivityEvent(bool isOpPanel, int packId) {
    SendCustomEvent(
        ReportValues{T("10012"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), F(isOpPanel), I(packId)}, false);
}

void ReportMgr::SendFindDifferentEvent(int level, int EventType) {
    // FindLevelVersion stands where other rows carry LevelVersion.
    SendCustomEvent(
        ReportValues{T("10013"), NewUser(), GameVersion(), FindLevelVersion(), AbGroup(), I(level), I(EventType)},
        false);
}

void ReportMgr::SendSpoofEvent() {
    SendCustomEvent(ReportValues{T("10017"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(1)}, false);
}

void ReportMgr::SendLeftItemsEvent(int sceneId) {
    const GameUserInfo* user = Player();
    ReportValues list{T("10023"), GameVersion(), LevelVersion(), I(sceneId), I(user ? user->Level() : 0)};
    // Adds one count per entry of counterItemIds, in that order, after five fixed columns. Without
    // a player the counts are 0, so the row keeps its length; changing the list moves the columns.
    for (int id : counterItemIds) list.push_back(I(user ? user->GetItemCount(id) : 0));
    SendCustomEvent(list, false);
}

void ReportMgr::SendStashEvent(int state, int stashId) {
    SendCustomEvent(ReportValues{T("10025"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(state), I(stashId)},
                    false);
}

void ReportMgr::SendLifeStateEvent(int level, int state) {
    SendCustomEvent(ReportValues{T("10027"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(level), I(state)},
                    false);
}

void ReportMgr::SendFeedbackMsg(int type, const std::string& msg, int level) {
    // Every text field is cleaned of "|" where the line is built.
    SendCustomEvent(ReportValues{T("10032"), NewUser(), GameVersion(), LevelVersion(), I(type), I(level), T(msg)},
                    false);
}

void ReportMgr::SendTeamTaskEvent(int teamId, bool isUnlock, int taskType, int step) {
    // The team id goes out as text, and the row has neither the new-user value nor the test group.
    SendCustomEvent(
        ReportValues{T("10036"), GameVersion(), T(std::to_string(teamId)), F(isUnlock), I(taskType), I(step)}, false);
}

void ReportMgr::SendInviteFriend(int type) {
    SendCustomEvent(ReportValues{T("10038"), NewUser(), GameVersion(), LevelVersion(), AbGroup(), I(type)}, false);
}

void ReportMgr::SendCustomEvent(const ReportValues& list, bool single) {
    // Comes before the network test, so an event without a valid user id is dropped rather than
    // queued. A queued row is tested again when it is resent.
    if (GameSDK::GamePlat().UserID() < 1) return;
    if (!HttpProxy::Instance().IsHasNet()) {
        // Making room before the append keeps the queue at no more than kMaxQueued rows.
        if (sendFailMsg_.size() >= kMaxQueued) {
            sendFailMsg_.pop_front();
            LogCtrl::LogWarning("ReportMgr offline queue full; the oldest event was dropped");
        }
        sendFailMsg_.push_back(list);
        return;
    }
    // If the module is absent the row is lost, as only a missing network leads to the queue.
    if (GFW_Report* report = Reporter()) report->SendEvent(1017, list);
    // A resend passes true and stops here; otherwise each queued row would start another pass over
    // the same queue.
    if (single) return;
    // Newest first; an element that meets a lost network goes back to the end and waits.
    for (std::size_t i = sendFailMsg_.size(); i > 0 && i <= sendFailMsg_.size(); --i) {
        // Moved out and erased before the send, because the nested call may append to this queue.
        // With A, B, C waiting, C goes first, then B, then A. If the network is lost at once, each
        // is tried once and the queue ends as C, B, A.
        ReportValues next = std::move(sendFailMsg_[i - 1]);
        sendFailMsg_.erase(sendFailMsg_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        SendCustomEvent(next, true);
    }
}

void ReportMgr::SendCustomEvent(const std::string& text) {
    // Empty text is ignored. Other text is logged and sent under the same number, 1017, but is not
    // kept for later when offline.
    if (text.empty()) return;
    LogCtrl::Log("SendCustomEvent " + text);
    if (GFW_Report* report = Reporter()) report->SendEvent(1017, text);
}

}  // namespace game
