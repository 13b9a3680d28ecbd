// The pieces' view of the level controller: the flow operations pieces call
// and the registries they join, answered by the controller and by the hint
// engine and tutorial it drives.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Transform.h"
#include "match/board/CameraManager.h"
#include "match/pieces/PieceHost.h"
#include "match/play/AI.h"
#include "match/play/GuideManager.h"
#include "match/play/HostLinks_private.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// The level end is re-checked this long after the last icon landed.
constexpr float kLandedEndCheckDelay = 0.3f;

// Answers what pieces ask of the match by passing it to the level controller, or to the hint
// engine, the tutorial and the camera manager. Pieces see only the `PieceHost` interface, and
// `MakePieceLink` hands the link out under that type. The link keeps no state of its own beyond a
// reference to the controller, so answers reflect the controller at the moment of the call. Most
// calls go straight through; the target lookups and the handling of landed icons add logic of
// their own.
class PieceLink final : public PieceHost {
public:
    explicit PieceLink(LevelManager& owner) : owner_(owner) {}

    // The controller itself serves as the tuning, so pieces read its current values and not a
    // copy.
    const PieceTuning& Tuning() const override { return owner_; }
    GameState GameStatus() const override { return owner_.GameStatus(); }
    int ChooseId() const override { return owner_.ChooseId; }

    // With `isPlaying` false the step is still used up, but the controller neither closes nor
    // opens a round for it.
    void ReduceStep(bool isPlaying) override { owner_.ReduceStep(isPlaying); }
    // This is where the last accepted press began, not where the pointer is now; `PointerPosition`
    // gives that.
    glm::vec3 PressPosition() const override { return owner_.mousePos; }
    bool PointerPosition(glm::vec3& out) const override {
        out = owner_.GetMousePosition();
        // A position can be given in every case, since the controller falls back to screen
        // coordinates when it has no camera.
        return true;
    }
    bool IsInvalidValue(float value) const override { return owner_.IsInvalidValue(value); }

    void DestroyCombine(const Combine& combine, bool isSlide) override { owner_.DestroyCombine(combine, isSlide); }
    void PlayLineBombEffect(Square* center, bool isHori, int instanceId, bool withRange, bool spreadable) override {
        owner_.PlayLineBombEffect(center, isHori, instanceId, withRange, spreadable);
    }
    engine::GameObject* PlayParticleEffect(const std::string& tag, glm::vec3 position, float lifetime) override {
        return owner_.PlayParticleEffect(tag, position, lifetime, nullptr);
    }
    engine::GameObject* PlayParticleEffect(const std::string& tag, glm::vec3 position, float lifetime,
                                           Callback onEnd) override {
        return owner_.PlayParticleEffect(tag, position, lifetime, std::move(onEnd));
    }
    void PlayCheerEffect(Square* square, int index) override { owner_.PlayCheerEffect(square, index); }
    void DestroyItemsFromCenter(Square* center, int maxColOffset, int maxRowOffset, bool isRainbow, int instanceId,
                                Callback callback, bool withRug) override {
        // The blast runs as a coroutine started on the controller, not on the piece that asked,
        // and this call does not wait for it to end. The callback is moved into the routine.
        owner_.StartCoroutine(owner_.IDestroyItemsFromCenter(center, maxColOffset, maxRowOffset, isRainbow, instanceId,
                                                             std::move(callback), withRug));
    }
    void SetPostProcessing(bool isOn) override {
        // Without a camera manager the effect is skipped silently; pieces need not test for it.
        if (CameraManager* camera = CameraManager::Ins()) camera->SetPostProcessing(isOn);
    }
    void PlayShakeAnim(bool isStrong) override {
        if (CameraManager* camera = CameraManager::Ins()) camera->PlayShakeAnim(isStrong);
    }
    int GetPianoNoteIndex() override { return owner_.GetPianoNoteIndex(); }
    glm::vec3 World2MatchUIPos(glm::vec3 position) const override { return owner_.World2MatchUIPos(position); }
    void SetWorldTransToMatch(engine::Transform* worldTrans, engine::RectTransform* uiTrans) override {
        owner_.SetWorldTransToMatch(worldTrans, uiTrans);
    }
    int GetParticleRandomSeed() override { return owner_.GetParticleRandomSeed(); }

    bool CheckTarget(BaseElement* item, bool destroyed) override { return owner_.CheckTarget(item, destroyed); }
    bool CheckObsTarget(int elemId) override { return owner_.CheckObsTarget(elemId); }
    void CollectBoonusItem(BaseElement* element, float delayTime, bool needRotate) override {
        owner_.CollectBoonusItem(element, delayTime, needRotate);
    }
    // The delta is signed and nothing clamps the sum, so additions and removals have to balance:
    // +3 followed by three times -1 is back where it began.
    void AddCollectingCount(int delta) override { owner_.collectingItemCount += delta; }
    bool CheckSpecialTarget(BaseElement* item, engine::Transform* other, glm::vec3 startPos) override {
        return owner_.CheckSpecialTarget(item, other, startPos);
    }
    bool CheckUnlockBeforeTarget(BaseElement* item) override { return owner_.CheckUnlockBeforeTarget(item); }
    void AddCleanNum(BoardItem* item, bool isTrigger, BoardItem* center) override {
        owner_.AddCleanNum(item, isTrigger, center);
    }
    void AddSettleReward(glm::vec3 startPos, float delayTime) override { owner_.AddSettleReward(startPos, delayTime); }
    engine::Transform* TargetCell(int elemId) const override {
        // Looked up with `find`, because `operator[]` would add an empty entry for an unknown id
        // and so upset the `targetCells.empty()` test in `FlyingIconsLanded`. Null can also mean
        // that the entry exists but its object is gone.
        auto it = owner_.targetCells.find(elemId);
        return it == owner_.targetCells.end() ? nullptr : it->second.Get();
    }
    engine::Animator* TargetAnimator(int elemId) const override {
        auto it = owner_.targetAnims.find(elemId);
        // Null covers three cases: no entry for the id, an object that is gone, and an object that
        // is not an `Animator`.
        return it == owner_.targetAnims.end() ? nullptr : dynamic_cast<engine::Animator*>(it->second.Get());
    }

    // Hands out the controller's own pointer without copying the map, so fetch it anew instead of
    // keeping it.
    const IntMap<int>* LevelTargets() const override { return owner_.levelTargets; }

    bool IsGameOver() const override { return owner_.IsGameOver(); }
    void CheckWinLose(const std::string& info) override { owner_.CheckWinLose(info); }

    int IncubateLeftCount() const override { return owner_.incubateLeftCount; }
    void SetIncubateLeftCount(int count) override { owner_.incubateLeftCount = count; }
    bool AttackBlindBox() const override { return owner_.attackBlindBox; }
    // Null when the controller has no such generator. Otherwise the pointer leads to the
    // controller's own one, so draws by different pieces advance a single shared sequence.
    SeededRandom* FishRandom() override { return owner_.fishRnd ? &*owner_.fishRnd : nullptr; }

    void DelayCall(float delay, Callback callback) override { owner_.DelayCall(delay, std::move(callback)); }
    void DelayCall(float delay, Callback callback, vp_Timer::Handle& handle) override {
        owner_.DelayCall(delay, std::move(callback), handle);
    }
    void DelayFrameCall(Callback callback) override { owner_.DelayFrameCall(std::move(callback)); }

    void CheckPossibleCombines(bool delayCheck) override { AI::Ins()->CheckPossibleCombines(delayCheck); }
    void ResetAIState() override { AI::Ins()->ResetAIState(); }

    bool CanMoveItem(const std::vector<int>& cells) const override { return GuideManager::Ins().CanMoveItem(cells); }
    void DoGuideAction(FingerEvent fingerEvent, const std::vector<int>& values) override {
        GuideManager::Ins().DoGuideAction(fingerEvent, values);
    }

    void AddFlyingIcon(TargetItem* icon) override {
        // Null is kept out here, so code walking the list gets no null from this call.
        if (icon) owner_.flyingItems.push_back(icon);
    }
    // Removes every entry for the icon and does nothing if there is none. The list holds plain
    // pointers, so an icon has to be taken out before it is destroyed.
    void RemoveFlyingIcon(TargetItem* icon) override { std::erase(owner_.flyingItems, icon); }
    // Returned by value, so a caller may add or remove icons while it walks the result.
    std::vector<TargetItem*> FlyingIcons() const override { return owner_.flyingItems; }
    void FlyingIconsLanded() override {
        // The tutorial may go on only once the board has settled, and only in a level that shows
        // target cells.
        if (!owner_.targetCells.empty() && owner_.IsBoardStable(false))
            GuideManager::Ins().StartGuide(GuideManager::Callback(nullptr), nullptr);
        if (owner_.IsGameOver()) {
            // The level may be gone before the delay is over, so the callback holds a `Ref` and
            // tests it instead of capturing the link or the bare controller.
            owner_.DelayCall(kLandedEndCheckDelay, [level = engine::Ref<LevelManager>(&owner_)] {
                if (LevelManager* lm = level.Get()) lm->CheckWinLose("target");
            });
        } else {
            // The game goes on, so the hint engine is asked to look for moves again, with its
            // delayed check.
            CheckPossibleCombines(true);
        }
    }

    void AddCupHolderObsToDic(ObsCupHolder* obs) override { owner_.AddCupHolderObsToDic(obs); }
    void RemoveCupHolderObs(ObsCupHolder* obs) override { owner_.RemoveCupHolderObs(obs); }
    void PlaySameInGroup(int groupId, const std::function<void(ObsCupHolder*)>& action) override {
        owner_.PlaySameInGroup(groupId, action);
    }
    bool CheckCupClear(int groupId) override { return owner_.CheckCupClear(groupId); }

    void AddCurtainToDic(ObsCurtain* curtain) override { owner_.AddCurtainToDic(curtain); }
    void RemoveCurtain(ObsCurtain* curtain) override { owner_.RemoveCurtain(curtain); }
    bool IsCurtainTarget(int elemId) const override { return owner_.IsCurtainTarget(elemId); }
    ObsCurtain* GetObsCurtainById(int elemId) const override { return owner_.GetObsCurtainById(elemId); }

    void AddMultiObsToDic(ObsLetter* obs) override { owner_.AddMultiObsToDic(obs); }
    void RemoveMultiObs(ObsLetter* obs) override { owner_.RemoveMultiObs(obs); }
    BaseElement* GetMultiObsFlyTarget(int elemId, int instanceID) override {
        return owner_.GetMultiObsFlyTarget(elemId, instanceID);
    }

    // Asks with `contains`, so an unknown id is not added to the registry.
    bool IsMultiGridObs(int elemId) const override { return owner_.multiGridObs.contains(elemId); }
    // Collects the keys of the curtain registry into a new list. It is a snapshot: curtains that
    // join or leave later do not change it, and with none registered it is empty.
    std::vector<int> CurtainWaitIds() const override {
        std::vector<int> ids;
        for (const auto& entry : owner_.obsCurtains) ids.push_back(entry.first);
        return ids;
    }

    void AddObsNail(ObsNail* obs) override { owner_.AddObsNail(obs); }
    void RemoveObsNail(ObsNail* obs) override { owner_.RemoveObsNail(obs); }
    void SpreadNail() override { owner_.SpreadNail(); }

private:
    // A plain reference does not keep the controller alive, so it has to outlive every shared copy
    // of the link.
    LevelManager& owner_;
};

}  // namespace

// Each call makes a new link. Since links hold nothing but the reference, several of them for one
// controller give the same answers.
std::shared_ptr<PieceHost> MakePieceLink(LevelManager& owner) {
    return std::make_shared<PieceLink>(owner);
}

}  // namespace game
