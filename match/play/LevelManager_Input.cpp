// Input and moves: the per-frame touch handling, the bookkeeping of a move,
// the combo counter, the board highlight, coordinate conversions and the cell
// lookups the scripts and the board use.
#include <cmath>
#include <string>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "engine/Camera.h"
#include "engine/CameraStack.h"
#include "engine/Collider2D.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/LayerMask.h"
#include "engine/Physics2D.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "match/board/BaseElement.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelType.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Per-frame touch handling turns the primary pointer's edges into a press or a release. The press
// remembers the piece under the pointer in `lastTouchedItem`, its point in `mousePos`, and may arm
// the piece for dragging; the release disarms it and, if the pointer barely moved, counts a tap or
// double tap. Moves are booked in `ReduceStep`, which updates the counters before asking the
// conditions, while the combo counter falls back to zero through a coroutine. The cell lookups
// need `field` and answer null, false or an empty list without it.
constexpr float kDoubleTapWindow = 0.2f;
// The simulated clock sums float frame times; a window boundary hit exactly
// must still count as inside.
constexpr float kClockSlack = 1e-4f;
constexpr float kComboResetDelay = 1.5f;
constexpr int kLowStepsWarning = 5;

// Indexes come from scripts and level data: one that names no cell is reported once here.
Square* CellOrLog(const FieldBoard* field, int id, const char* who) {
    // A missing field and an unknown index end the same way, logged and null, so callers only have
    // to test the pointer.
    Square* sq = field ? field->GetSquare(id) : nullptr;
    if (!sq) LogCtrl::EngineError(std::string("LevelManager.") + who + ": no cell " + std::to_string(id));
    return sq;
}

// `Update` uses this as its gate, and `OnRelease` asks again before it counts a tap.
bool TakesTouches(GameState state) {
    return state == GameState::Tutorial || state == GameState::Playing || state == GameState::UseGameProp;
}

// The table is indexed by the enumerator's numeric value, so its order has to follow `GameState`;
// a value outside it gives an empty text.
const char* StateName(GameState state) {
    static const char* const names[] = {
        "PrepareGame", "AddPreProp",       "Tutorial", "Pause",    "Playing",  "PreFailed",    "UseGameProp",
        "Failed",      "PreWinAnimations", "Win",      "GameOver", "ClearObs", "ClearComplete"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "";
}

// The primary pointer: the first touch, else the left mouse button.
bool PointerWentDown() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    return engine::Input::GetMouseButtonDown(0);
}

// A cancelled touch counts as a release too, or a piece armed by the press would stay armed when
// the system takes the touch away.
bool PointerWentUp() {
    if (engine::Input::touchCount() > 0) {
        const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
        return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    }
    return engine::Input::GetMouseButtonUp(0);
}

glm::vec3 PointerScreenPosition() {
    if (engine::Input::touchCount() > 0) {
        const glm::vec2 p = engine::Input::GetTouch(0).position;
        return {p.x, p.y, 0.0f};
    }
    const glm::vec3 p = engine::Input::mousePosition();
    return {p.x, p.y, 0.0f};
}

// Without an event system nothing counts as covered, and the pointer reaches the board.
bool PointerOverInterface(const engine::EventSystem* es) {
    if (!es) return false;
    const glm::vec3 p = PointerScreenPosition();
    return es->IsPointerOverGameObject({p.x, p.y});
}

bool ForAnchor() {
    const GameConfig* config = GameConfig::Instance();
    return config && config->ForAnchor;
}

// The tutorial's veto on touching a cell.
bool GuideAllowsCell(int cellIndex) {
    return GuideManager::Ins().CanMoveItem({cellIndex});
}

}  // namespace

// ---- touches ---------------------------------------------------------------

void LevelManager::Update() {
    // At most one edge is handled per frame, the press being tested first.
    if (blockTouch || !TakesTouches(gameStatus)) return;
    if (PointerWentDown())
        OnPress();
    else if (PointerWentUp())
        OnRelease();
}

void LevelManager::OnPress() {
    // A highlighted board is drawn above the interface (see `SetBoardHighlight`), so the interface
    // no longer shields it from touches.
    if (!isHighlight && PointerOverInterface(curEs)) return;
    const glm::vec3 point = GetMousePosition();
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint({point.x, point.y}, engine::LayerMask::GetMask({"Item"}));
    if (!hit) {
        // With a prop selected, a press that hits no item is announced instead of ignored, except
        // in the tutorial.
        if (selectPropId > 0 && gameStatus != GameState::Tutorial) {
            MessageCenter::Dispatch("UseGameProp", true);
            LogCtrl::Log(std::string("onclick space") + StateName(gameStatus));
        }
        return;
    }
    BaseElement* piece = hit->gameObject()->GetComponent<BaseElement>();
    // Remembered before the checks below, so the release also sees a piece that was not armed;
    // that is how a tap still works in the `UseGameProp` state, where dragging is off.
    lastTouchedItem = piece;
    if (!piece || !piece->square || !GuideAllowsCell(piece->square->index)) return;
    // The release measures its travel from this point, and pieces read it through `PressPosition`.
    mousePos = point;
    const bool canDrag = gameStatus == GameState::Playing || gameStatus == GameState::Tutorial;
    if (canDrag && !IsGameOver() && piece->CanElemJoinMatch() && piece->square->CanGoOut()) {
        if (ForAnchor()) MessageCenter::Dispatch("ClickItem", std::string("down"), piece->square->index);
        piece->ClickItem(true);
        piece->dragThis = true;
    }
}

void LevelManager::OnRelease() {
    if (!isHighlight && PointerOverInterface(curEs)) return;
    if (ForAnchor()) MessageCenter::Dispatch("ClickItem", std::string("up"));
    BaseElement* piece = lastTouchedItem.Get();
    // A piece without a cell was never armed: it is only let go.
    if (piece && (!piece->square || GuideAllowsCell(piece->square->index))) {
        // Disarming does not depend on the tap test below: after a long drag or a finished game
        // the piece must still lose `dragThis`.
        piece->ClickItem(false);
        piece->dragThis = false;
        if (piece->square && TakesTouches(gameStatus) && !IsGameOver() &&
            glm::distance(mousePos, GetMousePosition()) < minMoveDistance) {
            const float now = engine::Time::time();
            // The first tap acts at once and is not held back for a second one. A tap at 3.0 s
            // calls `ClickElement`; another on the same piece at 3.2 s calls `DoDoubleClick`,
            // while one at 3.3 s counts as a new first tap.
            if (lastClickItem.Get() == piece && now - lastClickTime <= kDoubleTapWindow + kClockSlack) {
                piece->DoDoubleClick();
            } else {
                lastClickItem = piece;
                lastClickTime = now;
                piece->ClickElement();
            }
        }
    }
    lastTouchedItem = nullptr;
}

glm::vec3 LevelManager::GetMousePosition() const {
    const glm::vec3 screen = PointerScreenPosition();
    const engine::Camera* camera = gameCamera.Get();
    // Without a camera the raw screen point is returned, so distances are then in pixels instead
    // of world units.
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

bool LevelManager::IsInvalidValue(float value) const {
    // Both bounds are exclusive: a value equal to either one is not invalid.
    return minInvalidValue < value && value < maxInvalidValue;
}

// ---- moves -----------------------------------------------------------------

void LevelManager::ReduceStep(bool isPlaying) {
    // Read before the increment below, which would make the test fail on the very first move.
    const bool firstMove = curUseSteps == 0;
    --limitStep;
    ++curUseSteps;
    // Props held back until the first move are placed here, and clearing the flag makes that
    // happen once.
    if (firstMove && waitStepToAddProp) {
        AddPropToBoard(nullptr, false);
        waitStepToAddProp = false;
    }
    SetDropMatchTimes(0);
    CheckCondition2(ConditionType::None);
    if (isPlaying) {
        // A round is closed by the move after it: while `roundStarted` is false a move sends
        // nothing, so three moves from a fresh start send `RoundOver` twice.
        if (roundStarted) MessageCenter::Dispatch("RoundOver");
        roundStarted = true;
        attackBlindBox = true;
        destroyedNailInRound = false;
    }
    // The conditions are checked after the counters and round flags have changed, so they see the
    // state that includes this move.
    CheckCondition(ConditionType::Step);
    CheckCondition(ConditionType::Round);
    CheckCondition2(ConditionType::Step);
    CheckCondition2(ConditionType::Round);
    MessageCenter::Dispatch("RefreshStep");
    const bool puzzle = levelData && levelData->levelType == LevelType::Puzzle;
    // Tested for equality so that the warning sounds on the step from 6 to 5 and not again at 4.
    // Missing level data counts as no puzzle.
    if (limitStep == kLowStepsWarning && isPlaying && !puzzle)
        LuaFramework::SoundManager::PlaySound(SoundKey::LowStepsTip, 1.0f);
}

void LevelManager::SetComboTimes(int value) {
    comboTimes = value;
    static const std::string* const sounds[] = {&SoundKey::Combo1, &SoundKey::Combo2, &SoundKey::Combo3,
                                                &SoundKey::Combo4, &SoundKey::Combo5, &SoundKey::Combo6};
    // Values 1 to 5 pick the sound of the same number, so 3 reads `sounds[2]`; other non-zero
    // values, such as 8, play the sixth. Zero is silent, which keeps the reset quiet.
    if (value != 0) LuaFramework::SoundManager::PlaySound(*sounds[value >= 1 && value <= 5 ? value - 1 : 5], 1.0f);
    // The old wait is stopped first, so the reset delay counts from the latest combo and not from
    // the first.
    if (comboStop_) StopCoroutine(comboStop_);
    comboStop_ = StartCoroutine(IComboStop());
}

engine::Routine LevelManager::IComboStop() {
    co_await engine::WaitForSeconds{kComboResetDelay};
    // The handle is dropped before the call below; otherwise `SetComboTimes` would stop the very
    // coroutine it is running in.
    comboStop_ = {};
    SetComboTimes(0);
}

void LevelManager::SetBoardHighlight(bool hightlight) {
    if (hightlight == isHighlight) return;
    isHighlight = hightlight;
    if (engine::Camera* camera = gameCamera.Get()) {
        const engine::Camera* ui = uiCamera.Get();
        // One above the interface camera: with that at depth 2 the board goes to 3, and without
        // one to 1. Switching off sets -1.
        camera->depth = hightlight ? (ui ? ui->depth : 0.0f) + 1.0f : -1.0f;
    }
    if (engine::Camera* main = engine::Camera::main())
        if (auto* stack = main->GetComponent<engine::CameraStack>()) stack->SortByDepth();
}

// ---- cells -----------------------------------------------------------------

Square* LevelManager::GetSquare(int col, int row, bool safe) const {
    return field ? field->GetSquare(col, row, safe) : nullptr;
}

Square* LevelManager::GetSquare(int index) const {
    return field ? field->GetSquare(index) : nullptr;
}

// Gaps are left out, so a position in the result is not a column: if column 1 is `isSqNone`, entry
// 1 is the cell of column 2.
std::vector<Square*> LevelManager::GetRowSquare(int row) const {
    std::vector<Square*> cells;
    if (!field) return cells;
    for (int col = 0; col < field->maxCol; ++col)
        if (Square* sq = field->GetSquare(col, row); sq && !sq->isSqNone) cells.push_back(sq);
    return cells;
}

std::vector<Square*> LevelManager::GetColumnSquare(int col) const {
    std::vector<Square*> cells;
    if (!field) return cells;
    for (int row = 0; row < field->maxRow; ++row)
        if (Square* sq = field->GetSquare(col, row); sq && !sq->isSqNone) cells.push_back(sq);
    return cells;
}

// An `isSqNone` cell and a missing one both give false, but only the missing one is logged.
bool LevelManager::IsSquareEnable(int id) const {
    const Square* sq = CellOrLog(field, id, "IsSquareEnable");
    return sq && !sq->isSqNone;
}

bool LevelManager::IsSquareMoveable(int id) const {
    const Square* sq = CellOrLog(field, id, "IsSquareMoveable");
    return sq && sq->IsFree();
}

// Sorts in place by ascending cell index. Indexes 7, 2, 5 become 2, 7, 5 after the first pass and
// 2, 5, 7 after the second. Null items and items without a cell count as 0 and so move to the
// front; entries with equal indexes may change places.
void LevelManager::SortCombineItems(std::vector<BoardItem*>& items) const {
    const auto index = [](const BoardItem* item) { return item && item->square ? item->square->index : 0; };
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (index(items[j]) > index(items[i])) std::swap(items[j], items[i]);
}

// ---- coordinates -----------------------------------------------------------

glm::vec3 LevelManager::WorldToScreen(engine::RectTransform* canvas, engine::Camera* camera, glm::vec3 world) {
    if (!canvas || !camera) return glm::vec3(0.0f);
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    const engine::Rect rect = canvas->rect();
    // Viewport coordinates run from 0 to 1, so taking off 0.5 puts the origin at the canvas
    // centre: viewport x 0.75 on a canvas 1000 wide gives 250.
    return {(viewport.x - 0.5f) * rect.width, (viewport.y - 0.5f) * rect.height, 0.0f};
}

glm::vec3 LevelManager::World2MatchUIPos(glm::vec3 position) const {
    return Utils::World2UIPos(position, gameCamera.Get(), uiCamera.Get(), uiCanvas.Get());
}

}  // namespace game
