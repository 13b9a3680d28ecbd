// The level controller's state, loading, delays and set-up at creation. Each
// other share of the class (the start of play, input, destroy, targets,
// props, difficulty, the end of a level, registries, the hosts' links) has a
// source file of its own.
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
#include "engine/EventSystem.h"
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
#include "match/play/HostLinks_private.h"
#include "match/play/LevelReportSdk.h"
#include "match/play/TargetIcons_private.h"

namespace game {

namespace {

// By handle: a controller destroyed with its scene reads as none.
engine::Ref<LevelManager> instance;

constexpr float kFrameDelay = 0.02f;
constexpr float kPi = 3.1415927f;

constexpr const char* kFieldBoardPrefab = "Modules/Match/Prefabs/FieldBoard";

// Keeps the lowest 32 bits and reads them as a signed number, so a seed may be negative:
// 4294967297 gives 1 and 4294967295 gives −1.
int LowBits(std::int64_t ticks) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) & 0xffffffffu));
}

int ClockSeed() {
    return LowBits(std::chrono::system_clock::now().time_since_epoch().count());
}

// The local time in 100-ns ticks from the year 1, as the level seed of a file without one.
int ClockTicksSeed() {
    // The ticks between the start of year 1 and the Unix epoch, which shift a Unix time onto the
    // scale used here.
    constexpr std::int64_t kEpochTicks = 621355968000000000;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    std::tm utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    // Both broken-down times are read back as local time, so their difference is the zone's offset
    // in seconds. In a zone two hours ahead without daylight saving it is 7200, which becomes
    // 72000000000 ticks below.
    const std::int64_t offset = static_cast<std::int64_t>(std::mktime(&local) - std::mktime(&utc));
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    return LowBits(kEpochTicks + since + offset * 10000000);
}

// An ease that runs past its goal and settles back: 0 at t = 0, about 1.088 at t = 0.5 and exactly
// 1 at t = 1. Callers must accept values above 1.
float OutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

void FadeMask(engine::SpriteRenderer* mask, float alpha) {
    if (!mask) return;
    // A fade still running on this mask would write the same alpha, so it is ended first, and the
    // starting alpha is read only afterwards. From 0 to 0.8, half way gives 0.4.
    engine::Tween::Kill(mask);
    engine::TweenDef fade;
    fade.target = mask;
    fade.duration = 0.5f;
    fade.ease = engine::Ease::Linear;
    // The tween may outlast the mask, so it holds a handle and does nothing once the mask is gone.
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

void CheckMovesLater() {
    // The call is made at once; any waiting is left to CheckPossibleCombines.
    AI::Ins()->CheckPossibleCombines(true);
}

// The tutorial's current step when it belongs to the board.
const GuideData* BoardGuideStep() {
    // Steps of other scenes read as none, so OnBoardShown treats the board as having no tutorial
    // of its own.
    const GuideData* step = GuideManager::Ins().GetCurGuideData();
    return step && step->scene == GuideScene::Game ? step : nullptr;
}

SeededRandom& LevelRandomSlot() {
    // One generator shared by the whole program, made at first use. Its clock seed holds until
    // SetRnd replaces it for a level.
    static SeededRandom random(ClockSeed());
    return random;
}

}  // namespace

// Particles draw from a generator of their own, so effects do not shift the sequence that rnd()
// gives for a level's seed.
LevelManager::LevelManager() : particleRandom(ClockSeed()) {}

// Null before the first Awake and after the current controller is destroyed, so callers outside a
// match must check it.
LevelManager* LevelManager::Ins() {
    return instance.Get();
}

SeededRandom& LevelManager::rnd() {
    return LevelRandomSlot();
}

void LevelManager::SetRnd(int seed) {
    // Assigned in place, so a reference obtained earlier from rnd() stays valid and goes on with
    // the new seed.
    LevelRandomSlot() = SeededRandom(seed);
}

const std::vector<std::string>& LevelManager::ScriptingApi() {
    // Plain strings built on the first call. The compiler does not tie them to the members, so a
    // renamed member must be changed here by hand.
    static const std::vector<std::string> names{
        // methods
        "GetElemCount", "CheckElemCondition", "GetSquare", "IsSquareEnable", "IsSquareMoveable", "ResetGameData",
        "LoadLevel", "ClearField", "ShowGameBoard", "AddPropToBoard", "AddStreakRewardToBoard", "SetBoardHighlight",
        "PlayParticleEffect", "IsGameOver", "SetWorldTransToMatch", "World2MatchUIPos", "SetFlyItemRootSibling",
        "IsBoardStable", "SkipBoonusTime", "AddHourEnergy", "DoubleColorHour",
        // members
        "squareWidth", "cellWidth", "boardMoveTime", "levelData", "limitStep", "levelTargets", "curUseSteps",
        "curFailTimes", "stepTrans", "targetCells", "targetAnims", "levelCoinNum", "levelDiamondNum",
        "curLevelLeftStep", "selectPropId", "isBoardReady", "Ins", "field", "mousePos", "uiCanvas", "flyItemRoot",
        "uiCamera", "gameCamera", "fishRnd", "GameStatus", "BlockTouch", "DropMatchTimes"};
    return names;
}

void LevelManager::Awake() {
    // The latest controller to awake becomes the current one. This comes before the links are
    // made, so code reached through them already finds Ins().
    instance = this;
    boardLink_.Install(MakeBoardLink(*this));
    pieceLink_.Install(MakePieceLink(*this));

    if (engine::GameObject* uiRoot = engine::GameObject::FindWithTag("UIRoot")) {
        uiCanvas = engine::RectTransform::Of(uiRoot);
        uiCamera = uiRoot->GetComponentInChildren<engine::Camera>(true);
        engine::Transform* fly = nullptr;
        // Only direct children of the root are searched and the first match is taken; a node
        // deeper in the tree is not found and a new one is made.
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
    curEs = engine::EventSystem::Current();
    // Precomputes the cosines that bound a band of invalidAngle degrees on either side of the 45°
    // diagonal. With 10 the bounds are cos 55° ≈ 0.574 and cos 35° ≈ 0.819. They are worked out
    // only here, so invalidAngle must have been read before Awake, and a later change to it has no
    // effect on them.
    minInvalidValue = std::cos((invalidAngle + 45.0f) * kPi / 180.0f);
    maxInvalidValue = std::cos((45.0f - invalidAngle) * kPi / 180.0f);
}

void LevelManager::OnDestroy() {
    // When the next scene's controller has already awoken, the handle belongs to that one and must
    // be left alone. The links make the same check in Remove.
    if (instance.Get() == this) instance.Reset();
    boardLink_.Remove();
    pieceLink_.Remove();
}

// ---- state -----------------------------------------------------------------

void LevelManager::SetGameStatus(GameState value) {
    // The new state counts at once, but listeners hear of it only after its side effects have run.
    // If CheckWinLose moves Playing on to GameOver, the inner call just queues its state, and the
    // outer one then announces Playing followed by GameOver. While Playing is being announced
    // gameStatus already reads GameOver, so a listener should go by the value it is sent.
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
    // Listeners may append to the list during a dispatch. The size is therefore read again on each
    // pass and entries are reached by index, as iterators would not survive a reallocation.
    for (std::size_t i = 0; i < pendingStates_.size(); ++i)
        MessageCenter::Dispatch("ChangeGameStatus", static_cast<int>(pendingStates_[i]));
    pendingStates_.clear();
    announcingStates_ = false;
}

void LevelManager::SetBlockTouch(bool value) {
    blockTouch = value;
    LogCtrl::Log(std::string("set blocktouch value = ") + LogCtrl::BoolText(value));
}

// ---- loading and the board -------------------------------------------------

void LevelManager::LoadLevel(int level, Callback callback) {
    // The old level is taken down before its counters are reset, so its timers and routines can no
    // longer write into the new state. ClearField returns early when there is no board yet, which
    // is why the AI is reset again below.
    ClearField(true);
    ObjectPooler::Ins()->RemoveOverloadItems();
    ResetGameData();
    AI::Ins()->ResetAIState();
    CameraManager::Ins()->ResetCamera();
    LuaFramework::SoundManager::ClearAllSound(true);
    LoadLevelMgr* loader = LoadLevelMgr::Ins();
    const engine::Ref<LevelManager> self(this);
    loader->LoadLevelData(level, LoadLevelMgr::LevelCallback([self, level, callback](std::shared_ptr<LevelData> data) {
                              // A load answered after the scene went has no one to build for.
                              if (LevelManager* lm = self.Get()) lm->OnLevelLoaded(level, std::move(data), callback);
                          }),
                          true);
}

void LevelManager::OnLevelLoaded(int level, std::shared_ptr<LevelData> data, const Callback& callback) {
    // On failure the caller's callback is not run; the player gets a message and the level data
    // stays as LoadLevel left it.
    if (!data) {
        LogCtrl::LogError("LevelManager: level " + std::to_string(level) + " could not be loaded");
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("ShowMessageTip", 6);
        return;
    }
    levelData = std::move(data);
    levelData->PretreatData();
    RegisterDynamicRules();
    limitStep = levelData->limitStep;
    // Points into levelData and owns nothing, so it is valid only as long as that object.
    // ClearField drops the two together.
    levelTargets = &levelData->target;
    // The level before, as a wide sum: a file's id may be the smallest int.
    const long long previous = static_cast<long long>(level) - 1;
    if (previous >= std::numeric_limits<int>::min()) LoadLevelMgr::Ins()->ClearLevelData(static_cast<int>(previous));
    LevelReportSdk::Current().AddPlayGameTimes();

    // A seed of −1 in the file means that none was set, so the level plays differently each time;
    // another value repeats the same sequence.
    const int seed = levelData->randomSeed == -1 ? ClockTicksSeed() : levelData->randomSeed;
    // Must come before GenerateLevel, so that whatever the board draws from rnd() starts at this
    // seed. Logging the seed lets a clock-seeded level be repeated.
    SetRnd(seed);
    LogCtrl::Log("当前关卡随机种子为:" + std::to_string(seed));

    GenerateLevel();
    // Covers both a missing template, where field stays null, and a board that did not finish
    // building. In either case the callback and the start events are skipped.
    if (!field || !field->initComplete) {
        // A board that cannot be built leaves nothing to play.
        LogCtrl::LogError("LevelManager: the board of level " + std::to_string(level) + " could not be built");
        if (LuaManager* lua = LuaManager::Instance()) lua->CallFunction("ShowMessageTip", 6);
        return;
    }
    CheckAllCondition();
    // A level without this reward entry starts with 0 coins.
    const int* coins = levelData->rewards.Find(3);
    levelCoinNum = coins ? *coins : 0;
    // ResetGameData emptied targetCells, so any entries now were added while this level was being
    // set up. With none, the start is announced here, before the caller's callback.
    if (targetCells.empty()) MessageCenter::Dispatch("MatchGameStart");
    if (callback) callback();
    ObjectPooler::Ins()->ClearUselessPool();
    InitDynamicData();

    const GameUserInfo* user = PlayerRecord();
    // Without a player record the loaded level's number is reported and the attempt is not marked
    // as a first one. With a record at level 12, a played level of 11 counts as first and 12 does
    // not.
    const int curLevel = user ? user->Level() : level;
    const bool isFirst = user && user->PlayedLevel() < curLevel;
    LevelReportSdk::Current().SendLevelEvent(curLevel, 1, static_cast<int>(levelData->levelType), -1, -1, isFirst);
    CheckCurtainLevel();
}

void LevelManager::ResetGameData() {
    // Brings the per-level state back to its start but leaves levelData and the board alone; those
    // belong to ClearField.
    curUseSteps = 0;
    levelCoinNum = 0;
    levelDiamondNum = 0;
    curLevelLeftStep = 0;
    curCurtainIndex = 0;
    SetBlockTouch(false);
    gameComplete = false;
    // Unless another change is already being announced, listeners hear PrepareGame inside this
    // call, when the counters above are reset but the lists below still hold their old entries.
    SetGameStatus(GameState::PrepareGame);
    multiChoosedColor.clear();
    targetCells.clear();
    targetAnims.clear();
    curFailTimes = 0;
    dynamicRules.Clear();
    obsCurtains.clear();
    multiGridObs.clear();
    cupHolders.clear();
    obsNails.clear();
    flyingItems.clear();
    // The board stays hidden while it is built; SlideBoardIn turns the camera on again.
    if (engine::Camera* camera = gameCamera.Get()) camera->SetEnabled(false);
    isBoardReady = false;
    collectingItemCount = 0;
    // A pending condition check was stopped with the last level's routines.
    isCheckingCondition = false;
    incubateLeftCount = 0;
    // Made again by the board of a level with a fish target.
    fishRnd.reset();
    prevLevelProps.clear();
    hasPrevLevelProps = false;
    waitStepToAddProp = false;
}

void LevelManager::ClearField(bool clear) {
    // Runs even when there is no board, so a mask left up by an earlier screen fades in every
    // case.
    FadeMask(srMask.Get(), 0.01f);
    if (!field || field->squaresArray.empty()) return;
    ObjectPooler::Ins()->PutBackAllObjects();
    AI::Ins()->ResetAIState();
    // With false only the pieces go back to the pool and the AI is reset; level data, timers and
    // routines live on. With true the level is over and everything that could still act on it is
    // stopped.
    if (clear) {
        levelData.reset();
        levelTargets = nullptr;
        // Cancels every vp_Timer call, including those queued through DelayCall, so a pending
        // ShowGameBoard does not slide in a board that is gone.
        vp_Timer::CancelAll();
        // Explosions and waits of the old level hold its cells.
        StopAllCoroutines();
        // The routine this refers to has just been stopped, so the stale handle is dropped with
        // it.
        comboStop_ = {};
    }
}

void LevelManager::GenerateLevel() {
    // The board object is spawned once and used again by later levels; only its contents are
    // rebuilt. Success is not returned: OnLevelLoaded reads it from field and initComplete.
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
    // Null and an empty list are kept apart by the flag, since both leave prevLevelProps empty.
    // The list is copied because the caller's may be gone when the delay ends.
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
    // The rig is lowered before the camera is enabled, so no frame shows the board at its final
    // place before the slide begins.
    rig->SetPosition(home - glm::vec3(0.0f, 10.0f, 0.0f));
    camera->SetEnabled(true);
    engine::TweenDef slide;
    slide.target = rig;
    slide.duration = boardMoveTime;
    // The curve comes from OutBack in the step function, so the tween must stay linear or the two
    // would be combined.
    slide.ease = engine::Ease::Linear;
    const engine::Ref<engine::Transform> rigRef(rig);
    const float startY = home.y - 10.0f;
    slide.apply = [rigRef, home, startY](float t) {
        if (engine::Transform* r = rigRef.Get()) {
            // Only the height is replaced, so a sideways move of the rig during the slide is kept.
            // With home at y = 2 the slide starts at −8, reaches about 2.88 half way and ends at
            // 2.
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
    // Set before the status changes and events below, so their listeners already see a board that
    // is ready.
    isBoardReady = true;
    const GuideData* step = BoardGuideStep();
    if (step) {
        SetGameStatus(GameState::Tutorial);
        // A step that highlights the board or an element can start at once. Other steps are left
        // to whoever listens for CheckGuideData.
        if (step->highlightType == HighlightType::Board || step->highlightType == HighlightType::Element)
            GuideManager::Ins().StartGuide();
        else
            MessageCenter::Dispatch("CheckGuideData");
    } else {
        // Without a board tutorial play goes on through AddPropToBoard; the event below is sent on
        // both paths.
        AddPropToBoard(nullptr, false);
    }
    MessageCenter::Dispatch("GameBoardShowed");
}

void LevelManager::ShowMask(const std::string& layerName) {
    engine::SpriteRenderer* mask = srMask.Get();
    if (!mask) return;
    mask->sortingLayerName = layerName;
    mask->gameObject()->SetActive(true);
    // FadeMask takes the current alpha as its start, so this must come first for the mask to rise
    // from fully clear.
    mask->color.a = 0.0f;
    FadeMask(mask, 0.8f);
}

void LevelManager::HideMask() {
    // The mask object stays active at an alpha of 0.01; it is faded, not switched off.
    FadeMask(srMask.Get(), 0.01f);
}

// ---- delays ----------------------------------------------------------------

void LevelManager::DelayCall(float delay, Callback callback) {
    // Runs on vp_Timer, so ClearField(true) cancels a call still waiting. Callbacks should hold
    // the controller by handle, as ShowGameBoard does, in case it is destroyed first.
    vp_Timer::In(delay, vp_Timer::Callback(std::move(callback), "DelayCall"), nullptr, true);
}

void LevelManager::DelayCall(float delay, Callback callback, vp_Timer::Handle& handle) {
    // The same wait, but the caller's handle is tied to the timer, so this one call can be managed
    // without touching the others.
    vp_Timer::In(delay, vp_Timer::Callback(std::move(callback), "DelayCall"), &handle, true);
}

void LevelManager::DelayFrameCall(Callback callback) {
    DelayCall(kFrameDelay, std::move(callback));
}

void LevelManager::DelayFrameCall(Callback callback, vp_Timer::Handle& handle) {
    DelayCall(kFrameDelay, std::move(callback), handle);
}

engine::Routine LevelManager::IDelayCall(float delay, Callback action) {
    co_await engine::WaitForSeconds{delay};
    if (action) action();
}

engine::Routine LevelManager::IDelayFrameCall(Callback action) {
    // Waits for a real frame, unlike DelayFrameCall, which waits a fixed time whatever the frame
    // rate.
    co_await engine::NextFrame{};
    if (action) action();
}

engine::Routine LevelManager::IDelayCheckTargetCondition() {
    // Gathers a burst of requests into one check: the first waits 0.1 s, and those that start
    // meanwhile end at once. If the routine is stopped during the wait the flag stays up, so
    // ResetGameData has to lower it.
    if (isCheckingCondition) co_return;
    isCheckingCondition = true;
    co_await engine::WaitForSeconds{0.1f};
    CheckCondition(ConditionType::Target);
    CheckCondition2(ConditionType::Target);
    // Lowered only after both checks, so a request started from within them ends at once as well.
    isCheckingCondition = false;
}

// ---- what the board asks ---------------------------------------------------

bool LevelManager::TryGetTarget(int elemId, int& left) const {
    if (!levelTargets) return false;
    // A false result leaves the output untouched, so callers must not read it then. A target with
    // 0 left still counts as found.
    const int* value = levelTargets->Find(elemId);
    if (!value) return false;
    left = *value;
    return true;
}

bool LevelManager::IsDropLimited(int elemId) const {
    // With no level loaded nothing is limited.
    if (!levelData) return false;
    const auto& limited = levelData->dropLimitElems;
    return std::find(limited.begin(), limited.end(), elemId) != limited.end();
}

// ---- tuning from the scene -------------------------------------------------

void LevelManager::Deserialize(const engine::SerializedObject& fields) {
    // Pairs each saved field name with the float member it fills, so a new setting needs one line
    // here. The strings must match the scene's data letter for letter, odd spellings included, and
    // stay as they are even if the member is renamed.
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
    // These are read one by one because the table above holds only float members.
    fields.Read("carpetBasePartIds", carpetBasePartIds);
    fields.Read("carpetExtraPartIds", carpetExtraPartIds);
    fields.Read("selectPropId", selectPropId);
    fields.Read("Energypos", Energypos);
    fields.Read("ChooseId", ChooseId);
}

}  // namespace game
