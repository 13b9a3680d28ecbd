#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/pieces/PieceHost.h"

namespace test {

/// A level flow stand-in for piece tests that records what pieces ask of it
/// and answers from its own fields; installed for as long as it lives.
class RecordingHost : public game::PieceHost {
public:
    RecordingHost() {
        game::PieceHost::Install(std::shared_ptr<game::PieceHost>(this, [](game::PieceHost*) {}));
    }
    ~RecordingHost() override { game::PieceHost::Install(nullptr); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    game::PieceTuning tuning;
    game::GameState status = game::GameState::Playing;
    int chooseId = -1;
    bool gameOver = true;
    /// What was asked, one line a call ("ReduceStep", "RemoveObsNail", ...).
    std::vector<std::string> calls;
    std::vector<game::TargetItem*> flying;
    /// The level's count of pieces being collected, as the pieces move it.
    int collecting = 0;

    const game::PieceTuning& Tuning() const override { return tuning; }
    game::GameState GameStatus() const override { return status; }
    int ChooseId() const override { return chooseId; }
    void ReduceStep(bool) override { calls.emplace_back("ReduceStep"); }
    void CheckPossibleCombines(bool) override { calls.emplace_back("CheckPossibleCombines"); }
    bool IsGameOver() const override { return gameOver; }
    void CheckWinLose(const std::string& info) override { calls.push_back("CheckWinLose " + info); }
    void AddFlyingIcon(game::TargetItem* icon) override { flying.push_back(icon); }
    void RemoveFlyingIcon(game::TargetItem* icon) override { std::erase(flying, icon); }
    std::vector<game::TargetItem*> FlyingIcons() const override { return flying; }
    void AddCollectingCount(int delta) override { collecting += delta; }
    void FlyingIconsLanded() override { calls.emplace_back("FlyingIconsLanded"); }
    void RemoveCupHolderObs(game::ObsCupHolder*) override { calls.emplace_back("RemoveCupHolderObs"); }
    void RemoveCurtain(game::ObsCurtain*) override { calls.emplace_back("RemoveCurtain"); }
    void RemoveMultiObs(game::ObsLetter*) override { calls.emplace_back("RemoveMultiObs"); }
    void RemoveObsNail(game::ObsNail*) override { calls.emplace_back("RemoveObsNail"); }
};

}  // namespace test
