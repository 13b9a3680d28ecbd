#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/timers/vp_Timer.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "match/board/BoardHost.h"
#include "match/board/Combine.h"
#include "match/board/GameState.h"
#include "match/level/DynamicCondition.h"
#include "match/level/DynamicCtrl.h"
#include "match/level/ElementID.h"
#include "match/level/GenRandomItem.h"
#include "match/level/LevelData.h"
#include "match/level/RuleRegistry.h"
#include "match/level/SeededRandom.h"
#include "match/level/Utils.h"
#include "match/pieces/PieceHost.h"
#include "match/play/HostLink.h"

namespace engine {
class Camera;
class EventSystem;
class GameObject;
class RectTransform;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class BaseElement;
class BoardItem;
class FieldBoard;
class RuleData;
class Square;
class BaseParticle;
class ObsCupHolder;
class ObsCurtain;
class ObsLetter;
class ObsNail;
class TargetItem;

/// The one controller of the running match-3 level (scene component,
/// reached through `Ins`): the level's data and counters, the board, the
/// game state and the level flow. Its operations are filled in one source
/// file per share: LevelManager.cpp (state, loading, delays), _Start (the
/// start of play), _Input, _Destroy, _Targets, _Props, _Dynamic, _End,
/// _Registries; _Board and _Pieces answer the board's and the pieces' hosts.
/// The tuning that board and pieces read is its base `PieceTuning`, whose
/// members keep their names here for scenes and scripts.
class LevelManager : public engine::MonoBehaviour, public PieceTuning {
public:
    using Callback = std::function<void()>;

    LevelManager();
    LevelManager(const LevelManager&) = default;

    /// The live controller, set at creation; null when there is none.
    static LevelManager* Ins();
    /// The level's shared generator; replaced at every level load.
    static SeededRandom& rnd();
    static void SetRnd(int seed);
    /// The elements of `seq` in a new list, reordered with the level's
    /// generator (Utils::SortRandom): every element leaves its place.
    template <class T>
    static std::vector<T> SortRandom(const std::vector<T>& seq) {
        return Utils::SortRandom(seq, rnd());
    }

    // ---- level flow -------------------------------------------------------
    GameState gameStatus = GameState::PrepareGame;
    bool gameComplete = false;
    std::shared_ptr<LevelData> levelData;
    int limitStep = 0;
    /// Element id → count still to collect: the level data's own target map.
    IntMap<int>* levelTargets = nullptr;
    int curUseSteps = 0;
    int curFailTimes = 0;
    bool blockTouch = false;
    engine::Ref<engine::Transform> stepTrans;
    std::map<int, engine::Ref<engine::Transform>> targetCells;
    /// Element id → the target cell's animator.
    std::map<int, engine::Ref<engine::Component>> targetAnims;
    int levelCoinNum = 0;
    int levelDiamondNum = 0;
    int curLevelLeftStep = 0;
    int curCurtainIndex = 0;
    std::vector<TargetItem*> flyingItems;
    int collectingItemCount = 0;
    bool isBoardReady = false;
    bool roundStarted = false;
    bool attackBlindBox = false;
    std::vector<int> prevLevelProps;
    bool hasPrevLevelProps = false;
    bool waitStepToAddProp = false;
    std::array<std::vector<int>, 3> streakRewardList{{{7, 8}, {7, 8, 9}, {7, 8, 9, 10}}};
    int lastStopCheckFlyId = -1;
    bool playWinAnim = false;
    std::vector<int> BoonusTimeTypes{IdOf(ElementID::HBomb), IdOf(ElementID::VBomb), IdOf(ElementID::RangeBomb)};
    vp_Timer::Handle sqCheckHandle;
    bool isCheckingCondition = false;

    // ---- scene references -------------------------------------------------
    engine::Ref<engine::Transform> fieldRoot;
    FieldBoard* field = nullptr;
    engine::Ref<engine::SpriteRenderer> srMask;
    engine::Ref<engine::Camera> gameCamera;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::RectTransform> uiCanvas;
    engine::Ref<engine::RectTransform> flyItemRoot;
    /// The interface event system, asked whether the pointer is over the interface.
    engine::EventSystem* curEs = nullptr;

    // ---- tuning (component defaults; a scene may carry others) -------------
    // What board and pieces read comes from the base PieceTuning.
    float boardMoveTime = 0.5f;
    float boardMoveWaitTime = 0.1f;
    float BoonusTimeTrailTime = 0.3f;
    float BoonusTimeInterval = 0.2f;
    float BoonusTimeCtrlHeight = 1.0f;
    float BoonusTimeTriggerDelay = 0.55f;
    float BoonusTimeTriggerInterval = 0.2f;
    float invalidAngle = 5.0f;
    float rainbowEffectDelayTime = 0.1f;
    float rainbowEffectFlyTime = 0.05f;
    float rangeEffectDelayTime = 0.1f;
    float rangeEffectFlyTime = 0.05f;
    float rangeEffectFallDelayTime = 0.3f;
    float lineEmitSpeed = 10.0f;
    float lineFadeOutTime = 0.5f;
    float nailAppearDelayTime = 0.45f;
    float nailFadeInTime = 0.2f;
    std::vector<int> carpetBasePartIds{1, 1, 4, 14, 2, 17, 20, 0, 3, 3, 2, 19, 5, 11, 16, 0,
                                       6, 6, 7, 10, 4, 18, 13, 0, 8, 8, 5, 15, 7, 12, 9,  0};
    std::vector<int> carpetExtraPartIds{24, 23, 22, 21};
    float sameSoundInterval = 0.1f;
    float hairdryerAttackDelay = 0.4f;
    float hairdryerAttackIntervel = 0.05f;
    float hairdryerHideTime = 2.0f;
    float shaverMoveSpeed = 5.0f;
    float startValue = 0.5f;
    std::array<std::array<std::string, 2>, 4> cheerSoundNames{{{"cheer_Dazzling_1", "cheer_Gorgeous_1"},
                                                               {"cheer_Fabulous_2", "cheer_Radiant_2"},
                                                               {"cheer_Fashionable_3", "cheer_GreatJob_3"},
                                                               {"cheer_Beautiful_4", "cheer_Stunning_4"}}};
    int pianoNoteIndex = 1;
    int lastPiaonIndex = -1;
    int selectPropId = -1;
    glm::vec3 Energypos{0.0f, 2.0f, 0.0f};
    bool destroyedNailInRound = true;
    /// A test tool's element id; while above 0 a tapped piece is changed into it.
    int ChooseId = -1;
    /// cos((invalidAngle + 45)°) and cos((45 − invalidAngle)°), set at creation.
    float minInvalidValue = 0.0f;
    float maxInvalidValue = 0.0f;

    // ---- input and moves --------------------------------------------------
    engine::Ref<BaseElement> lastTouchedItem;
    engine::Ref<BaseElement> lastClickItem;
    float lastClickTime = 0.0f;
    glm::vec3 mousePos{0.0f};
    bool isHighlight = false;
    int comboTimes = 0;

    // ---- destroy and effects ----------------------------------------------
    int dropMatchTimes = 0;
    float cheerCoolDownTime = 0.0f;
    int playingCount = 0;
    SeededRandom particleRandom;

    // ---- targets, daily activity, hour energy -----------------------------
    bool IsCurtainLevel = false;
    /// Pieces gathered for the daily activity until the trigger counts them (handles: a piece may go meanwhile).
    std::vector<engine::Ref<BoardItem>> hatitems;
    std::vector<engine::Ref<BoardItem>> flyItems;
    glm::vec3 pos{0.0f};
    int hourTemp = 0;
    int colorBombNum = 0;
    /// Colours chosen by the rainbow in this level.
    std::vector<int> multiChoosedColor;

    // ---- props ------------------------------------------------------------
    std::vector<Square*> destroySquareByProp;

    // ---- dynamic difficulty -----------------------------------------------
    bool dynamicOn = false;
    DynamicCtrl* curDynamicCtrl = nullptr;
    DynamicCondition* curMetCond = nullptr;
    std::map<ConditionType, std::vector<DynamicCondition*>> dynamicData;
    std::vector<int> curDynamicValue;
    std::vector<GenRandomItem> curDynamicWeights;
    std::vector<GenRandomItem> initDropWeight;
    std::vector<int> curBaseElemCounts;
    std::vector<int> specialElems;
    /// The difficulty rule maps (`ruleDataDic`, `elemCondDic`) of the level in play.
    RuleRegistry dynamicRules;
    /// Pieces the incubators still have to produce.
    int incubateLeftCount = 0;

    // ---- obstacle registries ----------------------------------------------
    std::map<int, std::vector<ObsCupHolder*>> cupHolders;
    std::map<int, std::vector<ObsCurtain*>> obsCurtains;
    std::map<int, std::vector<ObsLetter*>> multiGridObs;
    std::vector<ObsNail*> obsNails;
    std::optional<SeededRandom> nailRandom;
    std::optional<SeededRandom> fishRnd;

    /// Names the scripts may call or read (the scripting API of the class).
    static const std::vector<std::string>& ScriptingApi();

    // ---- state ------------------------------------------------------------
    GameState GameStatus() const { return gameStatus; }
    void SetGameStatus(GameState value);
    bool BlockTouch() const { return blockTouch; }
    void SetBlockTouch(bool value);

    // ---- loading and the board --------------------------------------------
    void LoadLevel(int level, Callback callback);
    void ResetGameData();
    void ClearField(bool clear);
    void GenerateLevel();
    void ShowGameBoard(const std::vector<int>* curAddProps);
    void ShowMask(const std::string& layerName);
    void HideMask();

    // ---- beginning of play ------------------------------------------------
    void AddPropToBoard(const std::vector<int>* curAddProps, bool isRevive);
    void AddStreakRewardToBoard(engine::Transform* rewardRoot);
    engine::Routine IDelayPlaying(std::vector<int> curAddProps, bool isRevive);
    engine::Routine IShowStreakReward(float waitTime);

    // ---- delays -----------------------------------------------------------
    void DelayCall(float delay, Callback callback);
    void DelayCall(float delay, Callback callback, vp_Timer::Handle& handle);
    void DelayFrameCall(Callback callback);
    void DelayFrameCall(Callback callback, vp_Timer::Handle& handle);
    engine::Routine IDelayCall(float delay, Callback action);
    engine::Routine IDelayFrameCall(Callback action);
    engine::Routine IDelayCheckTargetCondition();

    // ---- input and moves --------------------------------------------------
    glm::vec3 GetMousePosition() const;
    bool IsInvalidValue(float value) const;
    void ReduceStep(bool isPlaying);
    int ComboTimes() const { return comboTimes; }
    void SetComboTimes(int value);
    engine::Routine IComboStop();
    void SetBoardHighlight(bool hightlight);
    Square* GetSquare(int col, int row, bool safe = false) const;
    Square* GetSquare(int index) const;
    std::vector<Square*> GetRowSquare(int row) const;
    std::vector<Square*> GetColumnSquare(int col) const;
    bool IsSquareEnable(int id) const;
    bool IsSquareMoveable(int id) const;
    void SortCombineItems(std::vector<BoardItem*>& items) const;
    static glm::vec3 WorldToScreen(engine::RectTransform* canvas, engine::Camera* camera, glm::vec3 world);
    glm::vec3 World2MatchUIPos(glm::vec3 position) const;

    // ---- destroy, combos and area explosions -------------------------------
    void DestroyCombine(const Combine& combine, bool isSlide);
    void DestroyMatchThree(const Combine& combine);
    void MergeBoonus(const Combine& combine);
    int DropMatchTimes() const { return dropMatchTimes; }
    void SetDropMatchTimes(int value);
    engine::Routine IDestroyItemsFromCenter(Square* center, int maxColOffset, int maxRowOffset, bool isRainbow,
                                            int instanceId, Callback callback, bool withRug);
    engine::Routine IDestroyItemsFromCenter(std::vector<Square*> areaSquares, Square* center, bool isRainbow,
                                            int instanceId, Callback callback, bool withRug);
    static int GetMaxOffset(int cCol, int cRow, int col, int row);
    std::vector<Square*> GetPackageArea(int col, int row, int colRadius, int rowRadius,
                                        const std::function<bool(Square*)>& condition) const;
    void PlayLineBombEffect(Square* center, bool isHori, int instanceId, bool withRange, bool spreadable);
    engine::GameObject* PlayParticleEffect(const std::string& tag, glm::vec3 position, float lifetime,
                                           Callback callback);
    void PlayCheerEffect(Square* square, int index);
    /// The current note; it advances 0.02 s later.
    int PianoNoteIndex();
    void SetPianoNoteIndex(int value);
    int GetPianoNoteIndex();
    int GetParticleRandomSeed();
    static int GetBombKey(int insId) { return insId; }

    // ---- targets and counters ---------------------------------------------
    bool CheckTarget(BaseElement* item, bool destroyed);
    bool CheckTarget(BaseElement* item, glm::vec3 itemPos, bool destroyed);
    bool CheckObsTarget(int key);
    bool CheckUnlockBeforeTarget(BaseElement* item);
    bool CheckSpecialTarget(BaseElement* item, engine::Transform* other, glm::vec3 startPos);
    void SetFlyItemRootSibling();
    void CheckCurtainLevel();
    int GetElemCount(int elemId) const;
    void AddCleanNum(BoardItem* item, bool isTrigger, BoardItem* center);
    void AddDAilyActivityCleanNum(const std::vector<BoardItem*>& items, BoardItem* center);
    void AddFlyBombNum(BoardItem* item, bool isTrigger);
    void StepToCleanNum(BoardItem* item, int addType, int doubleNum);
    void AddHourEnergy(BoardItem* center);
    void InitHourEnergy();
    void DoubleColorHour(BoardItem* mitem, BoardItem* center, bool add);
    void DoubleColorBoundsHour(bool trigger, BoardItem* mitem);

    // ---- props ------------------------------------------------------------
    void PlayGloveEffect(Square* clickSq);
    void PlayHairdryerEffect(Square* clickSq);
    void PlayShaverEffect(Square* clickSq);
    engine::Routine IDestroyHorizontal(Square* firstSq);
    engine::Routine IDestroyVertical(Square* firstSq, engine::Transform* shaver, Callback callback);
    void ClearPropSquare();
    void ResetGameStateAfterProp();

    // ---- dynamic difficulty -----------------------------------------------
    void InitDynamicData();
    int GetDynamicLevel() const;
    void CheckAllCondition();
    void CheckCondition(ConditionType type);
    void CheckElemCondition(int elemId);
    void CheckRuleActive(RuleData& rule);
    void CheckCondition2(ConditionType type);
    bool IsConditionMet(const DynamicCondition& condition) const;
    static bool CheckValue(int relaType, const std::vector<int>& values, int target);
    void SetCurDynamicCond(DynamicCondition* cond);
    void ResetInitWeight();
    void SetSpecialElem();
    void ChangeElemSort(int elemId, bool add);
    int GetElemIdByIndex(int index);
    /// Registers the pretreated rules of `levelData` under their conditions'
    /// types and Element ids; the load runs it after `PretreatData`.
    void RegisterDynamicRules();

    // ---- stability, win and loss, bonus time, settlement --------------------
    bool IsBoardStable(bool checkSquare);
    bool BoardStableCheck() { return IsBoardStable(true); }
    void BoardStable();
    void CheckWinLose(const std::string& info);
    bool IsGameOver() const;
    bool IsCompleteLevel() const;
    void CheckWinLoseBySquare();
    void CheckWinLoseBySquareNow();
    engine::Routine ShowFailAnimation();
    engine::Routine ShowWinAnimation();
    engine::Routine IDestroyLeftObstacle(std::vector<Square*> obsSquares);
    engine::Routine IShowBoonusTime();
    void SkipBoonusTime();
    void CollectBoonusItem(BaseElement* element, float delayTime, bool needRotate);
    void AddSettleReward(glm::vec3 startPos, float delayTime);
    void SetWorldTransToMatch(engine::Transform* worldTrans, engine::RectTransform* uiTrans);
    /// Starts IShowBoonusTime as the one named bonus-time routine, the one
    /// SkipBoonusTime stops (a running one is stopped first).
    void StartBoonusTimeRoutine();
    /// The running bonus-time routine; empty when none.
    engine::Coroutine boonusTimeRoutine;
    /// True while IShowBoonusTime runs, however started: the board is not
    /// settled while it still throws moves and fires specials.
    bool boonusTimeRunning = false;

    // ---- obstacle registries ----------------------------------------------
    void AddCupHolderObsToDic(ObsCupHolder* obs);
    void RemoveCupHolderObs(ObsCupHolder* obs);
    void PlaySameInGroup(int groupId, const std::function<void(ObsCupHolder*)>& action);
    bool CheckCupClear(int groupId);
    void AddCurtainToDic(ObsCurtain* curtain);
    void RemoveCurtain(ObsCurtain* curtain);
    void CheckSpecialElem(int elemId);
    bool IsCurtainTarget(int elemId) const;
    ObsCurtain* GetObsCurtainById(int elemId) const;
    void AddMultiObsToDic(ObsLetter* obs);
    void RemoveMultiObs(ObsLetter* obs);
    BaseElement* GetMultiObsFlyTarget(int elemId, int instanceID);
    void AddObsNail(ObsNail* obs);
    void RemoveObsNail(ObsNail* obs);
    void SpreadNail();

    // ---- what the board asks ----------------------------------------------
    /// Count still needed of target `elemId`; false when the level has no such target.
    bool TryGetTarget(int elemId, int& left) const;
    /// The level limits the drops of `elemId` to what its target needs.
    bool IsDropLimited(int elemId) const;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    /// The per-frame touch handling (LevelManager_Input.cpp).
    void Update() override;
    void OnDestroy() override;

private:
    // State announcements: a state set while another is still being set or
    // announced is announced after it, so listeners hear the current state last.
    std::vector<GameState> pendingStates_;
    int statusDepth_ = 0;
    bool announcingStates_ = false;
    engine::Coroutine comboStop_;
    void OnLevelLoaded(int level, std::shared_ptr<LevelData> data, const Callback& callback);
    void SlideBoardIn();
    void OnBoardShown();
    void OnPress();
    void OnRelease();
    void LandStreakReward(int propId, BoardItem* piece, std::shared_ptr<int> left);

    // The board's and the pieces' views of the controller
    // (LevelManager_Board.cpp, LevelManager_Pieces.cpp).
    HostLink<BoardHost> boardLink_;
    HostLink<PieceHost> pieceLink_;
    // The level the difficulty state points into; its pointers are used only
    // while that level is still `levelData` (LevelManager_Dynamic.cpp).
    std::weak_ptr<LevelData> dynamicLevel_;
    bool rankErrorLogged_ = false;
    bool OwnsDynamicState() const;
    void AdoptDynamicLevel();
};

}  // namespace game
