/*
 * Exercises the lists in which the level manager keeps obstacles that act as a group: cup holders,
 * curtains, letters and nails. Obstacles are built on bare game objects, given their keys and then
 * registered, after which the tests query, trigger and remove them. The cup and nail doubles write
 * their calls into one shared journal, so both the choice of obstacle and the order of calls can
 * be compared. The last test destroys registered obstacles through their parent and checks that
 * the lists let go of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/board/Square.h"
#include "match/pieces/obstacles/ObsCupHolder.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "match/pieces/obstacles/ObsLetter.h"
#include "match/pieces/obstacles/ObsNail.h"
#include "match/play/LevelManager.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::LevelManager;

/// Doubles of the declared kinds: each records what the registry asks of it
/// into one journal, as "<name>.<call>".
struct Journal {
    std::vector<std::string> calls;
};

// hasCup is the answer given to the registry, so a test can take a cup away without playing the
// real obstacle. The journal pointer is used unchecked and must be set before the registry calls
// in.
class CupHolderDouble : public game::ObsCupHolder {
public:
    Journal* journal = nullptr;
    bool hasCup = true;
    bool IsCupExist() const override { return hasCup; }
    void PlayCupSwayAnim() override { journal->calls.push_back(gameObject()->name + ".sway"); }
    void DestroyHolder() override { journal->calls.push_back(gameObject()->name + ".break"); }
};

// grows decides what RandomSpread returns, and the call is recorded either way, so failed attempts
// show up in the journal too.
class NailDouble : public game::ObsNail {
public:
    Journal* journal = nullptr;
    bool grows = false;
    bool RandomSpread() override {
        journal->calls.push_back(gameObject()->name + ".spread");
        return grows;
    }
};

/// A covering obstacle that a fly bomb may pick once.
class CoverDouble : public game::BoardObstacle {
public:
    // Refuses a bomb whose id is already in flyBombIds and accepts others. The using declaration
    // below keeps the base class's other overloads visible, which this override would hide.
    bool CanBeFlyTarget(int flyId) override {
        return std::find(flyBombIds.begin(), flyBombIds.end(), flyId) == flyBombIds.end();
    }
    using BoardObstacle::CanBeFlyTarget;
};

class RegistriesTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lm = engine::GameObject::Create("Match")->AddComponent<LevelManager>();
    }
    void TearDown() override {
        // Listeners live in static state, so they are cleared here before the engine goes and
        // cannot reach the next test.
        game::MessageCenter::ClearAll();
        EngineTest::TearDown();
    }

    template <class T>
    T* Make(const std::string& name) {
        T* obs = engine::GameObject::Create(name)->AddComponent<T>();
        // The journal is attached only to types that have such a member, so the same helper also
        // builds plain game obstacles.
        if constexpr (requires { obs->journal; }) obs->journal = &journal;
        return obs;
    }
    CupHolderDouble* Holder(const std::string& name, int group) {
        auto* holder = Make<CupHolderDouble>(name);
        // The group number is read from status on registration, so it has to be set before the
        // holder is added.
        holder->obsInfo.status = group;
        lm->AddCupHolderObsToDic(holder);
        return holder;
    }
    game::ObsCurtain* Curtain(int waitsFor, int orderIndex) {
        auto* curtain = Make<game::ObsCurtain>("curtain" + std::to_string(orderIndex));
        // Both keys are set before the curtain is added: incId names the element it waits for and
        // orderIndex its place in the queue.
        curtain->obsInfo.incId = waitsFor;
        curtain->obsInfo.orderIndex = orderIndex;
        lm->AddCurtainToDic(curtain);
        return curtain;
    }

    LevelManager* lm = nullptr;
    Journal journal;
};

TEST_F(RegistriesTest, CupGroupSwaysWhileACupStandsAndBreaksTogetherWhenTheLastGoes) {
    auto* a = Holder("a", 3);
    auto* b = Holder("b", 3);
    Holder("other", 4);
    // With a's cup gone and b's still standing, group 3 is not clear, and the holder that still
    // has a cup is the one that sways.
    a->hasCup = false;
    EXPECT_FALSE(lm->CheckCupClear(3));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"b.sway"}));

    journal.calls.clear();
    b->hasCup = false;
    EXPECT_TRUE(lm->CheckCupClear(3));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"a.break", "b.break"}));
    EXPECT_EQ(lm->cupHolders.count(3), 0u);
    EXPECT_EQ(lm->cupHolders.count(4), 1u) << "other groups stay";
    EXPECT_TRUE(lm->CheckCupClear(99)) << "a group never registered counts as clear";
}

TEST_F(RegistriesTest, CupGroupRunsActionsInOrderAndDropsAnEmptiedGroup) {
    auto* a = Holder("a", 1);
    auto* b = Holder("b", 1);
    std::vector<game::ObsCupHolder*> seen;
    lm->PlaySameInGroup(1, [&](game::ObsCupHolder* h) { seen.push_back(h); });
    // Group 2 was never registered, so this call must add nothing to the list.
    lm->PlaySameInGroup(2, [&](game::ObsCupHolder* h) { seen.push_back(h); });
    EXPECT_EQ(seen, (std::vector<game::ObsCupHolder*>{a, b}));
    lm->RemoveCupHolderObs(a);
    lm->RemoveCupHolderObs(b);
    EXPECT_TRUE(lm->cupHolders.empty());
}

TEST_F(RegistriesTest, CurtainsOpenFromTheLowestOrderIndexAndTheLastFreesItsElement) {
    lm->specialElems = {1002, 1004};
    // The curtains are registered in the order 2, 0, 1, so that opening them as 0, 1, 2 cannot
    // come from insertion order.
    game::ObsCurtain* second = Curtain(1002, 2);
    game::ObsCurtain* first = Curtain(1002, 0);
    game::ObsCurtain* middle = Curtain(1002, 1);
    Curtain(1004, 0);
    EXPECT_TRUE(lm->IsCurtainTarget(1002));
    EXPECT_FALSE(lm->IsCurtainTarget(1003));
    EXPECT_EQ(lm->GetObsCurtainById(1003), nullptr);

    std::vector<game::ObsCurtain*> opened;
    // The lookup returns the same curtain until it is removed; the removal is what moves the loop
    // on and ends it.
    while (game::ObsCurtain* next = lm->GetObsCurtainById(1002)) {
        opened.push_back(next);
        lm->RemoveCurtain(next);
    }
    EXPECT_EQ(opened, (std::vector<game::ObsCurtain*>{first, middle, second}));
    EXPECT_FALSE(lm->IsCurtainTarget(1002));
    // Element 1004 stays listed because its own curtain is still registered.
    EXPECT_EQ(lm->specialElems, (std::vector<int>{1004}));
}

TEST_F(RegistriesTest, LetterFlyTargetSkipsLipstickCellsAndCoversThisBombHasTaken) {
    test::TextBoard board({"aa", "aa"});
    lm->field = board.field;
    // A fixed seed makes the random choice of a target repeatable.
    LevelManager::SetRnd(7);
    constexpr int kCover = 2011;
    // Letter 2111 covers (0,0) and (1,0); (0,0) holds a lipstick.
    board.At(0, 0)->Item()->elementIntId = static_cast<int>(game::ElementID::Lipstick);
    auto* letter = Make<game::ObsLetter>("letter");
    letter->elementIntId = 2111;
    // The cover id tells the letter's cells which obstacle kind may be offered as a target.
    letter->coverElemId = static_cast<game::ElementID>(kCover);
    std::vector<CoverDouble*> covers;
    for (int col = 0; col < 2; ++col) {
        auto* placeholder = Make<game::ObsPlaceholder>("placeholder");
        placeholder->square = board.At(col, 0);
        letter->obsPlaceholders.push_back(placeholder);
        auto* cover = Make<CoverDouble>("cover");
        cover->elementIntId = kCover;
        board.At(col, 0)->obstacles.push_back(cover);
        covers.push_back(cover);
    }
    auto* wrongKind = Make<CoverDouble>("other");
    wrongKind->elementIntId = kCover + 1;
    // The wrong kind goes in front of the real cover, so a lookup that simply took the first
    // obstacle of the cell would be caught.
    board.At(1, 0)->obstacles.insert(board.At(1, 0)->obstacles.begin(), wrongKind);
    lm->AddMultiObsToDic(letter);

    // One candidate is left, as column 0 is ruled out by its lipstick, so the result does not hang
    // on the random draw.
    EXPECT_EQ(lm->GetMultiObsFlyTarget(2111, 77), covers[1]);
    covers[1]->AddFlyBomb(77);  // the caller marks its pick
    EXPECT_EQ(lm->GetMultiObsFlyTarget(2111, 77), nullptr) << "the lipstick cell is never offered";
    EXPECT_EQ(lm->GetMultiObsFlyTarget(2111, 78), covers[1]) << "another bomb may still pick it";
    EXPECT_EQ(lm->GetMultiObsFlyTarget(2112, 77), nullptr);

    lm->RemoveMultiObs(letter);
    EXPECT_TRUE(lm->multiGridObs.empty());
}

TEST_F(RegistriesTest, NailsGrowInTheOrderOfTheirDrawnKeysUntilOneSucceeds) {
    std::vector<NailDouble*> nails;
    for (const char* name : {"n0", "n1", "n2", "n3"}) {
        auto* nail = Make<NailDouble>(name);
        lm->AddObsNail(nail);
        lm->AddObsNail(nail);  // kept once
        nails.push_back(nail);
    }
    ASSERT_EQ(lm->obsNails.size(), 4u);
    {
        // The capture lives in its own scope, so it is gone before the real spreading starts.
        engine::LogCapture log;
        lm->SpreadNail();  // no generator yet: nothing grows
        EXPECT_TRUE(log.Contains("SpreadNail: the level has no nail generator"));
        EXPECT_TRUE(journal.calls.empty());
    }

    lm->nailRandom.emplace(1234);
    // A second generator with the same seed repeats the level's draws, provided one key is drawn
    // per nail in list order, as the loop below does.
    game::SeededRandom replay(1234);
    std::vector<std::pair<int, std::string>> keyed;
    for (NailDouble* nail : nails)
        keyed.emplace_back(replay.Next(0, std::numeric_limits<int>::max()), nail->gameObject()->name);
    // A stable sort keeps nails with equal keys in their list order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only the third nail in key order may grow. Two failures, one success and no call for the
    // fourth show that spreading stops at the first success.
    for (NailDouble* nail : nails) nail->grows = nail->gameObject()->name == keyed[2].second;

    lm->SpreadNail();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{keyed[0].second + ".spread", keyed[1].second + ".spread",
                                                       keyed[2].second + ".spread"}));
    EXPECT_EQ(lm->obsNails[0]->gameObject()->name, keyed[0].second) << "the sorted order replaces the list";

    // The list has been reordered, so nails[0] may sit at any index; it is removed by pointer.
    lm->RemoveObsNail(nails[0]);
    EXPECT_EQ(lm->obsNails.size(), 3u);
}

TEST_F(RegistriesTest, AnObstacleDestroyedFromOutsideLeavesItsRegistry) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    auto* holder = Holder("cup", 2);
    auto* kept = Holder("kept", 2);
    // The doomed holder keeps its cup while this one has none. If the destroyed holder were still
    // listed, the group would not be clear and a sway would be recorded.
    kept->hasCup = false;
    holder->transform()->SetParent(parent->transform(), false);
    game::ObsCurtain* curtain = Curtain(1005, 0);
    curtain->transform()->SetParent(parent->transform(), false);
    auto* nail = Make<NailDouble>("nail");
    nail->transform()->SetParent(parent->transform(), false);
    lm->AddObsNail(nail);

    engine::Destroy(parent);
    // One frame is stepped so that the destruction has taken effect before the lists are read.
    Frames(1);
    EXPECT_TRUE(lm->CheckCupClear(2)) << "only the holder still there is asked, and it has no cup";
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"kept.break"}));
    EXPECT_EQ(lm->GetObsCurtainById(1005), nullptr);
    EXPECT_TRUE(lm->obsNails.empty());
}

}  // namespace
