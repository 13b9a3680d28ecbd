#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/timers/vp_Timer.h"
#include "match/board/BoardHost.h"
#include "match/board/GameState.h"
#include "match/level/GuideData.h"
#include "match/level/IntMap.h"

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class BaseElement;
class BoardItem;
class Combine;
class SeededRandom;
class ObsCupHolder;
class ObsCurtain;
class ObsLetter;
class ObsNail;
class Square;
class TargetItem;

/// The level controller's tuning that pieces read, over the board's. The
/// controller's members of the same names come from here (it derives from
/// it), so these defaults are written once.
struct PieceTuning : BoardTuning {
    /// Interface pixels of one cell.
    float cellWidth = 109.0f;
    float rotateCoinDelayTime = 0.3f;
    /// Height of the settlement coin's arc above the middle of its flight (interface units).
    float rotateCoinCtrlPosY = 5.0f;
    float rotateCoinFlySpeed = 10.0f;
    /// Seconds from an obstacle's removal to its cell's refill check.
    float obsDestroyDelay = 0.05f;
    float waitAfterFall = 0.05f;
    float minMoveDistance = 0.1f;
    float switchTime = 0.1f;
    float eliminateTime = 0.2f;
    float combineTime = 0.2f;
    float stripedEffectFlyTime = 0.05f;
    float stripedEffectFallDelayTime = 0.3f;
    float flyToObsSpeed = 5.0f;
    float flyToLevelTargetSpeed = 10.0f;
    float firstWayOffset = 0.25f;
    float firstWayDuration = 0.25f;
    float pathOffsetV = 0.25f;
    float pathMinOffsetV = 0.25f;
    float pathOffsetHValue = 0.5f;
    float targetRotateAngle = 25.0f;
    float ctrlVPer = 0.5f;
    float speedReduceH = 0.5f;
    float speedReduceV = 0.5f;
    /// How far and how long a particle shadow slides aside.
    float particleShadowOffset = 0.08f;
    float particleShadowTime = 1.0f;
    float startFlyTime = 0.3f;
    float flyBombAttactDelay = 0.1f;
    float flyBombAreaDelayTime = 0.1f;
    float flyToTargetSpeed = 1.0f;
    float refindFlySpeed = 10.0f;
    float flyBombAddSpeed = 1.0f;
    /// One sheet's turn through the shredder, and when its cell is freed within it.
    float paperMoveTime = 0.5f;
    float paperMoveFallDelayTime = 0.2f;
    /// Seconds of a coconut half's flight.
    float coconutFlySpeed = 1.0f;
    /// Seconds of a released piece's flight, and the spacing of one release's flights.
    float bagItemFlySpeed = 1.0f;
    float bagItemIntervalTime = 0.1f;
    /// A toy car run's starting speed and its acceleration (units per second, per second²).
    float toyCarMoveSpeed = 12.0f;
    float toyCarAddSpeed = 12.0f;
    /// Seconds a line effect stays at full length before it fades.
    float lineBackDelay = 0.2f;
};

/// What pieces ask of the level flow, which lives in a higher layer
/// (`match/play`). The level controller installs its answers in `Awake` and
/// removes them when it goes; until then every question gets the neutral
/// answer written in the body here (nothing happens, nothing is found, the
/// tuning defaults). Pieces call `Current()` each time and keep nothing.
///
/// A piece kind that needs more of the level flow adds a call here with its
/// neutral body, and the controller's link (`LevelManager_Pieces.cpp`)
/// answers it.
class PieceHost {
public:
    using Callback = std::function<void()>;

    virtual ~PieceHost() = default;

    /// Installs `host`; null puts the neutral one back (tests reset this way).
    static void Install(std::shared_ptr<PieceHost> host);
    /// The installed host, else the neutral one. Valid until the next Install.
    static PieceHost& Current();

    // ---- tuning and state -------------------------------------------------
    /// The controller's tuning; valid while the host is installed.
    virtual const PieceTuning& Tuning() const;
    virtual GameState GameStatus() const { return GameState::PrepareGame; }
    /// A test tool's element id: while above 0 a tapped piece is changed into it.
    virtual int ChooseId() const { return -1; }

    // ---- moves and input --------------------------------------------------
    /// A move was made: one step less.
    virtual void ReduceStep(bool /*isPlaying*/) {}
    /// Where the current press began, in world units.
    virtual glm::vec3 PressPosition() const { return glm::vec3(0.0f); }
    /// The pointer now, in world units; false when there is none to read.
    virtual bool PointerPosition(glm::vec3& /*out*/) const { return false; }
    /// A drag whose horizontal share is `value` runs too near the diagonal to count.
    virtual bool IsInvalidValue(float /*value*/) const { return false; }

    // ---- destroy and effects ----------------------------------------------
    virtual void DestroyCombine(const Combine& /*combine*/, bool /*isSlide*/) {}
    /// The sweep of a line bomb from `center` along its row or column.
    virtual void PlayLineBombEffect(Square* /*center*/, bool /*isHori*/, int /*instanceId*/, bool /*withRange*/,
                                    bool /*spreadable*/) {}
    /// A pooled effect `tag` at `position`, put back after `lifetime` seconds
    /// (0: its own length); null when none. The pool owns it.
    virtual engine::GameObject* PlayParticleEffect(const std::string& /*tag*/, glm::vec3 /*position*/,
                                                   float /*lifetime*/) {
        return nullptr;
    }
    /// The same; `onEnd` runs when the effect ends (never when none is played).
    virtual engine::GameObject* PlayParticleEffect(const std::string& /*tag*/, glm::vec3 /*position*/,
                                                   float /*lifetime*/, Callback /*onEnd*/) {
        return nullptr;
    }
    virtual void PlayCheerEffect(Square* /*square*/, int /*index*/) {}
    /// The ring routine of area bombs around `center`, run by the level flow.
    virtual void DestroyItemsFromCenter(Square* /*center*/, int /*maxColOffset*/, int /*maxRowOffset*/,
                                        bool /*isRainbow*/, int /*instanceId*/, Callback /*callback*/,
                                        bool /*withRug*/) {}
    /// Post-processing on or off (a counted switch) and the camera shake.
    virtual void SetPostProcessing(bool /*isOn*/) {}
    virtual void PlayShakeAnim(bool /*isStrong*/) {}
    /// The note of a piano hit: at most one a frame and three sounding at once; −1 for silence.
    virtual int GetPianoNoteIndex() { return -1; }
    /// A world position in the match interface's space (neutral: unchanged).
    virtual glm::vec3 World2MatchUIPos(glm::vec3 position) const { return position; }
    /// Places the interface element `uiTrans` over `worldTrans`, at its size.
    virtual void SetWorldTransToMatch(engine::Transform* /*worldTrans*/, engine::RectTransform* /*uiTrans*/) {}
    /// A seed shared by an effect and its shadow copy.
    virtual int GetParticleRandomSeed() { return 0; }

    // ---- targets and rewards ----------------------------------------------
    /// Counts `item` against the level targets; true when it counted (it then flies to its cell).
    virtual bool CheckTarget(BaseElement* /*item*/, bool /*destroyed*/) { return false; }
    /// One unit of an obstacle target gone (board count −1, target −1,
    /// "RefreshTarget"); false when no such target is pending.
    virtual bool CheckObsTarget(int /*elemId*/) { return false; }
    /// A collected reward piece (diamond, coin): board count −1 and, with a
    /// target cell, its icon flies there.
    virtual void CollectBoonusItem(BaseElement* /*element*/, float /*delayTime*/, bool /*needRotate*/) {}
    /// Pieces being collected (collect animations running); the level end waits while above 0.
    virtual void AddCollectingCount(int /*delta*/) {}
    /// Counts `item` as a pending level target and sends the display object
    /// `other` flying from `startPos` to its target cell, where it is destroyed;
    /// true when it flies (the board count is not changed).
    virtual bool CheckSpecialTarget(BaseElement* /*item*/, engine::Transform* /*other*/, glm::vec3 /*startPos*/) {
        return false;
    }
    /// Counts an obstacle that an element unlocks before it goes; true when it counted.
    virtual bool CheckUnlockBeforeTarget(BaseElement* /*item*/) { return false; }
    /// Counts a cleared piece for the daily activity (`isTrigger`: `center` fired it).
    virtual void AddCleanNum(BoardItem* /*item*/, bool /*isTrigger*/, BoardItem* /*center*/) {}
    /// A settlement coin flying from `startPos` after `delayTime` seconds.
    virtual void AddSettleReward(glm::vec3 /*startPos*/, float /*delayTime*/) {}
    /// The level's remaining targets (element id to count), or null.
    virtual const IntMap<int>* LevelTargets() const { return nullptr; }
    /// The interface cell of level target `elemId`, or null.
    virtual engine::Transform* TargetCell(int /*elemId*/) const { return nullptr; }
    /// The animator of that cell, or null.
    virtual engine::Animator* TargetAnimator(int /*elemId*/) const { return nullptr; }

    // ---- level end --------------------------------------------------------
    /// Every target is met (or the moves ran out, or no level runs).
    virtual bool IsGameOver() const { return false; }
    /// Re-checks win and loss now; `info` names the caller in the log.
    virtual void CheckWinLose(const std::string& /*info*/) {}

    // ---- bags and blind boxes ----------------------------------------------
    /// Pieces the bags of the level still have to release.
    virtual int IncubateLeftCount() const { return 0; }
    virtual void SetIncubateLeftCount(int /*count*/) {}
    /// A move was used since the board was last stable (blind boxes then redraw their prize).
    virtual bool AttackBlindBox() const { return false; }

    // ---- fish tanks ---------------------------------------------------------
    /// The fish generator, made when the board is built for a level with a
    /// fish target; null otherwise. Valid while the level runs.
    virtual SeededRandom* FishRandom() { return nullptr; }

    // ---- delayed calls ----------------------------------------------------
    /// Runs `callback` after `delay` seconds, with the level's other delayed
    /// calls (neutral: on the frame timer all the same).
    virtual void DelayCall(float delay, Callback callback);
    /// The same, cancellable through `handle`.
    virtual void DelayCall(float delay, Callback callback, vp_Timer::Handle& handle);
    /// Runs `callback` one frame step (0.02 s) later.
    virtual void DelayFrameCall(Callback callback);

    // ---- the hint engine --------------------------------------------------
    /// Looks for a move (after a short delay with `delayCheck`); a board without one is shuffled.
    virtual void CheckPossibleCombines(bool /*delayCheck*/) {}
    /// Hides a shown hint and restarts its wait.
    virtual void ResetAIState() {}

    // ---- the tutorial -----------------------------------------------------
    /// Whether the tutorial lets the pieces on cells `cells` move (neutral: yes).
    virtual bool CanMoveItem(const std::vector<int>& /*cells*/) const { return true; }
    /// Reports a player action to the tutorial.
    virtual void DoGuideAction(FingerEvent /*fingerEvent*/, const std::vector<int>& /*values*/) {}

    // ---- registries -------------------------------------------------------
    // A piece adds itself while it is placed or in flight and removes itself
    // when it leaves, however it leaves (its OnDisable or OnDestroy), so no
    // registry points at a piece that is gone. Walks over a registry run on a
    // copy: a callback may add or remove.

    /// A level-target icon in flight holds the level end until it lands.
    virtual void AddFlyingIcon(TargetItem* /*icon*/) {}
    virtual void RemoveFlyingIcon(TargetItem* /*icon*/) {}
    /// The icons in flight, oldest first: a copy.
    virtual std::vector<TargetItem*> FlyingIcons() const { return {}; }
    /// A counted icon landed and none is left in flight: the level flow goes on.
    virtual void FlyingIconsLanded() {}

    /// Cup holders by group (`obsInfo.status`).
    virtual void AddCupHolderObsToDic(ObsCupHolder* /*obs*/) {}
    virtual void RemoveCupHolderObs(ObsCupHolder* /*obs*/) {}
    /// Runs `action` on every holder of `groupId`.
    virtual void PlaySameInGroup(int /*groupId*/, const std::function<void(ObsCupHolder*)>& /*action*/) {}
    /// Breaks the group when none of its cups is left; true when it broke (or never was).
    virtual bool CheckCupClear(int /*groupId*/) { return true; }

    /// Curtains by the element they wait for (`obsInfo.incId`), in their order.
    virtual void AddCurtainToDic(ObsCurtain* /*curtain*/) {}
    virtual void RemoveCurtain(ObsCurtain* /*curtain*/) {}
    virtual bool IsCurtainTarget(int /*elemId*/) const { return false; }
    /// The first curtain waiting for `elemId`, or null.
    virtual ObsCurtain* GetObsCurtainById(int /*elemId*/) const { return nullptr; }

    /// Letters by element id.
    virtual void AddMultiObsToDic(ObsLetter* /*obs*/) {}
    virtual void RemoveMultiObs(ObsLetter* /*obs*/) {}
    /// A cover of a letter of `elemId` that fly bomb `instanceID` may hit, or null.
    virtual BaseElement* GetMultiObsFlyTarget(int /*elemId*/, int /*instanceID*/) { return nullptr; }
    /// Whether `elemId` is a kind of multi-cell obstacle on this level.
    virtual bool IsMultiGridObs(int /*elemId*/) const { return false; }
    /// The element ids that curtains wait for, in their order.
    virtual std::vector<int> CurtainWaitIds() const { return {}; }

    /// The nails, each once.
    virtual void AddObsNail(ObsNail* /*obs*/) {}
    virtual void RemoveObsNail(ObsNail* /*obs*/) {}
    /// Lets one nail, drawn at random, grow into a free neighbour.
    virtual void SpreadNail() {}
};

}  // namespace game
