// The level controller's state, delays and set-up at creation. Each other
// share of the class (input, destroy, targets, props, difficulty, the end of
// a level, registries) has a source file of its own.
#include "match/play/LevelManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/lua/LuaManager.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/record/GameUserInfo.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayerMask.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardItem.h"
#include "match/board/CameraManager.h"
#include "match/board/FieldBoard.h"
#include "match/level/GuideData.h"
#include "match/level/LoadLevelMgr.h"
#include "match/pieces/FlyItemType.h"
#include "match/pieces/Item.h"
#include "match/pieces/TargetItem.h"
#include "match/play/AI.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelReportSdk.h"
#include "match/play/TargetIcons_private.h"

namespace game {

namespace {

// By handle: a controller destroyed with its scene reads as none.
engine::Ref<LevelManager> instance;

constexpr float kFrameDelay = 0.02f;
constexpr float kPi = 3.1415927f;

constexpr int kPropFly = 7;
constexpr const char* kFieldBoardPrefab = "Modules/Match/Prefabs/FieldBoard";

int LowBits(std::int64_t ticks) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) & 0xffffffffu));
}

int ClockSeed() { return LowBits(std::chrono::system_clock::now().time_since_epoch().count()); }

// The local time in 100-ns ticks from the year 1, as the level seed of a file without one.
int ClockTicksSeed() {
    constexpr std::int64_t kEpochTicks = 621355968000000000;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    std::tm utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    const std::int64_t offset = static_cast<std::int64_t>(std::mktime(&local) - std::mktime(&utc));
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    return LowBits(kEpochTicks + since + offset * 10000000);
}

float OutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

void FadeMask(engine::SpriteRenderer* mask, float alpha) {
    if (!mask) return;
    engine::Tween::Kill(mask);
    engine::TweenDef fade;
    fade.target = mask;
    fade.duration = 0.5f;
    fade.ease = engine::Ease::Linear;
    const engine::Ref<engine::SpriteRenderer> ref(mask);
    const float from = mask->color.a;
    fade.apply = [ref, from, alpha](float t) {
        if (engine::SpriteRenderer* m = ref.Get()) m->color.a = from + (alpha - from) * t;
    };
    engine::Tween::Start(std::move(fade));
}

GameUserInfo* PlayerRecord() {
    LocalDataManager* manager = LocalDataManager::instance();
    return manager ? manager->UserInfo() : nullptr;
}

int StreakTimes() {
    const GameUserInfo* user = PlayerRecord();
    return user ? user->StreakTimes() : 0;
}

void CheckMovesLater() {
    if (AI* ai = AI::Ins()) ai->CheckPossibleCombines(true);
}

// The tutorial's current step when it belongs to the board.
const GuideData* BoardGuideStep() {
    const GuideData* step = GuideManager::Ins().GetCurGuideData();
    return step && step->scene == GuideScene::Game ? step : nullptr;
}

void CountFlyBomb(LevelManager& lm, BoardItem* piece) {
    lm.AddFlyBombNum(piece, false);
    lm.AddFlyBombNum(nullptr, true);
}

void CountClean(LevelManager& lm, BoardItem* piece) {
    lm.AddCleanNum(piece, false, nullptr);
    lm.AddCleanNum(nullptr, true, piece);
}

void TurnIntoNextType(BoardItem* item, bool checkTarget) {
    if (auto* piece = dynamic_cast<Item*>(item)) piece->ChangeType(nullptr, checkTarget, false);
}

// Flies a streak-reward icon from `slot` to `piece`; false when no icon can
// fly (the reward then lands at once).
bool FlyStreakReward(LevelManager& lm, int propId, BoardItem* piece, engine::Transform* slot,
                     std::function<void()> landed) {
    TargetItem* icon = TakeTargetIcon(lm);
    if (!icon) {
        LogCtrl::LogError("LevelManager: no target icon for the streak reward");
        return false;
    }
    engine::Transform* t = icon->transform();
    if (slot) t->SetPosition(slot->position());
    t->SetLocalScale(glm::vec3(1.0f));
    icon->targetUISize = glm::vec2(109.0f, 109.0f);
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
    if (AI* ai = AI::Ins()) ai->ResetAIState();
    BoardItem* item = selectItem;
    if (!item) {
        item = lm.field ? lm.field->GetRandomItemForChange() : nullptr;
        if (!item) return false;
        if (id == kPropFly) CountFlyBomb(lm, item);
        if (item->elementIntId == 1003) CountClean(lm, item);
    }
    switch (id) {
        case 7: item->NextType = ElementID::FlyBomb; break;
        case 8: item->NextType = LevelManager::rnd().NextDouble() >= 0.5 ? ElementID::HBomb : ElementID::VBomb; break;
        case 9: item->NextType = ElementID::RangeBomb; break;
        case 10: item->NextType = ElementID::Rainbow; break;
        default: item->NextType = ElementID::Normal_1; break;
    }
    LuaFramework::SoundManager::PlaySound(SoundKey::GenPreLevelProp, 1.0f);
    const glm::vec3 at = item->transform()->position();
    TurnIntoNextType(item, checkTarget);
    lm.PlayParticleEffect(PoolObjName::PreLevelPropEffect, at, 0.0f, nullptr);
    CheckMovesLater();
    return true;
}

SeededRandom& LevelRandomSlot() {
    static SeededRandom random(ClockSeed());
    return random;
}

}  // namespace

std::shared_ptr<BoardHost> MakeBoardLink(LevelManager& owner);

LevelManager::LevelManager() : particleRandom(ClockSeed()) {}

LevelManager* LevelManager::Ins() { return instance.Get(); }

SeededRandom& LevelManager::rnd() { return LevelRandomSlot(); }

void LevelManager::SetRnd(int seed) { LevelRandomSlot() = SeededRandom(seed); }

const std::vector<std::string>& LevelManager::ScriptingApi() {
    static const std::vector<std::string> names{
        // methods
        "GetElemCount", "CheckElemCondition", "GetSquare", "IsSquareEnable", "IsSquareMoveable", "ResetGameData",
        "LoadLevel", "ClearField", "ShowGameBoard", "AddPropToBoard", "AddStreakRewardToBoard",
        "SetBoardHighlight", "PlayParticleEffect", "IsGameOver", "SetWorldTransToMatch", "World2MatchUIPos",
        "SetFlyItemRootSibling", "IsBoardStable", "SkipBoonusTime", "AddHourEnergy", "DoubleColorHour",
        // members
        "squareWidth", "cellWidth", "boardMoveTime", "levelData", "limitStep", "levelTargets", "curUseSteps",
        "curFailTimes", "stepTrans", "targetCells", "targetAnims", "levelCoinNum", "levelDiamondNum",
        "curLevelLeftStep", "selectPropId", "isBoardReady", "Ins", "field", "mousePos", "uiCanvas", "flyItemRoot",
        "uiCamera", "gameCamera", "fishRnd", "GameStatus", "BlockTouch", "DropMatchTimes"};
    return names;
}

void LevelManager::Awake() {
    instance = this;
    boardLink_ = MakeBoardLink(*this);
    BoardHost::SetCurrent(boardLink_);

    if (engine::GameObject* uiRoot = engine::GameObject::FindWithTag("UIRoot")) {
        uiCanvas = engine::RectTransform::Of(uiRoot);
        uiCamera = uiRoot->GetComponentInChildren<engine::Camera>(true);
        engine::Transform* fly = nullptr;
        for (engine::Transform* child : uiRoot->transform()->Children())
            if (child->gameObject()->name == "flyItemRoot") {
                fly = child;
                break;
            }
        if (!fly) {
            engine::GameObject* go = engine::GameObject::Create("flyItemRoot");
            go->AddComponent<engine::RectTransform>();
            go->transform()->SetParent(uiRoot->transform(), false);
            CSExtention::Normalize(go->transform());
            go->layer = engine::LayerMask::NameToLayer("UI");
            fly = go->transform();
        }
        flyItemRoot = engine::RectTransform::Of(fly->gameObject());
    }
    minInvalidValue = std::cos((invalidAngle + 45.0f) * kPi / 180.0f);
    maxInvalidValue = std::cos((45.0f - invalidAngle) * kPi / 180.0f);
}

void LevelManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
    boardLink_.reset();
}

// ---- state -----------------------------------------------------------------

void LevelManager::SetGameStatus(GameState value) {
    gameStatus = value;
    pendingStates_.push_back(value);
    ++statusDepth_;
    switch (value) {
        case GameState::Tutorial:
            CheckMovesLater();
            break;
        case GameState::Playing:
            CheckMovesLater();
            CheckWinLose("state");
            break;
        case GameState::UseGameProp:
            SetBoardHighlight(true);
            break;
        case GameState::GameOver:
            isBoardReady = false;
            break;
        default:
            break;
    }
    --statusDepth_;
    // States set by the side effects above or by listeners are queued behind
    // the one being announced.
    if (statusDepth_ > 0 || announcingStates_) return;
    announcingStates_ = true;
    for (std::size_t i = 0; i < pendingStates_.size(); ++i)
        MessageCenter::Dispatch("ChangeGameStatus", static_cast<int>(pendingStates_[i]));
    pendingStates_.clear();
    announcingStates_ = false;
}

void LevelManager::SetBlockTouch(bool value) {
    blockTouch = value;
    LogCtrl::Log(std::string("set blocktouch value = ") + (value ? "True" : "False"));
}

// ---- loading and the board -------------------------------------------------

void LevelManager::LoadLevel(int level, Callback callback) {
    ClearField(true);
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->RemoveOverloadItems();
    ResetGameData();
    if (AI* ai = AI::Ins()) ai->ResetAIState();
    if (CameraManager* camera = CameraManager::Ins()) camera->ResetCamera();
    LuaFramework::SoundManager::ClearAllSound(true);
    LoadLevelMgr* loader = LoadLevelMgr::Ins();
    if (!loader) return;
    const engine::Ref<LevelManager> self(this);
    loader->LoadLevelData(
        level,
        LoadLevelMgr::LevelCallback([self, level, callback](std::shared_ptr<LevelData> data) {
            // A load answered after the scene went has no one to build for.
            if (LevelManager* lm = self.Get()) lm->OnLevelLoaded(level, std::move(data), callback);
        }),
        true);
}

void LevelManager::OnLevelLoaded(int level, std::shared_ptr<LevelData> data, const Callback& callback) {
    if (!data) {
        LogCtrl::LogError("LevelManager: level " + std::to_string(level) + " could not be loaded");
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("ShowMessageTip", 6);
        return;
    }
    levelData = std::move(data);
    levelData->PretreatData();
    RegisterDynamicRules();
    limitStep = levelData->limitStep;
    levelTargets = &levelData->target;
    // The level before, as a wide sum: a file's id may be the smallest int.
    const long long previous = static_cast<long long>(level) - 1;
    if (LoadLevelMgr* loader = LoadLevelMgr::Ins(); loader && previous >= std::numeric_limits<int>::min())
        loader->ClearLevelData(static_cast<int>(previous));
    LevelReportSdk::Current().AddPlayGameTimes();

    const int seed = levelData->randomSeed == -1 ? ClockTicksSeed() : levelData->randomSeed;
    SetRnd(seed);
    LogCtrl::Log("当前关卡随机种子为:" + std::to_string(seed));

    GenerateLevel();
    if (!field || !field->initComplete) {
        // A board that cannot be built leaves nothing to play.
        LogCtrl::LogError("LevelManager: the board of level " + std::to_string(level) + " could not be built");
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("ShowMessageTip", 6);
        return;
    }
    CheckAllCondition();
    const int* coins = levelData->rewards.Find(3);
    levelCoinNum = coins ? *coins : 0;
    if (targetCells.empty()) MessageCenter::Dispatch("MatchGameStart");
    if (callback) callback();
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->ClearUselessPool();
    InitDynamicData();

    const GameUserInfo* user = PlayerRecord();
    const int curLevel = user ? user->Level() : level;
    const bool isFirst = user && user->PlayedLevel() < curLevel;
    LevelReportSdk::Current().SendLevelEvent(curLevel, 1, static_cast<int>(levelData->levelType), -1, -1, isFirst);
    CheckCurtainLevel();
}

void LevelManager::ResetGameData() {
    curUseSteps = 0;
    levelCoinNum = 0;
    levelDiamondNum = 0;
    curLevelLeftStep = 0;
    curCurtainIndex = 0;
    SetBlockTouch(false);
    gameComplete = false;
    SetGameStatus(GameState::PrepareGame);
    multiChoosedColor.clear();
    targetCells.clear();
    targetAnims.clear();
    curFailTimes = 0;
    ruleDataDic.clear();
    elemCondDic.clear();
    obsCurtains.clear();
    multiGridObs.clear();
    cupHolders.clear();
    obsNails.clear();
    flyingItems.clear();
    if (engine::Camera* camera = gameCamera.Get()) camera->SetEnabled(false);
    isBoardReady = false;
    collectingItemCount = 0;
    incubateLeftCount = 0;
    prevLevelProps.clear();
    hasPrevLevelProps = false;
    waitStepToAddProp = false;
}

void LevelManager::ClearField(bool clear) {
    FadeMask(srMask.Get(), 0.01f);
    if (!field || field->squaresArray.empty()) return;
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBackAllObjects();
    if (AI* ai = AI::Ins()) ai->ResetAIState();
    if (clear) {
        levelData.reset();
        levelTargets = nullptr;
        vp_Timer::CancelAll();
        // Explosions and waits of the old level hold its cells.
        StopAllCoroutines();
        comboStop_ = {};
    }
}

void LevelManager::GenerateLevel() {
    if (!field) {
        engine::GameObject* go = LuaFramework::ResManager::SpawnPrefabAlone(kFieldBoardPrefab, fieldRoot.Get());
        field = go ? go->GetComponent<FieldBoard>() : nullptr;
        if (!field) {
            LogCtrl::LogError(std::string("LevelManager: the template ") + kFieldBoardPrefab + " has no FieldBoard");
            return;
        }
    }
    field->CreateField();
}

void LevelManager::ShowGameBoard(const std::vector<int>* curAddProps) {
    hasPrevLevelProps = curAddProps != nullptr;
    prevLevelProps = curAddProps ? *curAddProps : std::vector<int>{};
    DelayCall(boardMoveWaitTime, [self = engine::Ref<LevelManager>(this)] {
        if (LevelManager* lm = self.Get()) lm->SlideBoardIn();
    });
}

void LevelManager::SlideBoardIn() {
    engine::Camera* camera = gameCamera.Get();
    engine::Transform* rig = camera ? camera->transform()->parent() : nullptr;
    if (!rig) {
        // Without a board rig there is nothing to slide: the board is shown as it is.
        if (camera) camera->SetEnabled(true);
        OnBoardShown();
        return;
    }
    const glm::vec3 home = rig->position();
    rig->SetPosition(home - glm::vec3(0.0f, 10.0f, 0.0f));
    camera->SetEnabled(true);
    engine::TweenDef slide;
    slide.target = rig;
    slide.duration = boardMoveTime;
    slide.ease = engine::Ease::Linear;
    const engine::Ref<engine::Transform> rigRef(rig);
    const float startY = home.y - 10.0f;
    slide.apply = [rigRef, home, startY](float t) {
        if (engine::Transform* r = rigRef.Get()) {
            glm::vec3 p = r->position();
            p.y = startY + (home.y - startY) * OutBack(t);
            r->SetPosition(p);
        }
    };
    slide.onComplete = engine::Action([self = engine::Ref<LevelManager>(this)] {
        if (LevelManager* lm = self.Get()) lm->OnBoardShown();
    });
    engine::Tween::Start(std::move(slide));
}

void LevelManager::OnBoardShown() {
    isBoardReady = true;
    const GuideData* step = BoardGuideStep();
    if (step) {
        SetGameStatus(GameState::Tutorial);
        if (step->highlightType == HighlightType::Board || step->highlightType == HighlightType::Element)
            GuideManager::Ins().StartGuide();
        else
            MessageCenter::Dispatch("CheckGuideData");
    } else {
        AddPropToBoard(nullptr, false);
    }
    MessageCenter::Dispatch("GameBoardShowed");
}

void LevelManager::ShowMask(const std::string& layerName) {
    engine::SpriteRenderer* mask = srMask.Get();
    if (!mask) return;
    mask->sortingLayerName = layerName;
    mask->gameObject()->SetActive(true);
    mask->color.a = 0.0f;
    FadeMask(mask, 0.8f);
}

void LevelManager::HideMask() { FadeMask(srMask.Get(), 0.01f); }

// ---- beginning of play -----------------------------------------------------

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
        if (field && field->GetRandomItemForChange()) {
            StartCoroutine(IShowStreakReward(0.1f));
            return;
        }
        if (waitStepToAddProp) {
            StartCoroutine(IShowStreakReward(0.3f));
            return;
        }
        waitStepToAddProp = true;
    }
    SetGameStatus(GuideManager::Ins().IsGuiding() ? GameState::Tutorial : GameState::Playing);
}

engine::Routine LevelManager::IDelayPlaying(std::vector<int> curAddProps, bool isRevive) {
    co_await engine::WaitForSeconds{0.3f};
    const auto stable = [this] { return BoardStableCheck(); };
    co_await engine::WaitUntil{stable};
    co_await engine::WaitForSeconds{0.1f};
    for (int id : curAddProps) {
        if (id == kPropFly && !isRevive) {
            if (!ChangeNormalToProp(*this, kPropFly, nullptr, false)) {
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
    const std::vector<int>& rewards = streakRewardList[static_cast<std::size_t>(std::min(streak, 3) - 1)];
    auto left = std::make_shared<int>(static_cast<int>(rewards.size()));
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const int propId = rewards[i];
        BoardItem* piece = field ? field->GetRandomItemForChange() : nullptr;
        if (!piece) {
            if (--*left == 0) SetGameStatus(GameState::Playing);
            continue;
        }
        piece->turning = true;
        engine::Transform* slot = rewardRoot && i < rewardRoot->Children().size() ? rewardRoot->Children()[i] : nullptr;
        if (!FlyStreakReward(*this, propId, piece, slot, [self = engine::Ref<LevelManager>(this), propId,
                                                         pieceRef = engine::Ref<BoardItem>(piece), left] {
                if (LevelManager* lm = self.Get()) lm->LandStreakReward(propId, pieceRef.Get(), left);
            }))
            LandStreakReward(propId, piece, left);
    }
}

void LevelManager::LandStreakReward(int propId, BoardItem* piece, std::shared_ptr<int> left) {
    if (piece) {
        ChangeNormalToProp(*this, propId, piece, false);
        if (propId == kPropFly) CountFlyBomb(*this, piece);
        if (piece->elementIntId == 1003) CountClean(*this, piece);
    }
    if (--*left == 0) SetGameStatus(GameState::Playing);
}

// ---- delays ----------------------------------------------------------------

void LevelManager::DelayCall(float delay, Callback callback) {
    vp_Timer::In(delay, vp_Timer::Callback(std::move(callback), "DelayCall"), nullptr, true);
}

void LevelManager::DelayCall(float delay, Callback callback, vp_Timer::Handle& handle) {
    vp_Timer::In(delay, vp_Timer::Callback(std::move(callback), "DelayCall"), &handle, true);
}

void LevelManager::DelayFrameCall(Callback callback) { DelayCall(kFrameDelay, std::move(callback)); }

void LevelManager::DelayFrameCall(Callback callback, vp_Timer::Handle& handle) {
    DelayCall(kFrameDelay, std::move(callback), handle);
}

engine::Routine LevelManager::IDelayCall(float delay, Callback action) {
    co_await engine::WaitForSeconds{delay};
    if (action) action();
}

engine::Routine LevelManager::IDelayFrameCall(Callback action) {
    co_await engine::NextFrame{};
    if (action) action();
}

engine::Routine LevelManager::IDelayCheckTargetCondition() {
    if (isCheckingCondition) co_return;
    isCheckingCondition = true;
    co_await engine::WaitForSeconds{0.1f};
    CheckCondition(ConditionType::Target);
    CheckCondition2(ConditionType::Target);
    isCheckingCondition = false;
}

// ---- what the board asks ---------------------------------------------------

bool LevelManager::TryGetTarget(int elemId, int& left) const {
    if (!levelTargets) return false;
    const int* value = levelTargets->Find(elemId);
    if (!value) return false;
    left = *value;
    return true;
}

bool LevelManager::IsDropLimited(int elemId) const {
    if (!levelData) return false;
    const auto& limited = levelData->dropLimitElems;
    return std::find(limited.begin(), limited.end(), elemId) != limited.end();
}

// ---- tuning from the scene -------------------------------------------------

void LevelManager::Deserialize(const engine::SerializedObject& fields) {
    const std::pair<const char*, float LevelManager::*> tuning[] = {
        {"boardMoveTime", &LevelManager::boardMoveTime},
        {"boardMoveWaitTime", &LevelManager::boardMoveWaitTime},
        {"cellWidth", &LevelManager::cellWidth},
        {"squareWidth", &LevelManager::squareWidth},
        {"obsDestroyDelay", &LevelManager::obsDestroyDelay},
        {"BoonusTimeTrailTime", &LevelManager::BoonusTimeTrailTime},
        {"BoonusTimeInterval", &LevelManager::BoonusTimeInterval},
        {"BoonusTimeCtrlHeight", &LevelManager::BoonusTimeCtrlHeight},
        {"BoonusTimeTriggerDelay", &LevelManager::BoonusTimeTriggerDelay},
        {"BoonusTimeTriggerInterval", &LevelManager::BoonusTimeTriggerInterval},
        {"rotateCoinDelayTime", &LevelManager::rotateCoinDelayTime},
        {"rotateCoinCtrlPosY", &LevelManager::rotateCoinCtrlPosY},
        {"rotateCoinFlySpeed", &LevelManager::rotateCoinFlySpeed},
        {"maxSpeed", &LevelManager::maxSpeed},
        {"minSpeed", &LevelManager::minSpeed},
        {"addSpeed", &LevelManager::addSpeed},
        {"fallDelay", &LevelManager::fallDelay},
        {"waitAfterFall", &LevelManager::waitAfterFall},
        {"minMoveDistance", &LevelManager::minMoveDistance},
        {"invalidAngle", &LevelManager::invalidAngle},
        {"switchTime", &LevelManager::switchTime},
        {"eliminateTime", &LevelManager::eliminateTime},
        {"combineTime", &LevelManager::combineTime},
        {"rainbowEffectDelayTime", &LevelManager::rainbowEffectDelayTime},
        {"rainbowEffectFlyTime", &LevelManager::rainbowEffectFlyTime},
        {"rangeEffectDelayTime", &LevelManager::rangeEffectDelayTime},
        {"rangeEffectFlyTime", &LevelManager::rangeEffectFlyTime},
        {"rangeEffectFallDelayTime", &LevelManager::rangeEffectFallDelayTime},
        {"stripedEffectFlyTime", &LevelManager::stripedEffectFlyTime},
        {"stripedEffectFallDelayTime", &LevelManager::stripedEffectFallDelayTime},
        {"lineEmitSpeed", &LevelManager::lineEmitSpeed},
        {"lineFadeOutTime", &LevelManager::lineFadeOutTime},
        {"lineBackDelay", &LevelManager::lineBackDelay},
        {"startFlyTime", &LevelManager::startFlyTime},
        {"flyBombAttactDelay", &LevelManager::flyBombAttactDelay},
        {"flyToTargetSpeed", &LevelManager::flyToTargetSpeed},
        {"refindFlySpeed", &LevelManager::refindFlySpeed},
        {"flyBombAddSpeed", &LevelManager::flyBombAddSpeed},
        {"flyToObsSpeed", &LevelManager::flyToObsSpeed},
        {"flyToLevelTargetSpeed", &LevelManager::flyToLevelTargetSpeed},
        {"firstWayOffset", &LevelManager::firstWayOffset},
        {"firstWayDuration", &LevelManager::firstWayDuration},
        {"pathOffsetV", &LevelManager::pathOffsetV},
        {"pathMinOffsetV", &LevelManager::pathMinOffsetV},
        {"pathOffsetHValue", &LevelManager::pathOffsetHValue},
        {"targetRotateAngle", &LevelManager::targetRotateAngle},
        {"ctrlVPer", &LevelManager::ctrlVPer},
        {"speedReduceH", &LevelManager::speedReduceH},
        {"speedReduceV", &LevelManager::speedReduceV},
        {"particleShadowOffset", &LevelManager::particleShadowOffset},
        {"particleShadowTime", &LevelManager::particleShadowTime},
        {"paperMoveTime", &LevelManager::paperMoveTime},
        {"paperMoveFallDelayTime", &LevelManager::paperMoveFallDelayTime},
        {"nailAppearDelayTime", &LevelManager::nailAppearDelayTime},
        {"nailFadeInTime", &LevelManager::nailFadeInTime},
        {"coconutFlySpeed", &LevelManager::coconutFlySpeed},
        {"bagItemFlySpeed", &LevelManager::bagItemFlySpeed},
        {"bagItemIntervalTime", &LevelManager::bagItemIntervalTime},
        {"toyCarMoveSpeed", &LevelManager::toyCarMoveSpeed},
        {"toyCarAddSpeed", &LevelManager::toyCarAddSpeed},
        {"sameSoundInterval", &LevelManager::sameSoundInterval},
        {"hairdryerAttackDelay", &LevelManager::hairdryerAttackDelay},
        {"hairdryerAttackIntervel", &LevelManager::hairdryerAttackIntervel},
        {"hairdryerHideTime", &LevelManager::hairdryerHideTime},
        {"shaverMoveSpeed", &LevelManager::shaverMoveSpeed},
        {"startValue", &LevelManager::startValue},
    };
    for (const auto& [key, member] : tuning) fields.Read(key, this->*member);
    fields.Read("carpetBasePartIds", carpetBasePartIds);
    fields.Read("carpetExtraPartIds", carpetExtraPartIds);
    fields.Read("selectPropId", selectPropId);
    fields.Read("Energypos", Energypos);
    fields.Read("ChooseId", ChooseId);
}

}  // namespace game
