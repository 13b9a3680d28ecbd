// The start of play: the pre-level props and the streak rewards turned into
// specials on the board once it is shown, then the state that lets the player move.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/pools/PoolObjName.h"
#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/level/ElementID.h"
#include "match/pieces/FlyItemType.h"
#include "match/pieces/Item.h"
#include "match/pieces/TargetItem.h"
#include "match/play/AI.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"
#include "match/play/TargetIcons_private.h"

namespace game {

namespace {

// Equal to the id of case 7 in ChangeNormalToProp, the one that makes a FlyBomb. The comparisons
// with this constant decide the extra bomb and the fly-bomb count, so the two numbers must change
// together.
constexpr int kPropFly = 7;

// Without a manager or a user record the streak reads as 0, so callers treat a missing record like
// no streak.
int StreakTimes() {
    LocalDataManager* manager = LocalDataManager::instance();
    const GameUserInfo* user = manager ? manager->UserInfo() : nullptr;
    return user ? user->StreakTimes() : 0;
}

// Gathers the piece, then reports. The second call sends the whole gathered list and empties it,
// so pieces gathered earlier and not yet reported go out in the same report.
void CountFlyBomb(LevelManager& lm, BoardItem* piece) {
    lm.AddFlyBombNum(piece, false);
    lm.AddFlyBombNum(nullptr, true);
}

// The same gather-then-report pair; the piece is passed again as the centre, so the report starts
// from its place.
void CountClean(LevelManager& lm, BoardItem* piece) {
    lm.AddCleanNum(piece, false, nullptr);
    lm.AddCleanNum(nullptr, true, piece);
}

// Only an Item can turn. Any other kind of piece, or null, fails the cast and is left as it was.
void TurnIntoNextType(BoardItem* item, bool checkTarget) {
    if (auto* piece = dynamic_cast<Item*>(item)) piece->ChangeType(nullptr, checkTarget, false);
}

// Flies a streak-reward icon from `slot` to `piece`; false when no icon can
// fly (the reward then lands at once).
bool FlyStreakReward(LevelManager& lm, int propId, BoardItem* piece, engine::Transform* slot,
                     std::function<void()> landed) {
    // Giving up here leaves `landed` uncalled, so AddStreakRewardToBoard can land the reward
    // itself and the countdown drops once, not twice.
    TargetItem* icon = TakeTargetIcon(lm);
    if (!icon) {
        LogCtrl::LogError("LevelManager: no target icon for the streak reward");
        return false;
    }
    engine::Transform* t = icon->transform();
    if (slot) t->SetPosition(slot->position());
    t->SetLocalScale(glm::vec3(1.0f));
    icon->targetUISize = glm::vec2(109.0f, 109.0f);
    // The end point is worked out once, at launch, in the UI space the icon flies in.
    const glm::vec3 to = lm.World2MatchUIPos(piece->transform()->position());
    icon->SetObsTarget(Utils::ItemTypeToElementId(propId), to, engine::Action(std::move(landed)), FlyItemType::Streak);
    const engine::RectTransform* slotRect = slot ? engine::RectTransform::Of(slot->gameObject()) : nullptr;
    if (slotRect) {
        const float width = slotRect->rect().width;
        if (engine::Image* image = icon->imgIcon.Get()) CSExtention::AutoScale(image, width);
        if (engine::Image* image = icon->imgShader.Get()) CSExtention::AutoScale(image, width);
    }
    return true;
}

// Turns a plain piece (a random one without `selectItem`) into the special of
// a pre-level prop or streak reward; false when there is no piece to turn.
bool ChangeNormalToProp(LevelManager& lm, int id, BoardItem* selectItem, bool checkTarget) {
    AI::Ins()->ResetAIState();
    BoardItem* item = selectItem;
    // Only a piece picked at random is counted here. A streak reward brings its own piece, and
    // LandStreakReward counts that one after the turn; counting it here too would report it twice.
    if (!item) {
        item = lm.field ? lm.field->GetRandomItemForChange() : nullptr;
        if (!item) return false;
        if (id == kPropFly) CountFlyBomb(lm, item);
        // Counted before the turn, because the daily report reads elementIntId again and drops
        // pieces that are not Normal_3 at that moment.
        if (item->elementIntId == IdOf(ElementID::Normal_3)) CountClean(lm, item);
    }
    switch (id) {
        case 7:
            item->NextType = ElementID::FlyBomb;
            break;
        case 8:
            // An even draw: 0.5 and above gives the horizontal bomb, 0.49 the vertical one.
            item->NextType = LevelManager::rnd().NextDouble() >= 0.5 ? ElementID::HBomb : ElementID::VBomb;
            break;
        case 9:
            item->NextType = ElementID::RangeBomb;
            break;
        case 10:
            item->NextType = ElementID::Rainbow;
            break;
        default:
            // An id outside 7 to 10 still uses up a piece, turns it into Normal_1 and reports
            // success.
            item->NextType = ElementID::Normal_1;
            break;
    }
    LuaFramework::SoundManager::PlaySound(SoundKey::GenPreLevelProp, 1.0f);
    // Read before the turn, so the effect plays where the piece stood whatever the change does to
    // it.
    const glm::vec3 at = item->transform()->position();
    TurnIntoNextType(item, checkTarget);
    lm.PlayParticleEffect(PoolObjName::PreLevelPropEffect, at, 0.0f, nullptr);
    AI::Ins()->CheckPossibleCombines(true);
    return true;
}

}  // namespace

// A null list keeps the props of the previous call, while an empty one replaces them with none.
// Props go to IDelayPlaying, a streak without props to IShowStreakReward, and with neither the
// status moves on at once.
void LevelManager::AddPropToBoard(const std::vector<int>* curAddProps, bool isRevive) {
    if (curAddProps) {
        prevLevelProps = *curAddProps;
        hasPrevLevelProps = true;
    }
    SetGameStatus(GameState::AddPreProp);
    if (!prevLevelProps.empty()) {
        StartCoroutine(IDelayPlaying(prevLevelProps, isRevive));
        return;
    }
    const LevelType type = levelData ? levelData->levelType : LevelType::Normal;
    const bool streakLevel = type == LevelType::Normal || type == LevelType::Hard || type == LevelType::Nightmare;
    if (streakLevel && StreakTimes() >= 1 && !isRevive) {
        // The pick is only a test that some piece can turn; AddStreakRewardToBoard picks again for
        // each reward.
        if (field && field->GetRandomItemForChange()) {
            StartCoroutine(IShowStreakReward(0.1f));
            return;
        }
        // With no piece to turn, the first call sets the flag and lets play begin. A call that
        // finds the flag already set announces the reward anyway, after the longer wait.
        if (waitStepToAddProp) {
            StartCoroutine(IShowStreakReward(0.3f));
            return;
        }
        waitStepToAddProp = true;
    }
    SetGameStatus(GuideManager::Ins().IsGuiding() ? GameState::Tutorial : GameState::Playing);
}

// The list is taken by value: the coroutine runs on after AddPropToBoard returns, and a later call
// may replace prevLevelProps.
engine::Routine LevelManager::IDelayPlaying(std::vector<int> curAddProps, bool isRevive) {
    co_await engine::WaitForSeconds{0.3f};
    const auto stable = [this] { return BoardStableCheck(); };
    co_await engine::WaitUntil{stable};
    co_await engine::WaitForSeconds{0.1f};
    for (int id : curAddProps) {
        // At the start of a level prop 7 makes two fly bombs, this one and the one below: {7, 8}
        // turns three pieces. On a revive {7} turns only one.
        if (id == kPropFly && !isRevive) {
            if (!ChangeNormalToProp(*this, kPropFly, nullptr, false)) {
                // No piece is left to turn, so the remaining props are dropped from this run and
                // the flag records that something was held back.
                waitStepToAddProp = true;
                break;
            }
            co_await engine::WaitForSeconds{0.3f};
        }
        if (!ChangeNormalToProp(*this, id, nullptr, isRevive)) {
            waitStepToAddProp = true;
            break;
        }
        co_await engine::WaitForSeconds{0.3f};
    }
    // When streak rewards follow, the status is not set to Playing here; the last landing in
    // LandStreakReward does that.
    if (!isRevive && StreakTimes() >= 1 && field && field->GetRandomItemForChange())
        MessageCenter::Dispatch("ShowStreakReward");
    else
        SetGameStatus(GameState::Playing);
}

engine::Routine LevelManager::IShowStreakReward(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    const auto stable = [this] { return BoardStableCheck(); };
    co_await engine::WaitUntil{stable};
    co_await engine::WaitForSeconds{0.1f};
    MessageCenter::Dispatch("ShowStreakReward");
}

void LevelManager::AddStreakRewardToBoard(engine::Transform* rewardRoot) {
    LogCtrl::Log("AddStreakRewardToBoard");
    const int streak = StreakTimes();
    if (streak <= 0) return;
    // The list stops growing at the third win: streak 1 reads index 0, streak 2 index 1, streaks 3
    // and 7 both index 2. The return above keeps a zero streak from giving index -1.
    const std::vector<int>& rewards = streakRewardList[static_cast<std::size_t>(std::min(streak, 3) - 1)];
    // One countdown shared by all the landings. Each reward lowers it once, whether it lands or
    // finds no piece, and the one that reaches 0 starts play. It is shared because the callbacks
    // outlive this call.
    auto left = std::make_shared<int>(static_cast<int>(rewards.size()));
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const int propId = rewards[i];
        BoardItem* piece = field ? field->GetRandomItemForChange() : nullptr;
        if (!piece) {
            if (--*left == 0) SetGameStatus(GameState::Playing);
            continue;
        }
        piece->turning = true;
        // With no root, or fewer children than rewards, the slot is null and the icon is neither
        // placed nor scaled to it.
        engine::Transform* slot = rewardRoot && i < rewardRoot->Children().size() ? rewardRoot->Children()[i] : nullptr;
        // The callback holds references, not raw pointers, since the manager or the piece may be
        // gone when the icon arrives. A lost piece is passed on as null and still counts down.
        if (!FlyStreakReward(
                *this, propId, piece, slot,
                [self = engine::Ref<LevelManager>(this), propId, pieceRef = engine::Ref<BoardItem>(piece), left] {
                    if (LevelManager* lm = self.Get()) lm->LandStreakReward(propId, pieceRef.Get(), left);
                }))
            LandStreakReward(propId, piece, left);
    }
}

void LevelManager::LandStreakReward(int propId, BoardItem* piece, std::shared_ptr<int> left) {
    // The piece turns, play starts with the last one, and only then the counters see it.
    const engine::Ref<BoardItem> landed(piece);
    // A piece lost during the flight skips the turn but not the countdown, or play would never
    // start.
    if (piece) ChangeNormalToProp(*this, propId, piece, false);
    if (--*left == 0) SetGameStatus(GameState::Playing);
    // Read again through the reference, as the turn or the status change may have destroyed the
    // piece.
    piece = landed.Get();
    if (!piece) return;
    if (propId == kPropFly) CountFlyBomb(*this, piece);
    if (piece->elementIntId == IdOf(ElementID::Normal_3)) CountClean(*this, piece);
}

}  // namespace game
