#pragma once

#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Input.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class AI;
class LevelManager;
class Square;
struct LevelData;

/// Where the level to play comes from.
struct LevelSource {
    /// A level of the content (its id), when `file` is empty.
    int id = 0;
    /// A level file anywhere.
    std::string file;
};

/// The level read and checked for play; null with `error` (one line naming the
/// file and the field) when it cannot be played.
std::shared_ptr<LevelData> ReadPlayableLevel(const LevelSource& source, std::string& error);

/// How one level ended.
struct PlayResult {
    enum class End { Win, Lose, Stuck, Unplayable };
    End end = End::Stuck;
    int movesUsed = 0;
    int score = 0;
    /// Every move made: "c,r>c,r" for a swipe, "c,r" for a tap.
    std::vector<std::string> moves;
    /// Why the level did not reach a result (Stuck, Unplayable).
    std::string message;
};

/// Plays levels on a match scene of its own: builds the board of a level with
/// a seed, and with autoplay makes each move the hint engine proposes, as
/// touches through the engine's input, until the result. A level's tutorial
/// (its `guideDatas`) is handed to the tutorial controller, and autoplay does
/// what each step asks (its swap, its tap, its next button) before the hint
/// engine's moves. Prints the board each time it settles after a move, and
/// the result.
class AutoPlayer {
public:
    struct Settings {
        float dt = 1.0f / 60.0f;
        /// Frames a board may take to settle after a move (and to start).
        int settleFrames = 60 * 60;
        /// Frames one level may take in all.
        int levelFrames = 60 * 60 * 30;
        /// Print the boards and moves (false: only what the caller prints).
        bool printBoards = true;
    };

    AutoPlayer(std::ostream& out, Settings settings);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Plays `level` with board seed `seed` (the engine's shared random source
    /// is seeded with it too). Without `autoplay` the board is built and
    /// printed once it settles, and no move is made.
    PlayResult Play(const LevelData& level, int seed, bool autoplay, const std::string& levelName);

    /// "result: win moves 12 score 15" (or lose / stuck with the reason).
    static std::string ResultLine(const PlayResult& result);

private:
    struct Run;
    void EnsureScene();
    bool StartLevel(const std::shared_ptr<LevelData>& level, std::string& error);
    bool MakeMove(Run& run);
    /// What following the tutorial's step on screen did.
    enum class TutorialAction { None, Move, Click };
    TutorialAction FollowTutorial(Run& run);
    void Swipe(Square* from, Square* to);
    void Tap(Square* at);
    void Touch(engine::TouchPhase phase, Square* at);
    void PrintBoard(const Run& run);

    std::ostream& out_;
    Settings settings_;
    engine::Ref<engine::GameObject> root_;
    bool legendPrinted_ = false;
    /// Touches still to inject, one a frame.
    std::deque<std::pair<engine::TouchPhase, glm::vec2>> pending_;
};

}  // namespace game
