// The shipped tutorial level under its shipped step script, played with
// touches through the engine's input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/Item.h"
#include "tests/match/play/GuideFixture.h"

namespace {

using engine::TouchPhase;
using game::GameState;

// Plays a real level instead of a text board, so it adds the level data and a camera that turns
// cells into touch positions. The completed counter shows how often the tutorial's callback ran.
class GuideLevelTest : public test::GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        std::filesystem::create_directory_symlink(test::ContentDir() / "Resources" / "Level",
                                                  dir.Path() / "Resources" / "Level");
        engine::GameObject* rig = engine::GameObject::Create("BoardRig");
        engine::GameObject* cam = engine::GameObject::Create("GameCamera");
        cam->transform()->SetParent(rig->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.0f;
        lm->gameCamera = camera;
        lm->fieldRoot = engine::GameObject::Create("FieldRoot")->transform();
    }
    void TearDown() override {
        // Input state is static, so touches left by one test would otherwise reach the next.
        engine::Input::Reset();
        GuideTest::TearDown();
    }

    // The steps are handed over before the level loads, so that they are already waiting when the
    // board finishes sliding in and asks for the first one.
    void LoadTutorialLevel() {
        const std::string script = test::ReadFile(test::ContentDir() / "Resources" / "Guide" / "6.json");
        Guide().SetGuideData(script, game::GuideManager::Callback([this] { ++completed; }), true);
        bool built = false;
        lm->LoadLevel(6, [&built] { built = true; });
        // No frame runs between the call and this check, so LoadLevel has to invoke its callback
        // before it returns.
        ASSERT_TRUE(built && lm->field);
        const game::FieldBoard& f = *lm->field;
        const glm::vec3 first = f.transform()->position();
        // Squares lie one unit apart, with rows going down from the first cell. On a board of 7
        // columns the camera moves (7 - 1) * 0.5 = 3 units to the right of that cell, which is the
        // middle column.
        camera->transform()->SetPosition({first.x + (f.maxCol - 1) * 0.5f, first.y - (f.maxRow - 1) * 0.5f, -10.0f});
        lm->ShowGameBoard(nullptr);
        // Gives the slide-in time to finish, because its end starts the first step.
        Frames(60);
    }
    glm::vec2 ScreenOfCell(int number) const {
        const glm::vec3 s = camera->WorldToScreenPoint(lm->GetSquare(number)->transform()->position());
        return {s.x, s.y};
    }
    // Runs one frame per phase, so that a press is handled before the move or release that follows
    // it.
    static void Touch(TouchPhase phase, glm::vec2 screen) {
        engine::Touch t;
        t.position = screen;
        t.phase = phase;
        engine::Input::AddTouch(t);
        Frames(1);
    }
    void Drag(int from, int to) {
        Touch(TouchPhase::Began, ScreenOfCell(from));
        Touch(TouchPhase::Moved, ScreenOfCell(to));
        Touch(TouchPhase::Ended, ScreenOfCell(to));
    }
    // Empty squares count as 0. Two equal snapshots mean that the elements lie as before, though a
    // swap of two equal elements would not show.
    std::vector<int> Cells() const {
        std::vector<int> ids;
        for (game::Square* sq : lm->field->squaresArray) ids.push_back(sq->Item() ? sq->Item()->elementIntId : 0);
        return ids;
    }
    // An empty square counts as not armed, so a false result does not prove that a piece was
    // there.
    bool Armed(int number) const {
        game::BoardItem* item = lm->GetSquare(number)->Item();
        return item && item->dragThis;
    }

    engine::Camera* camera = nullptr;
    int completed = 0;
};

TEST_F(GuideLevelTest, TheTutorialSteersTheFirstMoveAndTheLevelPlaysOn) {
    LoadTutorialLevel();
    ASSERT_EQ(lm->GameStatus(), GameState::Tutorial);
    ASSERT_TRUE(Guide().isInGuideStep) << "the board's slide end starts the first step";
    std::vector<int> lit;
    for (const auto& sq : Guide().highlightSquares) lit.push_back(sq->index);
    EXPECT_EQ(lit, (std::vector<int>{24, 25, 26, 32}));
    ASSERT_NE(ShownPanel(), nullptr);

    // Cells outside the step are not pressed, and a drag from them moves nothing.
    const std::vector<int> before = Cells();
    for (int cell : {20, 10, 31}) {
        Touch(TouchPhase::Began, ScreenOfCell(cell));
        EXPECT_FALSE(Armed(cell)) << cell;
        Touch(TouchPhase::Ended, ScreenOfCell(cell));
    }
    Drag(10, 11);
    Drag(25, 24);  // a step cell towards a cell the step does not name
    // A swap wrongly accepted above would need some frames to show in the cells, so the comparison
    // waits.
    Frames(30);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(Guide().curStep, 0);

    // The step's own swap is taken and makes the level's first match.
    Drag(32, 25);
    // Only the three frames of the drag have run, so the step ends with the swap itself and does
    // not wait for the pieces to settle. Cell 25 lies right above 32 on this board of 7 columns.
    EXPECT_EQ(Guide().curStep, 1);
    EXPECT_FALSE(Guide().isInGuideStep);
    EXPECT_TRUE(Guide().highlightSquares.empty());
    Frames(120);
    EXPECT_NE(Cells(), before) << "the pieces moved";
    // The count of 1 also shows that the refused drags used up no move.
    EXPECT_EQ(lm->curUseSteps, 1) << "a move that matched";

    // The hint engine starts the next step when the board is stable again;
    // only its next button ends it.
    ASSERT_TRUE(Guide().isInGuideStep);
    EXPECT_EQ(Guide().GetCurGuideData()->id, 2);
    Touch(TouchPhase::Began, ScreenOfCell(20));
    EXPECT_FALSE(Armed(20)) << "a step without cells takes no press";
    Touch(TouchPhase::Ended, ScreenOfCell(20));
    Frames(1);
    ASSERT_NE(ShownPanel(), nullptr);
    ShownPanel()->btnNext->onClick.Invoke();

    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(lm->GameStatus(), GameState::Playing);
    EXPECT_EQ(records->UserInfo()->GuideLevel(), 6);
    // Cell 20 refused a press during both steps, so its acceptance now comes from the tutorial's
    // end and not from the cell.
    Touch(TouchPhase::Began, ScreenOfCell(20));
    EXPECT_TRUE(Armed(20)) << "the level plays on";
    Touch(TouchPhase::Ended, ScreenOfCell(20));
}

}  // namespace
