/*
 * Plays one level with nobody at the controls: it feeds made-up touches to the engine's input and
 * ticks frames until the level is won, lost or given up. Play owns the loop. It needs the scene
 * from EnsureScene and the board from StartLevel, then asks FollowTutorial or MakeMove for a move
 * whenever the board is at rest. A move only queues touches in pending_, and the loop hands them
 * to the input one a frame. Answers come back through two message listeners that write into the
 * Run of the current call, which the loop reads after each tick.
 */
#include "app/AutoPlay.h"

#include <deque>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/BoardText.h"
#include "core/events/BaseMsg.h"
#include "core/events/MessageCenter.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/PointerEventData.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/RegularFile.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/Combine.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/level/LevelFile.h"
#include "match/level/LoadLevelMgr.h"
#include "match/play/AI.h"
#include "match/play/GuideCtrl.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// The match scene's fly bomb start speed (cells per second).
constexpr float kSceneFlyToTargetSpeed = 10.0f;

// MakeMove never offers this piece as a tap, only as a swap with a neighbour.
constexpr int kRainbow = 1105;
constexpr const char* kMatchMainPath = "Modules/Match/Prefabs/UI/MatchMain";
constexpr const char* kGameCameraPath = "Modules/Match/Prefabs/GameCamera";
// Bounds the wait for the first "RoundOver": past it a board without autoplay is printed and
// handed back, and a tutorial's first step may begin.
constexpr int kLookFrames = 120;
// The test is "greater than", so the ninth refusal in a row ends the level as Stuck.
constexpr int kMaxRefused = 8;
// Frames after which a move that changed nothing counts as refused.
constexpr int kIgnoredFrames = 90;
// Frames a tutorial step may take before it is skipped.
constexpr int kTutorialStepFrames = 600;

// The first error line of `log` without its time and frame stamps, else `fallback`.
std::string FirstError(const engine::LogCapture& log, const std::string& fallback) {
    // Entries are taken in the order they were logged; warnings and plain lines are passed over.
    for (const engine::LogEntry& e : log.Entries()) {
        if (e.type != engine::LogType::Error && e.type != engine::LogType::Exception) continue;
        std::string_view text = e.message;
        // Removes bracket groups that follow one another directly: "[12:00][5] bad" loses
        // "[12:00]", then "[5]", then the space, which leaves "bad". A '[' that is not closed ends
        // the loop, so such text is kept whole.
        while (!text.empty() && text.front() == '[' && text.find(']') != std::string_view::npos) {
            text.remove_prefix(text.find(']') + 1);
        }
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        return engine::Debug::Clip(text, 300);
    }
    // Reached when the failing call logged no error at all.
    return fallback;
}

// Column before row: column 3 of row 0 gives "3,0".
std::string Cell(const Square* sq) {
    return std::to_string(sq->col) + "," + std::to_string(sq->row);
}

}  // namespace

// A non-empty `file` wins over `id`. The text is read first and parsed second, and each stage
// words its own error, so a missing file and a bad field read differently to the user.
std::shared_ptr<LevelData> ReadPlayableLevel(const LevelSource& source, std::string& error) {
    const bool ofContent = source.file.empty();
    const std::string name = ofContent ? "level " + std::to_string(source.id) : source.file;
    const std::string path =
        ofContent ? engine::Application::dataPath + "/Resources/Level/" + std::to_string(source.id) + ".json"
                  : source.file;
    std::string problem;
    const std::optional<std::string> text = engine::RegularFile::Read(path, LevelFile::kMaxFileBytes, problem);
    if (!text) {
        // The case is told by the exact text of the problem. If RegularFile::Read worded it
        // differently, a missing level would fall to the general message below.
        if (ofContent && problem == "does not exist")
            error = "the content has no level " + std::to_string(source.id) + " (" + path + ")";
        else
            error = "level file '" + path + "' " + (problem == "does not exist" ? "cannot be read" : problem);
        return nullptr;
    }
    // The capture has to exist before the parse: LevelFile::Read returns only null on failure, and
    // the reason is picked out of the lines logged meanwhile.
    engine::LogCapture log(true);
    std::unique_ptr<LevelData> level = LevelFile::Read(*text, name);
    if (!level) {
        error = FirstError(log, name + " is not a level file");
        return nullptr;
    }
    return std::shared_ptr<LevelData>(std::move(level));
}

// The state of a single Play call. It lives on that call's stack and the message listeners refer
// to it, so they must be removed before it goes.
struct AutoPlayer::Run {
    std::string levelName;
    bool autoplay = false;
    // Empty until the first "ShowGameResult" that carries an argument; later ones do not change
    // it.
    std::optional<bool> won;
    // Set by "RoundOver" and cleared once the loop has judged the last move by it, unlike `shown`,
    // which stays set.
    bool settled = false;
    /// The board settled once since the level started (it was shown).
    bool shown = false;
    /// The tutorial step last seen and the frames spent on it.
    int tutorialStep = -1;
    int tutorialFrames = 0;
    /// Moves used when the last move was made, and how many refused moves
    /// followed on the same board (the next tip is tried then).
    int stepsAtMove = -1;
    // It also chooses the entry MakeMove takes from its options.
    int refused = 0;
    /// The move lists were searched again after a refused move.
    bool searched = false;
    // Kept up to date frame by frame, so every early return carries the moves and score reached so
    // far.
    PlayResult result;
};

// The stream is held by reference and has to outlive the player; the settings are the player's own
// copy.
AutoPlayer::AutoPlayer(std::ostream& out, Settings settings) : out_(out), settings_(settings) {}

AutoPlayer::~AutoPlayer() = default;

// The scene is built once and used again by later plays; it is built anew when the root or the
// controller has gone. A prefab that does not spawn is passed over here, leaving its part of the
// scene out.
void AutoPlayer::EnsureScene() {
    if (root_.Get() && LevelManager::Ins()) return;
    engine::GameObject* root = engine::GameObject::Create("Match");
    root_ = root;
    LevelManager* lm = root->AddComponent<LevelManager>();
    // The scene's flight speed: a fly bomb lands within the level end's one-second watch.
    lm->flyToTargetSpeed = kSceneFlyToTargetSpeed;
    // The match screen goes under the interface root the controller found; the scripts fill its target bar.
    if (engine::RectTransform* ui = lm->uiCanvas.Get()) {
        if (engine::GameObject* screen = LuaFramework::ResManager::SpawnPrefabAlone(kMatchMainPath, ui->transform())) {
            // PrintBoard finds the target bar by this name, so the two must change together.
            screen->name = "MatchMain";
            lm->SetFlyItemRootSibling();
        }
    }
    engine::GameObject* rig = engine::GameObject::Create("BoardRig");
    rig->transform()->SetParent(root->transform(), false);
    // The board camera with its camera manager (framing, shakes).
    if (engine::GameObject* cameraObject =
            LuaFramework::ResManager::SpawnPrefabAlone(kGameCameraPath, rig->transform())) {
        cameraObject->name = "GameCamera";
        // Touch projects cells through this camera; without it no touch is queued.
        lm->gameCamera = cameraObject->GetComponent<engine::Camera>();
    }
    engine::GameObject* mask = engine::GameObject::Create("BoardMask");
    mask->transform()->SetParent(rig->transform(), false);
    auto* maskSprite = mask->AddComponent<engine::SpriteRenderer>();
    // Black at one percent opacity, so the mask starts out next to invisible.
    maskSprite->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.01f);
    lm->srMask = maskSprite;
    engine::GameObject* fieldRoot = engine::GameObject::Create("FieldRoot");
    fieldRoot->transform()->SetParent(root->transform(), false);
    lm->fieldRoot = fieldRoot->transform();
}

// Puts the level into the loader's cache under its id and then loads that id, so a level from a
// loose file takes the same way as one of the content. The scene must exist already.
bool AutoPlayer::StartLevel(const std::shared_ptr<LevelData>& level, std::string& error) {
    LevelManager* lm = LevelManager::Ins();
    LoadLevelMgr* loader = LoadLevelMgr::Ins();
    if (!lm) {
        error = "no level controller";
        return false;
    }
    engine::LogCapture log(true);
    // A tutorial left from another play goes; the scripts hand in this
    // level's when the board is built ("MatchGameStart").
    GuideManager::Ins().SetIsGuiding(false);
    // The loader hands out this copy (seed included) as the level's record.
    const bool saved = loader->checkComplete;
    // Raised for the one SaveLevelCache call and then put back, so the loader's own setting
    // survives.
    loader->checkComplete = true;
    loader->SaveLevelCache(level->id, level);
    loader->checkComplete = saved;
    // The callback has to run before LoadLevel returns: the flag is read straight after, and a
    // board not built by then counts as unplayable.
    bool built = false;
    lm->LoadLevel(level->id, [&built] { built = true; });
    if (!built) {
        error = FirstError(log, "the board could not be built");
        return false;
    }
    lm->ShowGameBoard(nullptr);
    return true;
}

// Each frame injects at most one touch, ticks the engine, reads the outcome and only then decides
// on the next move. The level is cloned first, so writing the seed leaves the caller's level alone
// and one level can be played with many seeds.
PlayResult AutoPlayer::Play(const LevelData& source, int seed, bool autoplay, const std::string& levelName) {
    Run run;
    run.levelName = levelName;
    run.autoplay = autoplay;
    // An earlier play may have ended in the middle of a swipe; its remaining touches would land on
    // this board.
    pending_.clear();
    EnsureScene();
    auto level = std::make_shared<LevelData>(source.DeepClone());
    level->randomSeed = seed;
    // A negative seed wraps round: -1 becomes 4294967295.
    engine::Random::InitState(static_cast<std::uint32_t>(seed));

    // The first reported result stands; a message without arguments leaves the level undecided.
    const MsgListener onResult([&run](BaseMsg& msg) {
        if (!run.won && msg.args && !msg.args->empty()) run.won = (*msg.args)[0].AsBool();
    });
    // The board is shown as it settles, before the state acts on it.
    const MsgListener onRoundOver([this, &run](BaseMsg&) {
        run.settled = true;
        run.shown = true;
        if (settings_.printBoards) PrintBoard(run);
    });
    // Both are added before StartLevel so that nothing sent during the load is missed.
    MessageCenter::Add("ShowGameResult", onResult);
    MessageCenter::Add("RoundOver", onRoundOver);
    // Takes the listeners off on every return path; left in place they would write into a Run that
    // no longer exists. It is declared after them and so destroyed first, while its references
    // still hold.
    struct Unlisten {
        const MsgListener& a;
        const MsgListener& b;
        ~Unlisten() {
            MessageCenter::Remove("ShowGameResult", a);
            MessageCenter::Remove("RoundOver", b);
        }
    } unlisten{onResult, onRoundOver};

    std::string error;
    if (!StartLevel(level, error)) {
        run.result.end = PlayResult::End::Unplayable;
        run.result.message = error;
        return run.result;
    }
    // `sinceMove` counts frames since the last move or the last settling; `moved` stays true while
    // a move still waits for its answer.
    int sinceMove = 0;
    bool moved = false;
    for (int frame = 0; frame < settings_.levelFrames; ++frame) {
        // One touch a frame, ahead of the tick, lets the game see each phase of a gesture in a
        // frame of its own.
        if (!pending_.empty()) {
            const auto [phase, pos] = pending_.front();
            pending_.pop_front();
            engine::Touch touch;
            touch.position = pos;
            touch.phase = phase;
            engine::Input::AddTouch(touch);
        }
        engine::Player::Tick(settings_.dt);
        ++sinceMove;
        // Fetched again after each tick, since the controller can be gone by the end of one.
        LevelManager* lm = LevelManager::Ins();
        AI* ai = AI::Ins();
        if (!lm || !lm->field) {
            run.result.end = PlayResult::End::Stuck;
            run.result.message = "the level controller went away";
            return run.result;
        }
        // Bonus time turns the moves left into specials: only moves made in play count.
        if (lm->GameStatus() == GameState::Playing) run.result.movesUsed = lm->curUseSteps;
        run.result.score = lm->levelCoinNum;
        // Tested before the GameOver state, so a reported result comes ahead of "no move
        // possible".
        if (run.won) {
            run.result.end = *run.won ? PlayResult::End::Win : PlayResult::End::Lose;
            return run.result;
        }
        if (lm->GameStatus() == GameState::GameOver) {
            run.result.end = PlayResult::End::Lose;
            run.result.message = "no move possible";
            return run.result;
        }
        if (!autoplay) {
            // Without moves the board is shown once settled, or after a short bound.
            if (run.settled) return run.result;
            if (frame >= kLookFrames) {
                if (settings_.printBoards) PrintBoard(run);
                return run.result;
            }
            continue;
        }
        // A "RoundOver" that arrives while touches are still queued is held in `settled` until the
        // gesture is complete.
        if (run.settled && pending_.empty()) {
            run.settled = false;
            // A move made at 5 used steps is refused if the count is still 5 now, and resets the
            // tally if it is 6. A settling with no move outstanding leaves the tally as it is.
            if (moved) run.refused = lm->curUseSteps == run.stepsAtMove ? run.refused + 1 : 0;
            moved = false;
            sinceMove = 0;
            if (run.refused > kMaxRefused) {
                run.result.end = PlayResult::End::Stuck;
                run.result.message = "the board refused " + std::to_string(run.refused) + " moves in a row";
                return run.result;
            }
        }
        // While a tutorial runs, only what its step asks is done; a step that
        // does not end in time is skipped, as the skip button would.
        if (GuideManager& guide = GuideManager::Ins(); guide.IsGuiding()) {
            // A new step gets the full frame allowance again.
            if (guide.curStep != run.tutorialStep) {
                run.tutorialStep = guide.curStep;
                run.tutorialFrames = 0;
            }
            if (++run.tutorialFrames > kTutorialStepFrames) {
                if (settings_.printBoards) out_ << "tutorial: step " << guide.curStep << " did not end: skipped\n";
                guide.SkipGuide();
                continue;
            }
            // The first step waits for the board to be shown, as a move does.
            const bool shown = run.shown || frame >= kLookFrames;
            // After a tutorial move `moved` stays set until the board settles, so the same step is
            // not played again in the meantime.
            if (shown && !moved && pending_.empty() && lm->IsBoardStable(true)) {
                switch (FollowTutorial(run)) {
                    case TutorialAction::Move:
                        run.stepsAtMove = lm->curUseSteps;
                        moved = true;
                        sinceMove = 0;
                        break;
                    // Neither case has a board change to wait for, so the next frame may act
                    // again.
                    case TutorialAction::Click:
                    case TutorialAction::None:
                        break;
                }
            }
            // The settling limit at the end of the loop is not reached while a tutorial runs; the
            // allowance per step bounds the wait instead.
            continue;
        }
        // A move the board took no notice of (no move counted, no new check):
        // the next option is tried.
        if (moved && pending_.empty() && sinceMove > kIgnoredFrames && lm->curUseSteps == run.stepsAtMove &&
            !ai->exchanging && !ai->isWaitingForCheck && lm->IsBoardStable(true)) {
            moved = false;
            // The press reset the hint engine; its search lists the moves again.
            bool blockCheck = false;
            // Stands in for `ai->checking` in the test for readiness. A search that finds nothing,
            // or reports a block, leaves it false, and then only `checking` can release the next
            // move.
            run.searched = ai->IsExistCombineable(blockCheck) && !blockCheck;
            if (++run.refused > kMaxRefused) {
                run.result.end = PlayResult::End::Stuck;
                run.result.message = "the board refused " + std::to_string(run.refused) + " moves in a row";
                return run.result;
            }
        }
        // All of this must hold in the same frame: the last move answered, its touches used up,
        // the tips listed and the board at rest and open to touches. MakeMove relies on it and
        // tests none of it again.
        const bool ready = !moved && pending_.empty() && (ai->checking || run.searched) && !ai->exchanging &&
                           !ai->isWaitingForCheck && lm->GameStatus() == GameState::Playing && !lm->BlockTouch() &&
                           lm->IsBoardStable(true);
        if (ready && MakeMove(run)) {
            run.searched = false;
            run.stepsAtMove = lm->curUseSteps;
            moved = true;
            sinceMove = 0;
        }
        // Counted from the last move or settling, so it covers the start of the level too, and
        // also a board at rest for which MakeMove finds nothing to try. The default 3600 frames
        // are one minute of game time at 1/60 second each.
        if (sinceMove > settings_.settleFrames) {
            run.result.end = PlayResult::End::Stuck;
            std::ostringstream why;
            why << "the board did not settle within " << settings_.settleFrames << " frames after move "
                << run.result.moves.size() << " (state " << static_cast<int>(lm->GameStatus()) << ")";
            run.result.message = why.str();
            return run.result;
        }
    }
    run.result.end = PlayResult::End::Stuck;
    run.result.message = "no result within " + std::to_string(settings_.levelFrames) + " frames";
    return run.result;
}

// Chooses one move, records it and queues its touches, then returns at once; whether the board
// accepted it is found out by Play in later frames. False means there was nothing to try, and
// nothing was queued or recorded.
bool AutoPlayer::MakeMove(Run& run) {
    AI* ai = AI::Ins();
    LevelManager* lm = LevelManager::Ins();
    // The hint engine's list, as its hint takes it; without plain moves, the
    // usable specials: a tap, else a swap with each neighbour.
    std::vector<std::pair<Square*, Square*>> options;
    // The first list that is not empty is used alone; the lists are not merged.
    const std::vector<CombineTip>& tips = !ai->targetTip.empty() ? ai->targetTip
                                          : !ai->bombTip.empty() ? ai->bombTip
                                                                 : ai->threeTip;
    for (const CombineTip& tip : tips)
        if (tip.switchSquare && tip.center) options.emplace_back(tip.switchSquare, tip.center);
    // Also reached when every tip lacked one of its two squares.
    if (options.empty()) {
        for (Square* sq : lm->field->nonEmtpySquares) {
            BoardItem* item = sq->Item();
            if (!item || !item->isBomb || !sq->CanGoOutAndTouch()) continue;
            // A null second square stands for a tap.
            if (item->elementIntId != kRainbow) options.emplace_back(sq, nullptr);
            // Two specials side by side are listed twice, once from each, so both swipe directions
            // get a try.
            for (Square* n :
                 {sq->GetNeighborRight(), sq->GetNeighborLeft(), sq->GetNeighborBottom(), sq->GetNeighborTop()})
                if (n && n->Item() && n->CanGoOutAndTouch()) options.emplace_back(sq, n);
        }
    }
    if (options.empty()) return false;
    // Starts with the first option and moves on by one for each refusal, wrapping at the end: with
    // 3 options and 4 refusals the index is 1.
    const auto [from, to] = options[static_cast<std::size_t>(run.refused) % options.size()];
    run.result.moves.push_back(to ? Cell(from) + ">" + Cell(to) : Cell(from));
    if (settings_.printBoards)
        out_ << "move " << run.result.moves.size() << ": " << (to ? "" : "tap ") << run.result.moves.back() << "\n";
    if (to)
        Swipe(from, to);
    else
        Tap(from);
    return true;
}

// Does at most one thing a call. The returned value tells Play whether to wait for the board: Move
// does, Click and None do not.
AutoPlayer::TutorialAction AutoPlayer::FollowTutorial(Run& run) {
    GuideManager& guide = GuideManager::Ins();
    const GuideData* step = guide.GetCurGuideData();
    LevelManager* lm = LevelManager::Ins();
    if (!step || !lm) return TutorialAction::None;
    if (step->scene != GuideScene::Game) {
        // Interface steps are the scripts' screens, which the player has not.
        if (settings_.printBoards) out_ << "tutorial: step " << guide.curStep << " is an interface step: skipped\n";
        guide.SkipGuide();
        return TutorialAction::Click;
    }
    // Nothing is touched until the step is under way; Play asks again in a later frame, up to its
    // limit for the step.
    if (!guide.isInGuideStep) return TutorialAction::None;
    // A step may list fewer cells than its gesture needs; a missing one gives null instead of a
    // read past the end.
    const auto cell = [&](std::size_t i) {
        return i < step->fingerParam.size() ? lm->GetSquare(step->fingerParam[i]) : nullptr;
    };
    Square* from = cell(0);
    Square* to = cell(1);
    // A slide with either cell missing is not played and falls through to the button tests below.
    if (step->fingerEvent == FingerEvent::ElemSlide && from && to) {
        run.result.moves.push_back(Cell(from) + ">" + Cell(to));
        if (settings_.printBoards)
            out_ << "move " << run.result.moves.size() << ": " << run.result.moves.back() << " (tutorial)\n";
        Swipe(from, to);
        return TutorialAction::Move;
    }
    if (step->fingerEvent == FingerEvent::ElemClick && from) {
        run.result.moves.push_back(Cell(from));
        if (settings_.printBoards)
            out_ << "move " << run.result.moves.size() << ": tap " << run.result.moves.back() << " (tutorial)\n";
        Tap(from);
        return TutorialAction::Move;
    }
    // A step that ends on a click: the next button, or the background.
    GuideCtrl* panel = GuideCtrl::Existing();
    // Stays null without a panel or with another end condition; the step is then left to end by
    // itself or to be skipped by Play.
    engine::Button* button = nullptr;
    if (panel && step->endCond == EndCondition::ClickNext) button = panel->btnNext.Get();
    if (panel && step->endCond == EndCondition::None) button = panel->btnBg.Get();
    if (!button || !button->isActiveAndEnabled()) return TutorialAction::None;
    if (settings_.printBoards) out_ << "tutorial: step " << guide.curStep << ": next\n";
    engine::PointerEventData click;
    // The handler is called directly, not through the touch queue, so the click takes effect
    // within this call.
    button->OnPointerClick(click);
    return TutorialAction::Click;
}

// The screen point is worked out when the touch is queued, not when it is injected, so a gesture
// keeps the positions of the resting board. Without a camera or a cell nothing is queued, and Play
// later counts the move as refused.
void AutoPlayer::Touch(engine::TouchPhase phase, Square* at) {
    LevelManager* lm = LevelManager::Ins();
    engine::Camera* camera = lm ? lm->gameCamera.Get() : nullptr;
    if (!camera || !at) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(at->transform()->position());
    pending_.emplace_back(phase, glm::vec2(screen.x, screen.y));
}

// Takes four frames to play out; the second Moved keeps the finger on the target for one more
// frame before it lifts.
void AutoPlayer::Swipe(Square* from, Square* to) {
    Touch(engine::TouchPhase::Began, from);
    Touch(engine::TouchPhase::Moved, to);
    Touch(engine::TouchPhase::Moved, to);
    Touch(engine::TouchPhase::Ended, to);
}

void AutoPlayer::Tap(Square* at) {
    Touch(engine::TouchPhase::Began, at);
    Touch(engine::TouchPhase::Ended, at);
}

// Needs a live controller with a field, which it does not test. The legend goes out once for each
// AutoPlayer, not once a level.
void AutoPlayer::PrintBoard(const Run& run) {
    LevelManager* lm = LevelManager::Ins();
    if (!legendPrinted_) {
        out_ << BoardLegend() << "\n";
        legendPrinted_ = true;
    }
    out_ << BoardText(*lm->field);
    out_ << "moves left: " << lm->limitStep << "  targets:";
    if (lm->levelTargets)
        for (const auto& [id, left] : *lm->levelTargets) out_ << " " << id << "x" << left;
    // The scripts' target bar, as the landed icons left it.
    engine::RectTransform* ui = lm->uiCanvas.Get();
    if (engine::Transform* bar = ui ? ui->transform()->Find("MatchMain/TargetBar") : nullptr;
        bar && bar->childCount() > 0) {
        out_ << "  bar:";
        for (engine::Transform* cell : bar->Children()) {
            engine::Transform* count = cell->Find("Count");
            // A cell without a readable count is printed with "?", so it still shows up in the
            // line.
            const engine::Text* text = count ? count->gameObject()->GetComponent<engine::Text>() : nullptr;
            out_ << " " << cell->gameObject()->name << "=" << (text ? text->text : "?");
        }
    }
    out_ << "\n";
    (void)run;
}

// Stuck and Unplayable both read "none"; only the message in brackets tells them apart.
std::string AutoPlayer::ResultLine(const PlayResult& result) {
    std::ostringstream line;
    switch (result.end) {
        case PlayResult::End::Win:
            line << "result: win";
            break;
        case PlayResult::End::Lose:
            line << "result: lose";
            break;
        case PlayResult::End::Stuck:
            line << "result: none";
            break;
        case PlayResult::End::Unplayable:
            line << "result: none";
            break;
    }
    line << " moves " << result.movesUsed << " score " << result.score;
    if (!result.message.empty()) line << " (" << result.message << ")";
    return line.str();
}

}  // namespace game
