/*
 * Answers the board's questions from public fields that a test sets beforehand, and notes the
 * board's calls in lists and counters that the test reads afterwards. Cells are noted by number,
 * so the expectations can be written as plain integers.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "match/board/BoardHost.h"
#include "match/board/Square.h"
#include "match/level/LevelData.h"
#include "match/level/SeededRandom.h"

namespace test {

/// A level controller stand-in that records what the board asks of it;
/// installed for as long as it lives.
class FakeHost : public game::BoardHost {
public:
    FakeHost() {
        // The deleter does nothing, because the fixture or test owns this object; a normal shared
        // pointer would delete it a second time.
        game::BoardHost::Install(std::shared_ptr<game::BoardHost>(this, [](game::BoardHost*) {}));
    }
    // The installed pointer doesn't keep the object alive, so it must be taken out before the
    // object goes.
    ~FakeHost() override { game::BoardHost::Install(nullptr); }
    // Destroying a copy would uninstall the host while the first one is still in use.
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    game::GameState status = game::GameState::Playing;
    game::SeededRandom rnd{42};
    int propId = -1;
    bool blockTouch = false;
    std::vector<int> gloves, hairdryers, shavers;
    std::map<int, int> targets;
    std::vector<int> dropLimited;
    int winLoseChecks = 0;
    int guideFinger = 0;
    game::LevelData* level = nullptr;
    game::FieldBoard* board = nullptr;
    // The fixed answer to the move question, used only while moveCheck is empty.
    bool possibleMove = true;
    std::function<bool()> moveCheck;
    int nailSeed = -1;
    int fishSeed = -1;
    int incubateLeft = -1;
    std::vector<std::pair<int, std::vector<int>>> guideActions;

    game::GameState GameStatus() const override { return status; }
    game::SeededRandom& LevelRandom() override { return rnd; }
    int SelectPropId() const override { return propId; }
    bool BlockTouch() const override { return blockTouch; }
    void SetBlockTouch(bool value) override { blockTouch = value; }
    void PlayGloveEffect(game::Square* sq) override { gloves.push_back(Index(sq)); }
    void PlayHairdryerEffect(game::Square* sq) override { hairdryers.push_back(Index(sq)); }
    void PlayShaverEffect(game::Square* sq) override { shavers.push_back(Index(sq)); }
    // Leaves `left` untouched when the id has no target.
    bool TryGetTarget(int elemId, int& left) const override {
        auto it = targets.find(elemId);
        if (it == targets.end()) return false;
        left = it->second;
        return true;
    }
    bool IsDropLimited(int elemId) const override {
        for (int id : dropLimited)
            if (id == elemId) return true;
        return false;
    }
    // Ranks start at 0, so rank 0 is element 1001 and rank 4 is 1005.
    int GetElemIdByIndex(int rank) override { return 1001 + rank; }
    void CheckWinLoseBySquare() override { ++winLoseChecks; }
    // This call and the next are accepted but leave no trace.
    void ChangeElemSort(int, bool) override {}
    void CheckElemCondition(int) override {}
    game::LevelData* CurrentLevel() override { return level; }
    game::FieldBoard* CurrentBoard() override { return board; }
    bool HasPossibleMove() override { return moveCheck ? moveCheck() : possibleMove; }
    void SetNailRandom(int seed) override { nailSeed = seed; }
    void SetFishRandom(int seed) override { fishSeed = seed; }
    void SetIncubateLeftCount(int count) override { incubateLeft = count; }
    int CurGuideFingerEvent() const override { return guideFinger; }
    void DoGuideAction(int fingerEvent, const std::vector<int>& values) override {
        guideActions.emplace_back(fingerEvent, values);
    }

private:
    // Cell numbers start at 1, which leaves 0 free to mean no cell.
    static int Index(game::Square* sq) { return sq ? sq->index : 0; }
};

}  // namespace test
