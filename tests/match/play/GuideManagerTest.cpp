/*
 * Checks the tutorial controller on small text boards: which touches a step lets through, what
 * ends it, which cells it lights and how it hands over to the next. Steps are JSON snippets that
 * Load joins into a script; StartGuide shows the current one, and a reported action or a panel
 * button ends it. After some steps a cooling delays the next, and several tests trace when it
 * applies. Two tests drive the controller from Lua scripts, and the last two check where the panel
 * places its hand, its finger buttons and the hole in its mask.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/Square.h"
#include "match/play/GuideCtrl.h"
#include "match/play/GuideSquare.h"
#include "tests/match/play/GuideFixture.h"

namespace {

using game::FingerEvent;
using game::GameState;

// A 7 × 3 board: cell numbers 1..7 on the top row, 8..14, 15..21.
const std::vector<std::string> kBoard{"abcdabc", "cdabcda", "abcdabc"};

// Builds a board step (scene 1) from a shared head plus the given fields. The head ends in a
// comma, so fields must not be empty. What a test leaves out falls to the parser's defaults; a
// step without nsCond, for instance, cools just like one with nsCond 0.
std::string Step(const std::string& fields) {
    return R"({"scene": 1, "guidePos": [0, 100], )" + fields + "}";
}

// Cells 12 and 13 are neighbours in the middle row, so this swap is possible on kBoard. The
// numbers in fingerEvent match the enum: 1 is ElemSlide, 2 is ElemClick and 3 is PlayBtn.
const std::string kSlide =
    Step(R"("id": 1, "highlightType": 3, "highlightIds": [12, 13], "fingerEvent": 1, "fingerParam": [12, 13],
            "guideText": "swap", "endCond": 2, "nsCond": 0)");
// Cell 20 lies outside the slide step's pair, so the same cell serves as the refused one during
// kSlide and as the wanted one here.
const std::string kClick = Step(R"("id": 2, "fingerEvent": 2, "fingerParam": [20], "endCond": 2, "nsCond": 0)");

class GuideManagerTest : public test::GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        UseBoard(kBoard);
        // No level is loaded here, so the state is set by hand. The tests can then see the end of
        // a tutorial switch it to Playing.
        lm->SetGameStatus(GameState::Tutorial);
    }
    // Replaces the steps held so far, because the last argument is true. The callback captures
    // this fixture, which is why the controller must be reset in TearDown before the fixture goes.
    void Load(const std::vector<std::string>& steps) {
        std::string text = "[";
        for (std::size_t i = 0; i < steps.size(); ++i) text += (i ? "," : "") + steps[i];
        Guide().SetGuideData(text + "]", game::GuideManager::Callback([this] { ++completed; }), true);
    }
    // Through the board's view of the controller, as pieces report.
    static void Report(FingerEvent e, std::vector<int> cells) {
        game::BoardHost::Current().DoGuideAction(static_cast<int>(e), cells);
    }
    int completed = 0;
};

// Follows two board steps from start to finish: the slide's gate, its end, the half second of
// cooling and the closing click.
TEST_F(GuideManagerTest, ASlideStepGatesTouchesAndTheNextBoardStepWaitsForTheCooling) {
    Load({kSlide, kClick});
    EXPECT_FALSE(Guide().CanMoveItem({12})) << "guiding with no step on screen";
    ASSERT_TRUE(Guide().StartGuide());
    Frames(1);
    game::GuideCtrl* panel = ShownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->txtContent->text, "swap");
    EXPECT_TRUE(Guide().IsSquareHighlight(lm->GetSquare(12)));
    EXPECT_TRUE(Guide().IsSquareHighlight(lm->GetSquare(13)));
    EXPECT_FALSE(Guide().IsSquareHighlight(lm->GetSquare(20)));
    EXPECT_EQ(game::BoardHost::Current().CurGuideFingerEvent(), 1);

    EXPECT_FALSE(Guide().CanMoveItem({20}));
    // One foreign cell refuses the whole list, while a single cell of the pair passes on its own.
    EXPECT_FALSE(Guide().CanMoveItem({12, 20}));
    EXPECT_TRUE(Guide().CanMoveItem({12}));
    EXPECT_TRUE(Guide().CanMoveItem({12, 13}));
    EXPECT_FALSE(Guide().StartGuide()) << "a step is already on screen";

    // A tap on a slide step is refused by the piece and ends nothing.
    EXPECT_FALSE(lm->GetSquare(12)->Item()->DoClick());
    // The slide starts on the right cell but ends on a wrong one, so matching the first cell is
    // not enough to end the step.
    Report(FingerEvent::ElemSlide, {12, 20});
    EXPECT_TRUE(Guide().isInGuideStep);

    Report(FingerEvent::ElemSlide, {12, 13});
    EXPECT_FALSE(Guide().isInGuideStep);
    EXPECT_EQ(Guide().curStep, 1);
    EXPECT_TRUE(Guide().highlightSquares.empty());
    EXPECT_EQ(ShownPanel(), nullptr);
    EXPECT_EQ(EventCount("CheckGuideData[]"), 1u);
    EXPECT_FALSE(Guide().CanMoveItem({20})) << "between steps";

    EXPECT_TRUE(Guide().StartGuide()) << "cooling answers true";
    // A true answer from StartGuide does not mean that a step is on screen; isInGuideStep has to
    // be read for that.
    EXPECT_FALSE(Guide().isInGuideStep);
    Frames(20, 0.02f);
    EXPECT_TRUE(Guide().StartGuide());
    EXPECT_FALSE(Guide().isInGuideStep) << "still cooling at 0.4 s";
    // 20 frames of 0.02 s made 0.4 s, and 6 more make 0.52 s, just past the limit. The calls made
    // while cooling must not restart the wait, or only 0.12 s would have counted by now.
    Frames(6, 0.02f);
    ASSERT_TRUE(Guide().StartGuide());
    EXPECT_TRUE(Guide().isInGuideStep) << "shown after 0.5 s";

    // The last step: a click on its cell ends the tutorial.
    EXPECT_TRUE(lm->GetSquare(20)->Item()->DoClick());
    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_EQ(Guide().GetCurGuideData(), nullptr);
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
    EXPECT_EQ(records->UserInfo()->GuideLevel(), 6);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Guide().CanMoveItem({1})) << "the level plays on";
    // The panel does not have to vanish within the call that ends the tutorial, so two frames pass
    // before the check.
    Frames(2);
    EXPECT_EQ(game::GuideCtrl::Existing(), nullptr) << "the panel went";
}

// Runs each pair of step and action from a fresh start and compares two results: whether the step
// index moved on and whether a cooling began.
TEST_F(GuideManagerTest, ActionsEndAStepOnlyAsItsEndConditionSays) {
    // An action of None without values stands for a click on the background or on the next button,
    // which name no cell. The ends field means that curStep goes from 0 to 1, and cools is the
    // expected guideCooling afterwards.
    struct Case {
        const char* name;
        std::string step;
        FingerEvent action;
        std::vector<int> values;
        bool ends;
        bool cools;
    };
    // With endCond 0 either the background or the finger action ends the step. With 1 it is the
    // next button, unless the step names a finger event, which then takes its place. With 2 only
    // the finger action counts. A step that ends starts a cooling, except with endCond 1 or nsCond
    // 1.
    const std::string bgClick = Step(R"("fingerEvent": 2, "fingerParam": [5], "endCond": 0)");
    const std::string nextOnly = Step(R"("fingerEvent": 0, "endCond": 1)");
    const std::string nextWithFinger = Step(R"("fingerEvent": 2, "fingerParam": [5], "endCond": 1)");
    const std::string fingerOnly = Step(R"("fingerEvent": 2, "fingerParam": [5], "endCond": 2)");
    const std::string rightNow = Step(R"("fingerEvent": 2, "fingerParam": [5], "endCond": 2, "nsCond": 1)");
    const Case cases[] = {
        {"background ends a step without end condition", bgClick, FingerEvent::None, {}, true, true},
        {"its finger action too", bgClick, FingerEvent::ElemClick, {5}, true, true},
        {"next ends a next step, without cooling", nextOnly, FingerEvent::None, {}, true, false},
        {"a tap does not end a next step", nextOnly, FingerEvent::ElemClick, {5}, false, false},
        {"next does not end a step that wants a finger", nextWithFinger, FingerEvent::None, {}, false, false},
        {"its finger does, without cooling", nextWithFinger, FingerEvent::ElemClick, {5}, true, false},
        {"background does not end a finger step", fingerOnly, FingerEvent::None, {}, false, false},
        {"another cell does not", fingerOnly, FingerEvent::ElemClick, {6}, false, false},
        {"another action does not", fingerOnly, FingerEvent::ElemSlide, {5}, false, false},
        {"its action does", fingerOnly, FingerEvent::ElemClick, {5}, true, true},
        {"a right-now step does not cool", rightNow, FingerEvent::ElemClick, {5}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case whose step did not end leaves it on screen, where StartGuide would answer false.
        // Leaving the tutorial first lets the next case begin at step 0.
        Guide().SetIsGuiding(false);
        // The second step is there so that ending the first does not finish the whole tutorial,
        // which would leave no step index or cooling to compare.
        Load({c.step, kClick});
        ASSERT_TRUE(Guide().StartGuide());
        Guide().DoGuideAction(c.action, c.values);
        EXPECT_EQ(Guide().curStep, c.ends ? 1 : 0);
        EXPECT_EQ(Guide().guideCooling, c.cools);
    }
}

// A step whose action the board cannot provide would lock the player out, as touches outside it
// are refused. StartGuide therefore logs an error and moves on to the next step within the same
// call.
TEST_F(GuideManagerTest, AStepThatCanNeverEndOnTheBoardIsPassedAndLogged) {
    UseBoard({"ab#c", "cdab"});  // cell 3 is a hole
    const std::string good = Step(R"("id": 9, "fingerEvent": 2, "fingerParam": [5], "endCond": 2)");
    // On this board of 4 columns and 2 rows the cases are: a cell beyond the 8 that exist, no cell
    // at all, cells 1 and 6 that touch only diagonally, a slide from cell 2 into the hole at 3,
    // and a step that wants a finger action but names none.
    const std::string stalled[] = {
        Step(R"("fingerEvent": 2, "fingerParam": [99], "endCond": 2)"),
        Step(R"("fingerEvent": 2, "fingerParam": [], "endCond": 2)"),
        Step(R"("fingerEvent": 1, "fingerParam": [1, 6], "endCond": 2)"),
        Step(R"("fingerEvent": 1, "fingerParam": [2, 3], "endCond": 2)"),
        Step(R"("fingerEvent": 0, "endCond": 2)"),
    };
    for (const std::string& step : stalled) {
        SCOPED_TRACE(step);
        Guide().SetIsGuiding(false);
        Load({step, good});
        // The log keeps the messages of earlier rounds, so Contains alone could pass on an old
        // one. The count taken here proves that this round added exactly one error.
        const std::size_t errors = log.Count(engine::LogType::Error);
        ASSERT_TRUE(Guide().StartGuide());
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "can never end on this board"));
        EXPECT_EQ(log.Count(engine::LogType::Error), errors + 1);
        ASSERT_NE(Guide().GetCurGuideData(), nullptr);
        EXPECT_EQ(Guide().GetCurGuideData()->id, 9);
        EXPECT_TRUE(Guide().isInGuideStep);
        EXPECT_TRUE(Guide().CanMoveItem({5}));
    }
    // A last step that cannot end ends the tutorial.
    Guide().SetIsGuiding(false);
    completed = 0;
    // With no step after it, the stalled one takes the tutorial through its normal end: the
    // callback runs once and the level goes on. StartGuide still answers true although nothing is
    // shown.
    Load({stalled[0]});
    EXPECT_TRUE(Guide().StartGuide());
    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Guide().CanMoveItem({1}));
}

// Covers how SetGuideData treats steps that are already held, a script it cannot read, a leftover
// cooling and a level whose tutorial is done.
TEST_F(GuideManagerTest, StepsAreTakenOncePerLevelAndAppendedOrReplaced) {
    const std::string first = Step(R"("id": 1)"), second = Step(R"("id": 2)"), third = Step(R"("id": 3)");
    Load({first, second});
    Guide().curStep = 1;
    // Passing false puts the new steps in front of the old ones. The index stays at 1, so the
    // current step changes from id 2 in [1, 2] to id 1 in [3, 1, 2].
    Guide().SetGuideData("[" + third + "]", {}, false);
    ASSERT_TRUE(Guide().curGuideDatas);
    std::vector<int> ids;
    for (const game::GuideData& d : *Guide().curGuideDatas) ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2})) << "new steps first";
    EXPECT_EQ(Guide().GetCurGuideData()->id, 1) << "the step index stays";

    // A broken script is one logged error and changes nothing.
    Guide().SetGuideData(R"([{"guidePos": [1]}])", {}, true);
    // The position needs two numbers and got one, and the error names the path of the bad field.
    // Although the call asked to replace the steps, the three held ones stay, so a script has to
    // parse before anything is dropped.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[0].guidePos"));
    EXPECT_EQ(Guide().curGuideDatas->size(), 3u);

    // A cooling whose clearing a level change cancelled does not hold new steps back.
    Guide().SetIsGuiding(false);
    // Sets the flag by hand, with no timer behind it that could clear it. Loading new steps has to
    // do so, otherwise StartGuide would go on answering true without showing a step.
    Guide().guideCooling = true;
    Load({first});
    EXPECT_TRUE(Guide().StartGuide());
    EXPECT_TRUE(Guide().isInGuideStep);

    // A level whose tutorial the player has passed takes none.
    Guide().SetIsGuiding(false);
    // The player is on level 6 as well, so the record marks the current level's tutorial as done
    // and Load leaves the controller idle.
    records->UserInfo()->SetGuideLevel(6);
    Load({first});
    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_TRUE(Guide().CanMoveItem({1}));
}

// Follows the change from an interface step, which needs a node handed in by its caller, to a
// board step, which finds its cells by itself.
TEST_F(GuideManagerTest, AnInterfaceStepHandsOverToTheBoardStepThatFollows) {
    // Written out in full because Step would make it a board step; scene 0 marks an interface
    // step.
    const std::string playButton = R"({"scene": 0, "highlightType": 5, "fingerEvent": 3, "endCond": 2})";
    Load({playButton, kSlide});
    EXPECT_TRUE(Guide().StartGuide()) << "an interface step without a node asks the scripts";
    // Without a node the step cannot be shown, so the call raises this event and leaves the step
    // waiting. A second StartGuide that brings the button then shows it.
    EXPECT_EQ(EventCount("CheckGuideData[]"), 1u);
    EXPECT_FALSE(Guide().isInGuideStep);

    engine::GameObject* button = engine::GameObject::Create("PlayBtn");
    ASSERT_TRUE(Guide().StartGuide({}, engine::RectTransform::Of(button)));
    Frames(1);
    ASSERT_NE(ShownPanel(), nullptr);
    Guide().DoGuideAction(FingerEvent::PlayBtn, {});
    EXPECT_EQ(EventCount("CheckGuideData[]"), 1u) << "the board starts its own step";
    // The cooling flag is set here as it is after a board step, yet the next StartGuide shows the
    // step at once. Between two board steps the same call would have to wait out the half second.
    EXPECT_TRUE(Guide().guideCooling);

    // The interface step's cooling does not hold the board step back.
    ASSERT_TRUE(Guide().StartGuide());
    EXPECT_TRUE(Guide().isInGuideStep);
    EXPECT_EQ(Guide().GetCurGuideData()->id, 1);
}

// Uses the real panel buttons instead of reported actions: next on a step with endCond 1, then
// skip in the middle of a slide step.
TEST_F(GuideManagerTest, PanelButtonsEndOrSkipTheStep) {
    Load({Step(R"("id": 1, "fingerEvent": 0, "endCond": 1, "guideText": "hello")"), kSlide});
    ASSERT_TRUE(Guide().StartGuide());
    Frames(1);
    game::GuideCtrl* panel = ShownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->btnBg->interactable) << "only the next button ends it";
    EXPECT_TRUE(panel->btnNext->gameObject()->activeSelf());
    EXPECT_TRUE(panel->cgDialog->activeSelf());
    // This is the step's guidePos of [0, 100] taken over as the dialog's local position.
    EXPECT_EQ(panel->cgDialog->transform()->localPosition(), glm::vec3(0.0f, 100.0f, 0.0f));
    EXPECT_FALSE(panel->hand->activeSelf()) << "no finger event, no hand";

    panel->btnNext->onClick.Invoke();
    // A step with endCond 1 does not cool, so the button press itself brings up the next step and
    // no further StartGuide is needed.
    EXPECT_FALSE(Guide().guideCooling);
    EXPECT_EQ(Guide().GetCurGuideData()->id, 1) << "the slide step shows at once";
    EXPECT_TRUE(Guide().isInGuideStep);
    Frames(1);

    // Skipping during a board step ends the tutorial and saves it.
    ASSERT_NE(ShownPanel(), nullptr);
    ShownPanel()->btnSkipGuide->onClick.Invoke();
    // Skipping leads to the same end as finishing: the level is saved, the state goes back to
    // Playing and the callback runs once, although cells 12 and 13 were not swapped.
    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_TRUE(Guide().highlightSquares.empty());
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
    EXPECT_EQ(records->UserInfo()->GuideLevel(), 6);
    EXPECT_EQ(completed, 1);
}

// A step with highlightType 4 names elements instead of cells, so the lit cells depend on what
// lies on the board when the step starts.
TEST_F(GuideManagerTest, ElementStepsLightEveryCellHoldingTheElementWithItsOutline) {
    // 'a' is element 1001: cells 1, 2, 8 form an L (cell 9 is not lit).
    UseBoard({"aab", "acb", "bcc"});
    // The prefab has to be in place before StartGuide, since the outlines checked below appear
    // when the step lights its cells.
    board->field->guideBg = engine::Resources::Load<engine::GameObject>("Res/Modules/Match/Prefabs/Board/GuideSquare");
    ASSERT_TRUE(board->field->guideBg);
    Load({Step(R"("highlightType": 4, "highlightIds": [1001], "fingerEvent": 2, "fingerParam": [1], "endCond": 2)")});
    ASSERT_TRUE(Guide().StartGuide());
    std::vector<int> lit;
    for (const auto& sq : Guide().highlightSquares) lit.push_back(sq->index);
    // Rows have three cells here, so the 'a' below cell 1 has number 4, and the lit shape is an L
    // with its corner at cell 1.
    EXPECT_EQ(lit, (std::vector<int>{1, 2, 4}));

    // Cell 1 has lit neighbours at column +1 (cell 2) and row +1 (cell 4),
    // and the diagonal cell 5 is not lit.
    game::GuideSquare* outline = lm->GetSquare(1)->guideSquareBg;
    ASSERT_NE(outline, nullptr);
    const std::size_t inner = outline->extrasRoot->Children().size();
    EXPECT_EQ(inner, 1u) << "one inner corner, towards column +1, row +1";
    // The count above is only an EXPECT, so the test carries on after a mismatch; without this
    // guard it could index an empty list.
    if (inner == 1) {
        // Columns run towards +x and rows towards -y, so the corner facing the next column and the
        // next row has a positive x and a negative y.
        EXPECT_EQ(outline->extrasRoot->Children()[0]->localPosition(), glm::vec3(0.645f, -0.645f, 0.0f));
    }

    Guide().DoGuideAction(FingerEvent::ElemClick, {1});
    EXPECT_EQ(lm->GetSquare(1)->guideSquareBg, nullptr) << "the outline goes with the step";
}

}  // namespace

namespace {

// Boots the player with a Lua Main instead of building a board. It does not derive from GuideTest,
// so the tests reset the shared controller themselves.
class GuideManagerLuaTest : public test::PlayerTest {};

TEST_F(GuideManagerLuaTest, TheScriptsDriveTheTutorialThroughThePlayersApi) {
    game::GuideManager::ResetInstance();
    ASSERT_TRUE(BootOfflineWith(R"(
function Main()
    local g = GuideManager.Ins
    g:SetGuideData('[{"scene": 0, "fingerEvent": 3, "fingerParam": [5], "endCond": 2}]',
                   function() LogCtrl.Log("lua: guide done") end, true)
    LogCtrl.Log("lua: guiding " .. tostring(g.IsGuiding))
    LogCtrl.Log("lua: finger " .. tostring(g:GetCurGuideData().fingerEvent == FingerEvent.PlayBtn))
    LogCtrl.Log("lua: gate " .. tostring(g:CanMoveItem({5})))
    LogCtrl.Log("lua: shown " .. tostring(g:StartGuide(function() end, nil)))
    g:DoGuideAction(FingerEvent.PlayBtn, {5})
    LogCtrl.Log("lua: after " .. tostring(g.IsGuiding) .. " " .. tostring(g:GetCurGuideData()))
    local d = GuideData.New()
    d.fingerParam = {1, 2}
    LogCtrl.Log("lua: new step " .. #d.fingerParam .. " " .. d.guidePos[1])
    LogCtrl.Log("Main.lua: Main runs")
end
)"));
    // The gate is false because a tutorial is held but no step is on screen. The interface step
    // has no node, so StartGuide answers true without showing it, and the reported action ends it
    // all the same. As it is the last step, the current step is nil afterwards. The final line
    // shows two finger parameters and a guidePos that starts at 0 in a new step.
    for (const char* line : {"lua: guiding true", "lua: finger true", "lua: gate false", "lua: shown true",
                             "lua: guide done", "lua: after false nil", "lua: new step 2 0"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // Lua made this instance's steps and callback, so neither should live on into the next test.
    game::GuideManager::ResetInstance();
}

// The step a script reads is the held step itself: a change to it is the
// tutorial's, and a step kept after the steps were replaced still reads.
TEST_F(GuideManagerLuaTest, TheScriptsReadTheLiveStepAndMakeTheirOwnController) {
    game::GuideManager::ResetInstance();
    ASSERT_TRUE(BootOfflineWith(R"(
function Main()
    local g = GuideManager.Ins
    g:SetGuideData('[{"id": 7, "scene": 1, "fingerEvent": 1, "fingerParam": [3, 4]}]', function() end, true)
    local step = g:GetCurGuideData()
    step.fingerParam = {3, 9}
    LogCtrl.Log("lua: live " .. g:GetCurGuideData().fingerParam[2])
    g:SetGuideData('[{"id": 8}]', function() end, true)
    LogCtrl.Log("lua: kept " .. step.id .. " now " .. g:GetCurGuideData().id)
    local own = GuideManager.New()
    LogCtrl.Log("lua: own " .. tostring(own.IsGuiding) .. " " .. tostring(own:GetCurGuideData()))
    LogCtrl.Log("Main.lua: Main runs")
end
)"));
    // The 9 was written through the step the script had fetched earlier, so both refer to the same
    // object. That object still answers with id 7 after the list was replaced, so a script may
    // hold on to it. A controller made with New starts without steps.
    for (const char* line : {"lua: live 9", "lua: kept 7 now 8", "lua: own false nil"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // Making a second controller in Lua must not touch the shared one, which still holds the step
    // with id 8.
    const game::GuideData* held = game::GuideManager::Ins().GetCurGuideData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->id, 8);
    game::GuideManager::ResetInstance();
}

}  // namespace

namespace {

TEST_F(GuideManagerTest, ASlideStepMovesTheHandFromTheFirstCellTowardsTheSecond) {
    Load({kSlide});
    ASSERT_TRUE(Guide().StartGuide());
    Frames(1);
    game::GuideCtrl* panel = ShownPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->handAnim.Get(), nullptr);
    const engine::Camera* cam = lm->gameCamera.Get();
    // Gives the place where the hand should point: the cell's screen position plus the panel's
    // offset, at depth 0. Without a camera the world position is used as it stands.
    const auto onScreen = [&](int cell) {
        const glm::vec3 world = lm->GetSquare(cell)->transform()->position();
        const glm::vec3 s = cam ? cam->WorldToScreenPoint(world) : world;
        return glm::vec3(s.x + panel->handOffset.x, s.y + panel->handOffset.y, 0.0f);
    };
    EXPECT_TRUE(panel->hand->activeSelf());
    EXPECT_EQ(panel->cgHand->transform()->position(), onScreen(12));
    EXPECT_EQ(panel->handAnim->originPos, onScreen(12));
    EXPECT_EQ(panel->handAnim->slideTargetPos, onScreen(13));
    ASSERT_NE(panel->handAnim->arrowAnim.Get(), nullptr);
    EXPECT_TRUE(panel->handAnim->arrowAnim->gameObject()->activeSelf()) << "the slide shows its arrow";
    // The arrow is compared with the cell's world position, while the hand above is compared with
    // a screen position, so the two must not share one conversion.
    EXPECT_EQ(panel->arrow->transform()->position(), lm->GetSquare(12)->transform()->position());
    EXPECT_FALSE(panel->imgMask->gameObject()->activeSelf()) << "a board step darkens through the board mask";
}

// Shows one interface step with three buttons to choose from and a separate lit area. It then
// clicks the last button and checks what the step leaves behind.
TEST_F(GuideManagerTest, AnInterfaceStepWithSeveralButtonsPlacesOneFingerButtonEachAndCutsTheHole) {
    Load({R"({"scene": 0, "highlightType": 5, "fingerEvent": 3, "endCond": 2})", kSlide});
    std::vector<engine::RectTransform*> targets;
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform* rt = engine::RectTransform::Of(engine::GameObject::Create("Btn" + std::to_string(i)));
        rt->transform()->SetPosition({100.0f * static_cast<float>(i), 50.0f, 0.0f});
        // The widths are 80, 90 and 100 and the positions differ too, so a finger button matched
        // to the wrong target would fail below.
        rt->sizeDelta = {80.0f + 10.0f * static_cast<float>(i), 40.0f};
        targets.push_back(rt);
    }
    engine::RectTransform* lit = engine::RectTransform::Of(engine::GameObject::Create("Lit"));
    lit->transform()->SetPosition({30.0f, -20.0f, 0.0f});
    lit->sizeDelta = {300.0f, 120.0f};
    std::vector<int> clicked;
    // As the scripts do: the index chosen, then the step's action.
    const auto chosen = [&](int i) {
        // The action is reported from inside the click handler, so the step ends while the clicked
        // button is still running its callback.
        clicked.push_back(i);
        Guide().DoGuideAction(FingerEvent::PlayBtn, {});
    };
    ASSERT_TRUE(Guide().StartGuide(game::GuideManager::IndexCallback(chosen), targets, lit));
    Frames(1);
    game::GuideCtrl* panel = ShownPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->tempBtns.size(), 3u);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Button* b = panel->tempBtns[i].Get();
        ASSERT_NE(b, nullptr);
        const engine::RectTransform* rt = engine::RectTransform::Of(b->gameObject());
        // The targets may sit under another parent, so the panel converts their positions into its
        // own space before the comparison.
        EXPECT_EQ(glm::vec2(rt->transform()->localPosition()), panel->GetTransformPos(targets[i]));
        EXPECT_EQ(rt->sizeDelta, targets[i]->rect().size());
    }
    ASSERT_NE(panel->maskMaterial.Get(), nullptr);
    const glm::vec2 hole = panel->GetTransformPos(lit);
    // The hole follows the lit area and not the buttons. Its centre is in the panel's space, and
    // _WH holds the full width and height, not halves.
    EXPECT_EQ(panel->maskMaterial->GetVector("_Center"), glm::vec4(hole.x, hole.y, 0.0f, 0.0f));
    EXPECT_EQ(panel->maskMaterial->GetVector("_WH"), glm::vec4(300.0f, 120.0f, 0.0f, 0.0f));

    // A Ref is used so that the check after the click can tell whether the row was destroyed along
    // with the panel.
    const engine::Ref<engine::Transform> row(panel->btnFinger->transform()->parent());
    const auto buttonsInRow = [&row] {
        int n = 0;
        for (engine::Transform* child : row->Children())
            n += child->gameObject()->GetComponent<engine::Button>() != nullptr;
        return n;
    };
    // Counted while the step is shown, so the number includes the copies made for it and any other
    // buttons in the row.
    const int before = buttonsInRow();
    panel->tempBtns[2]->onClick.Invoke();
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(Guide().curStep, 1) << "the step ended; the next one is on";
    // The copies are counted after a frame, which gives their removal time to take effect.
    Frames(1);
    ASSERT_TRUE(row) << "the panel stays for the next step";
    // Three targets cost only two buttons on cleanup, so one of the three has to be a button that
    // stays in the row.
    EXPECT_EQ(buttonsInRow(), before - 2) << "the copies went with the step";
}

}  // namespace
