// The level controller's state, delays and set-up at creation. Each other
// share of the class (input, destroy, targets, props, difficulty, the end of
// a level, registries) has a source file of its own.
#include "match/play/LevelManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/util/CSExtention.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"

namespace game {

namespace {

// By handle: a controller destroyed with its scene reads as none.
engine::Ref<LevelManager> instance;

constexpr float kFrameDelay = 0.02f;
constexpr float kPi = 3.1415927f;

int ClockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) & 0xffffffffu));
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
    // The hint check (Tutorial, Playing), the win/lose check (Playing) and the
    // board highlight (UseGameProp) join here with the hint engine, the end of
    // a level and the input share.
    if (value == GameState::GameOver) isBoardReady = false;
    MessageCenter::Dispatch("ChangeGameStatus", static_cast<int>(value));
}

void LevelManager::SetBlockTouch(bool value) {
    blockTouch = value;
    LogCtrl::Log(std::string("set blocktouch value = ") + (value ? "True" : "False"));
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
