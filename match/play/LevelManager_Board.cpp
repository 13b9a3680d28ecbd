// The board's view of the level controller: the questions cells ask,
// answered from the controller's state.
#include <memory>
#include <string>

#include "engine/Log.h"
#include "match/board/BoardHost.h"
#include "match/pieces/TargetItem.h"
#include "match/play/AI.h"
#include "match/play/GuideManager.h"
#include "match/play/HostLinks_private.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Answers the board's questions from the LevelManager it was built with, or from the shared AI and
// GuideManager, so a caller needs only the BoardHost interface. It stores no state of its own: an
// answer reflects the controller at the moment of the call, and the setters act on the controller
// directly. Only a reference to the controller is kept, so the controller must outlive the link.
class BoardLink final : public BoardHost {
public:
    explicit BoardLink(LevelManager& owner) : owner_(owner) {}

    GameState GameStatus() const override { return owner_.GameStatus(); }
    SeededRandom& LevelRandom() override { return LevelManager::rnd(); }
    int SelectPropId() const override { return owner_.selectPropId; }
    bool BlockTouch() const override { return owner_.BlockTouch(); }
    void SetBlockTouch(bool value) override { owner_.SetBlockTouch(value); }
    void PlayGloveEffect(Square* square) override { owner_.PlayGloveEffect(square); }
    void PlayHairdryerEffect(Square* square) override { owner_.PlayHairdryerEffect(square); }
    void PlayShaverEffect(Square* square) override { owner_.PlayShaverEffect(square); }
    const BoardTuning& Tuning() const override { return owner_; }
    bool TryGetTarget(int elemId, int& left) const override { return owner_.TryGetTarget(elemId, left); }
    bool IsDropLimited(int elemId) const override { return owner_.IsDropLimited(elemId); }
    int GetElemIdByIndex(int rank) override { return owner_.GetElemIdByIndex(rank); }
    void CheckWinLoseBySquare() override { owner_.CheckWinLoseBySquare(); }
    void ChangeElemSort(int elemId, bool add) override { owner_.ChangeElemSort(elemId, add); }
    void CheckElemCondition(int elemId) override { owner_.CheckElemCondition(elemId); }
    // Non-owning: null while no level data is set, and tied to the level that levelData holds now,
    // so don't keep it across a load.
    LevelData* CurrentLevel() override { return owner_.levelData.get(); }
    FieldBoard* CurrentBoard() override { return owner_.field; }
    void FitTargetIcon(TargetItem& icon) override { icon.FitImages(owner_.cellWidth); }
    bool HasPossibleMove() override {
        bool blockCheck = false;
        return AI::Ins()->IsExistCombineable(blockCheck);
    }
    // emplace discards an existing generator, so setting the same seed again restarts its sequence
    // from the beginning.
    void SetNailRandom(int seed) override { owner_.nailRandom.emplace(seed); }
    void SetFishRandom(int seed) override { owner_.fishRnd.emplace(seed); }
    void SetIncubateLeftCount(int count) override { owner_.incubateLeftCount = count; }
    // The event travels as a plain int, with 0 standing for no current guide step; DoGuideAction
    // casts the int back without a range check.
    int CurGuideFingerEvent() const override {
        const GuideData* step = GuideManager::Ins().GetCurGuideData();
        return step ? static_cast<int>(step->fingerEvent) : 0;
    }
    void DoGuideAction(int fingerEvent, const std::vector<int>& values) override {
        GuideManager::Ins().DoGuideAction(static_cast<FingerEvent>(fingerEvent), values);
    }

private:
    LevelManager& owner_;
};

}  // namespace

// The shared pointer owns the link alone and does not prolong the controller's life.
std::shared_ptr<BoardHost> MakeBoardLink(LevelManager& owner) {
    return std::make_shared<BoardLink>(owner);
}

}  // namespace game
