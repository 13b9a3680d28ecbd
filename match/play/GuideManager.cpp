// The tutorial's steps and its touch gate. A board step's ending condition is
// checked when it starts: one that no press, swap or button can meet would
// refuse every touch for the rest of the level, so it is logged and passed.
#include "match/play/GuideManager.h"

#include <algorithm>
#include <utility>

#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/ResManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "match/board/BaseElement.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"
#include "match/play/GuideCtrl.h"
#include "match/play/GuideSquare.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// The delay handed to DelayCall in FinishStep before a cooling left by a board step is lifted. An
// interface step gets no such timer.
constexpr float kBoardCooling = 0.5f;

// Null when there is no data manager. SetGuideData then skips its level check, and SaveGuideLevel
// writes nothing.
GameUserInfo* PlayerRecord() {
    LocalDataManager* manager = LocalDataManager::instance();
    return manager ? manager->UserInfo() : nullptr;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsBoardStep(const GuideData& step) {
    return step.scene == GuideScene::Game;
}

// Goes by what the step lights, not by its scene, so it can disagree with IsBoardStep. StartGuide
// uses it to choose between lighting cells and needing an interface node.
bool DrawsOnBoard(const GuideData& step) {
    return step.highlightType == HighlightType::Board || step.highlightType == HighlightType::Element;
}

// A real cell of the running board by its number, or null.
Square* RealCell(int number) {
    LevelManager* lm = LevelManager::Ins();
    Square* sq = lm ? lm->GetSquare(number) : nullptr;
    return sq && !sq->isSqNone ? sq : nullptr;
}

std::string StepName(const GuideData& step, int index) {
    return "step " + std::to_string(index) + " (id " + std::to_string(step.id) + ")";
}

}  // namespace

const std::vector<std::string>& GuideManager::ScriptingApi() {
    static const std::vector<std::string> names{"Ins",        "CanMoveItem",   "SetGuideData",      "GetCurGuideData",
                                                "StartGuide", "DoGuideAction", "IsSquareHighlight", "SkipGuide",
                                                "FixupGuide", "IsGuiding"};
    return names;
}

// ---- steps -----------------------------------------------------------------

void GuideManager::SetGuideData(std::string_view dataStr, Callback completeCall, bool replace) {
    // A script that cannot be read becomes an empty list, and the return below then leaves the
    // held steps as they are.
    std::vector<GuideData> steps = GuideData::ReadList(dataStr, "SetGuideData").value_or(std::vector<GuideData>{});
    guideCompleteCall = std::move(completeCall);
    LogCtrl::Log("guide data " + engine::Debug::Clip(JsonRecord::WriteText(steps)));
    if (steps.empty()) return;
    // New steps go first: new A, B with C held gives A, B, C. The held ones are copied, not moved,
    // because the call below retires the old list whole for scripts that still refer to it.
    if (!replace && curGuideDatas) steps.insert(steps.end(), curGuideDatas->begin(), curGuideDatas->end());
    SetGuideData(std::move(steps));
}

void GuideManager::SetGuideData(std::vector<GuideData> guideDatas) {
    // With the tutorial level at 5, steps for level 5 are refused and steps for level 6 are taken.
    // A refusal returns before anything changes, so the held steps and flags stay. Without a
    // record the steps are accepted.
    if (GameUserInfo* user = PlayerRecord(); user && user->GuideLevel() >= user->Level()) return;
    // Read before the move below, which would leave the list empty and turn the tutorial off.
    const bool any = !guideDatas.empty();
    RetireSteps();
    if (any) curGuideDatas = std::move(guideDatas);
    isGuiding = any;
    highlightSquares.clear();
    // The clearing of a cooling is a delayed call that a level change
    // cancels; new steps must not inherit a cooling nothing will end.
    guideCooling = false;
    interfaceCooling_ = false;
}

const GuideData* GuideManager::StepAt(int index) const {
    // Running past the end gives null, which is how FinishStep learns that the last step is done.
    if (!curGuideDatas || index < 0 || index >= static_cast<int>(curGuideDatas->size())) return nullptr;
    return &(*curGuideDatas)[static_cast<std::size_t>(index)];
}

const GuideData* GuideManager::GetCurGuideData() const {
    return isGuiding ? StepAt(curStep) : nullptr;
}

GuideData* GuideManager::GetCurGuideData() {
    // The cast is sound because this overload runs only on a non-const manager, which owns the
    // steps.
    return const_cast<GuideData*>(static_cast<const GuideManager&>(*this).GetCurGuideData());
}

void GuideManager::RetireSteps() {
    // Moving a vector hands over its buffer, so pointers to its steps stay valid here, even when
    // the outer list grows later. Retired lists are not freed while the manager lives; empty ones
    // are not kept.
    if (curGuideDatas && !curGuideDatas->empty()) retiredSteps_.push_back(std::move(*curGuideDatas));
    curGuideDatas.reset();
}

// Passing true only sets the flag. Passing false is the full shutdown: steps retired, index back
// to 0, coolings dropped and the game status put back to Playing. It neither saves the level nor
// runs the completion callback; EndGuide and SkipGuide do that around it.
void GuideManager::SetIsGuiding(bool value) {
    isGuiding = value;
    if (value) return;
    RetireSteps();
    curStep = 0;
    isInGuideStep = false;
    if (LevelManager* lm = LevelManager::Ins()) lm->SetGameStatus(GameState::Playing);
    guideCooling = false;
    interfaceCooling_ = false;
}

// ---- showing a step --------------------------------------------------------

bool GuideManager::StartGuide() {
    return StartGuide(Callback{}, nullptr);
}

bool GuideManager::StartGuide(Callback callback, engine::RectTransform* rectTrans) {
    const GuideData* step = GetCurGuideData();
    // An interface step's cooling would otherwise hold the following board
    // step back until the tutorial ends, refusing every touch meanwhile.
    if (guideCooling && interfaceCooling_ && step && IsBoardStep(*step)) {
        guideCooling = false;
        interfaceCooling_ = false;
    }
    // True although nothing is shown: a cooling delays the step, it does not mean there is none. A
    // step already on screen gives false on the next line.
    if (guideCooling) return true;
    if (!step || isInGuideStep) return false;
    LevelManager* lm = LevelManager::Ins();
    if (IsBoardStep(*step)) {
        // The step stays current and is not marked as shown, so a later call can still start it.
        if (!lm || lm->GameStatus() == GameState::GameOver) return true;
        if (!CanStepEnd(*step)) {
            LogCtrl::EngineError("GuideManager: " + StepName(*step, curStep) +
                                 " can never end on this board; the tutorial moves on");
            FinishStep(false);
            // FinishStep has moved curStep on by one without cooling, so the retry looks at the
            // next step. Each pass uses up one step, and running out of steps clears isGuiding,
            // which ends the recursion.
            return isGuiding ? StartGuide(std::move(callback), rectTrans) : true;
        }
    }
    if (DrawsOnBoard(*step)) {
        LightCells(*step);
    } else if (step->highlightType != HighlightType::None && !rectTrans) {
        // The step points at an interface node but none was given, so listeners are notified and
        // the step is left unstarted. Board highlights and steps without a highlight need no node.
        MessageCenter::Dispatch("CheckGuideData");
        return true;
    }
    // The atlas callback may run after this function returns, when the current step may have
    // changed, so it captures a copy of the step and a Ref instead of raw pointers.
    const GuideData shown = *step;
    engine::Ref<engine::RectTransform> target(rectTrans);
    LuaFramework::ResManager::LoadSpriteAtla(AtlasName::MatchGuide, [shown, target, callback](engine::SpriteAtlas*) {
        if (GuideCtrl* panel = GuideCtrl::Ins()) panel->ShowGuide(shown, target.Get(), callback);
    });
    // Set without waiting for the atlas callback, so a second start is refused and CanMoveItem
    // applies this step's cells at once.
    isInGuideStep = true;
    return true;
}

bool GuideManager::StartGuide(IndexCallback callback, const std::vector<engine::RectTransform*>& btns,
                              engine::RectTransform* highlight) {
    if (guideCooling) return true;
    const GuideData* step = GetCurGuideData();
    if (!step || isInGuideStep) return false;
    LevelManager* lm = LevelManager::Ins();
    if (IsBoardStep(*step) && (!lm || lm->GameStatus() == GameState::GameOver)) return true;
    const GuideData shown = *step;
    std::vector<engine::Ref<engine::RectTransform>> targets(btns.begin(), btns.end());
    engine::Ref<engine::RectTransform> lit(highlight);
    LuaFramework::ResManager::LoadSpriteAtla(AtlasName::MatchGuide,
                                             [shown, targets, lit, callback](engine::SpriteAtlas*) {
                                                 std::vector<engine::RectTransform*> live;
                                                 // Each target is pushed, even one whose Get gives
                                                 // null, so the index reported to the callback still
                                                 // matches the position in btns.
                                                 for (const auto& t : targets) live.push_back(t.Get());
                                                 if (GuideCtrl* panel = GuideCtrl::Ins())
                                                     panel->ShowGuide(shown, live, lit.Get(), callback);
                                             });
    isInGuideStep = true;
    return true;
}

// Whether some route can end a board step: the background, the next button,
// or the finger action on cells of the running board.
bool GuideManager::CanStepEnd(const GuideData& step) const {
    // DoGuideAction lets a FingerEvent::None report end such a step whatever its finger event is,
    // so no cell has to be checked.
    if (step.endCond == EndCondition::None) return true;
    if (step.fingerEvent == FingerEvent::None) return step.endCond == EndCondition::ClickNext;
    if (step.fingerEvent == FingerEvent::ElemClick)
        return std::any_of(step.fingerParam.begin(), step.fingerParam.end(), [](int n) { return RealCell(n); });
    // A slide needs two listed real cells that are direct neighbours. Column 3, rows 4 and 5 give
    // 0 + 1 = 1 and pass; a diagonal pair gives 2, and a cell paired with itself gives 0.
    if (step.fingerEvent == FingerEvent::ElemSlide) {
        for (int a : step.fingerParam) {
            Square* from = RealCell(a);
            if (!from) continue;
            for (int b : step.fingerParam) {
                Square* to = RealCell(b);
                if (to && std::abs(to->col - from->col) + std::abs(to->row - from->row) == 1) return true;
            }
        }
        return false;
    }
    return true;  // interface actions, which the scripts report
}

void GuideManager::LightCells(const GuideData& step) {
    LevelManager* lm = LevelManager::Ins();
    FieldBoard* field = lm ? lm->field : nullptr;
    if (!field) return;
    std::vector<Square*> lit;
    // Element highlights search the whole board for cells holding one of the listed element ids;
    // otherwise highlightIds are cell numbers looked up directly.
    if (step.highlightType == HighlightType::Element) {
        auto wanted = [&step](BaseElement* e) { return Contains(step.highlightIds, e->elementIntId); };
        for (Square* sq : field->squaresArray)
            if (sq && !sq->isSqNone && !sq->GetBaseElems(wanted, false, true).empty()) lit.push_back(sq);
    } else {
        for (int number : step.highlightIds)
            if (Square* sq = lm->GetSquare(number)) lit.push_back(sq);
    }
    // All cells are listed before any outline reads its neighbours.
    for (Square* sq : lit) highlightSquares.emplace_back(sq);
    lm->SetBoardHighlight(true);
    // The raised state set here is undone by ResetBoard, which walks highlightSquares, so a cell
    // must be in that list before it is lit.
    for (Square* sq : lit) {
        sq->SetHighlightInGuide();
        if (GuideSquare* outline = sq->gameObject()->GetComponentInChildren<GuideSquare>(true)) {
            sq->guideSquareBg = outline;
            outline->SetSquareSprite(sq);
        }
    }
}

bool GuideManager::IsSquareHighlight(const Square* square) const {
    // Rejected first, because an entry whose Ref gives null would otherwise match a null argument.
    if (!square) return false;
    return std::any_of(highlightSquares.begin(), highlightSquares.end(),
                       [square](const engine::Ref<Square>& s) { return s.Get() == square; });
}

// ---- the touch gate and actions --------------------------------------------

bool GuideManager::CanMoveItem(const std::vector<int>& sqIndexes) const {
    if (!isGuiding) return true;
    // Between steps, cooling included, the tutorial is running with nothing on screen, and the
    // board refuses touches.
    if (!isInGuideStep) return false;
    const GuideData* step = GetCurGuideData();
    if (!step) return true;
    if (step->fingerParam.empty()) return false;
    // All the cells touched must be listed: with 12 and 13 in fingerParam, a swap of 12 and 13
    // passes and one of 13 and 14 does not. A step that lists no cells was refused above.
    return std::all_of(sqIndexes.begin(), sqIndexes.end(), [step](int n) { return Contains(step->fingerParam, n); });
}

void GuideManager::DoGuideAction(FingerEvent fEvent, const std::vector<int>& values) {
    if (!isInGuideStep) return;
    const GuideData* step = GetCurGuideData();
    if (!step) return;
    // The action must match the step's finger event. The one exception is a None report on a step
    // with no ending condition, which passes whatever finger event the step has.
    if ((fEvent != FingerEvent::None || step->endCond != EndCondition::None) && fEvent != step->fingerEvent) return;
    // An empty list of values passes, so actions that involve no cells can still end a step.
    if (!std::all_of(values.begin(), values.end(), [step](int v) { return Contains(step->fingerParam, v); })) return;
    // Steps ended by the next button, or whose successor may start right now, skip the cooling.
    FinishStep(step->endCond != EndCondition::ClickNext && step->nsCond != NextStartCondition::RightNow);
}

void GuideManager::FinishStep(bool cool) {
    // The current step must exist, which both callers check first. The copy keeps the finished
    // step at hand after curStep has moved on.
    const GuideData finished = *GetCurGuideData();
    if (cool) {
        guideCooling = true;
        if (IsBoardStep(finished)) {
            interfaceCooling_ = false;
            if (LevelManager* lm = LevelManager::Ins())
                lm->DelayCall(kBoardCooling, [] { GuideManager::Ins().guideCooling = false; });
        } else {
            // No timer clears this one. It lasts until StartGuide meets a board step, new steps
            // are set or the tutorial ends.
            interfaceCooling_ = true;
        }
    }
    ResetBoard();
    if (GuideCtrl* panel = GuideCtrl::Existing()) panel->HideGuide();
    LogCtrl::Log("startguide hideGuideUI");
    isInGuideStep = false;
    // Moved on, with isInGuideStep already cleared, before the message goes out, so a listener
    // that calls StartGuide gets the next step and is not refused.
    ++curStep;
    if (const GuideData* next = StepAt(curStep)) {
        if (!IsBoardStep(finished) && IsBoardStep(*next)) return;  // the board starts it when stable
        MessageCenter::Dispatch("CheckGuideData");
        return;
    }
    EndGuide();
}

void GuideManager::EndGuide() {
    SetIsGuiding(false);
    // Saved before the completion callback runs, so the callback already sees this level's
    // tutorial as done.
    SaveGuideLevel();
    GuideCtrl::DestroyGuidePanel();
    if (guideCompleteCall) {
        // The callback is moved out and the member cleared before the call, so it runs once and a
        // new one it sets by starting another tutorial is not wiped afterwards.
        Callback call = std::move(guideCompleteCall);
        guideCompleteCall = {};
        call();
    }
    if (LevelManager* lm = LevelManager::Ins())
        lm->DelayFrameCall([] {
            // Fetched again because the level may have changed by the time the delayed call runs.
            LevelManager* live = LevelManager::Ins();
            if (live && live->isBoardReady) live->AddPropToBoard(nullptr, false);
        });
}

void GuideManager::ResetBoard() {
    if (LevelManager* lm = LevelManager::Ins()) {
        lm->SetBoardHighlight(false);
        for (const auto& ref : highlightSquares)
            if (Square* sq = ref.Get()) sq->ResetOrderFromGuide();
    }
    highlightSquares.clear();
}

void GuideManager::SaveGuideLevel() {
    // Raising the tutorial level to the current level is what makes SetGuideData refuse steps for
    // this level from now on.
    if (GameUserInfo* user = PlayerRecord()) user->SetGuideLevel(user->Level());
}

void GuideManager::SkipGuide() {
    // Must come before the steps are retired and the panel destroyed only in the sense that it
    // clears the lit cells here; SkipGuide does not pass through FinishStep, which normally does
    // so.
    ResetBoard();
    if (GuideCtrl* panel = GuideCtrl::Existing()) panel->HideGuide();
    SetIsGuiding(false);
    GuideCtrl::DestroyGuidePanel();
    if (guideCompleteCall) {
        Callback call = std::move(guideCompleteCall);
        guideCompleteCall = {};
        call();
    }
    if (LevelManager* lm = LevelManager::Ins(); lm && lm->isBoardReady) lm->AddPropToBoard(nullptr, false);
    SaveGuideLevel();
}

void GuideManager::FixupGuide() {
    const GuideData* step = GetCurGuideData();
    // Board steps are left running, and so is a tutorial waiting between steps.
    if (isGuiding && isInGuideStep && step && !IsBoardStep(*step)) SkipGuide();
}

}  // namespace game
