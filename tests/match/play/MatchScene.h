/*
 * Builds a small but working match scene for tests and gives them helpers to load a level, show it
 * and touch it. SetUp writes levels, pool settings and prefabs into a temporary resources folder,
 * then creates the record, the camera on its rig and the controller, which loads through the same
 * paths as in play. A test calls Load first, then Show; the cell and screen helpers need a loaded
 * board, as they go through the controller's squares. Touch feeds the input and runs a frame, and
 * the ProbePiece under the finger counts what it is told.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/GridConfig.h"
#include "match/play/LevelManager.h"
#include "tests/core/record/RecordFixture.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/TestSupport.h"

namespace test {

/// A piece that records what the touch handling tells it.
class ProbePiece : public TestPiece {
public:
    // Declaring the copy constructor suppresses the implicit default one, so both are spelled out.
    ProbePiece() = default;
    ProbePiece(const ProbePiece&) = default;
    // Press and release arrive through the same call and are told apart by isOn alone, so each
    // gets its own counter.
    void ClickItem(bool isOn) override { (isOn ? presses : releases) += 1; }
    bool DoClick() override {
        ++taps;
        return true;
    }
    void DoDoubleClick() override { ++doubleTaps; }
    int presses = 0;
    int releases = 0;
    int taps = 0;
    int doubleTaps = 0;
};

/// The match scene of a test: the player record, the level controller with
/// a board camera on a rig, and a resources folder holding the shipped level
/// files and templates of the cells, the board and probe pieces (with their
/// colliders on the "Item" layer).
class MatchSceneTest : public RecordTest {
protected:
    // Destroyed only after TearDown has run, so the folder still exists while the content folder
    // is being restored.
    TempDir res;
    game::LocalDataManager* records = nullptr;
    game::LevelManager* lm = nullptr;
    engine::Camera* camera = nullptr;
    ContentFolder folder;

    void SetUp() override {
        RecordTest::SetUp();
        // SetUp runs for every test, but the static's initialiser runs once per process, so the
        // types are registered a single time.
        static const bool registered = [] {
            engine::RegisterEngineComponents();
            engine::ComponentRegistry::Register<game::Square>("Match.Square");
            engine::ComponentRegistry::Register<game::FieldBoard>("Match.FieldBoard");
            engine::ComponentRegistry::Register<ProbePiece>("ProbePiece");
            return true;
        }();
        (void)registered;
        game::GridConfig::Init();
        folder.Use(res.Path() / "Resources");
        ContentFolder::DevelopmentConfig();
        // Writes copies, so a test can change a level with WriteLevel without touching the shipped
        // file.
        for (int id = 1; id <= 5; ++id) WriteLevel(id, ContentLevel(id));
        // Each objectPath has to match a file written by Prefab below, which stores it under
        // "Resources/Res/".
        res.Write("Resources/Scriptable/PoolSettings.json", R"({
            "dropItems": [{"poolName": "NORMAL", "amountToPool": 0}],
            "others": [{"poolName": "EmptySquare", "objectPath": "Modules/Match/Prefabs/Board/EmptySquare"},
                       {"poolName": "Border", "objectPath": "Modules/Match/Prefabs/Board/Border"},
                       {"poolName": "inCorner", "objectPath": "Modules/Match/Prefabs/Board/inCorner"},
                       {"poolName": "outCorner", "objectPath": "Modules/Match/Prefabs/Board/outCorner"}]})");
        for (const char* name : {"Border", "inCorner", "outCorner"})
            Prefab(std::string("Board/") + name, std::string(R"({"name": ")") + name + R"("})");
        Prefab("Board/EmptySquare", R"({"name": "EmptySquare", "components": [{"type": "Match.Square"}]})");
        Prefab("FieldBoard", test::ReadFile(ContentDir() / "Resources/Modules/Match/Prefabs/FieldBoard.prefab"));
        // The collider is what a touch finds. At 0.9 wide on cells one unit apart it leaves a gap
        // of 0.1 between neighbours.
        Prefab("DropItems/NORMAL", R"({"name": "NORMAL", "layer": 8, "components": [
            {"type": "ProbePiece"}, {"type": "BoxCollider2D", "fields": {"size": [0.9, 0.9]}}]})");

        records = engine::GameObject::Create("LuaMain")->AddComponent<game::LocalDataManager>();
        engine::GameObject* rig = engine::GameObject::Create("BoardRig");
        engine::GameObject* cam = engine::GameObject::Create("GameCamera");
        // The slide moves the camera's parent, so the camera needs a rig above it.
        cam->transform()->SetParent(rig->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.0f;
        engine::GameObject* root = engine::GameObject::Create("FieldRoot");
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
        // Camera and root are assigned before any load, as the controller puts the board under the
        // root and reads touches through this camera.
        lm->gameCamera = camera;
        lm->fieldRoot = root->transform();
    }
    void TearDown() override {
        // Input is global; a touch left in it would reach the next test.
        engine::Input::Reset();
        folder.Restore();
        RecordTest::TearDown();
    }

    static nlohmann::ordered_json ContentLevel(int id) {
        return nlohmann::ordered_json::parse(
            ReadFile(ContentDir() / "Resources" / "Level" / (std::to_string(id) + ".json")));
    }
    void WriteLevel(int id, const nlohmann::ordered_json& level) {
        res.Write("Resources/Level/" + std::to_string(id) + ".json", level.dump());
    }
    void Prefab(const std::string& path, const std::string& text) {
        res.Write("Resources/Res/Modules/Match/Prefabs/" + path + ".prefab", text);
    }

    /// Loads `level` through the controller and puts the board camera over it.
    bool Load(int level) {
        bool built = false;
        lm->LoadLevel(level, [&built] { built = true; });
        // The callback must have run by the time LoadLevel returns; a level that fails to load
        // leaves `built` false and gives false here.
        if (!built || !lm->field) return false;
        const game::FieldBoard& f = *lm->field;
        const glm::vec3 first = f.transform()->position();
        // The first cell sits at the field's position, with columns going right and rows going
        // down one unit each. Nine columns put the centre 8 * 0.5 = 4 units to the right, on the
        // fifth column.
        camera->transform()->SetPosition({first.x + (f.maxCol - 1) * 0.5f, first.y - (f.maxRow - 1) * 0.5f, -10.0f});
        return true;
    }
    /// Slides the board in and runs until the slide ended.
    void Show(const std::vector<int>* props = nullptr) {
        lm->ShowGameBoard(props);
        // One second, enough for the wait before the slide and the slide itself.
        Frames(60);
    }

    ProbePiece* PieceAt(int col, int row) const {
        game::Square* sq = lm->GetSquare(col, row);
        // Null both for a cell off the board and for one whose piece is missing or not a
        // ProbePiece.
        return sq ? dynamic_cast<ProbePiece*>(sq->Item()) : nullptr;
    }
    glm::vec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    glm::vec2 ScreenOfCell(int col, int row) const {
        // The cell has to exist, since its square is used without a check.
        return ScreenOf(lm->GetSquare(col, row)->transform()->position());
    }
    /// One frame with the first touch in `phase` at `screen`.
    static void Touch(engine::TouchPhase phase, glm::vec2 screen) {
        engine::Touch t;
        t.position = screen;
        t.phase = phase;
        engine::Input::AddTouch(t);
        // The touch is handled in this frame, so its effects can be checked as soon as the call
        // returns.
        Frames(1);
    }
    /// The screen distance of `world` board units along x.
    float ScreenUnits(float world) const { return ScreenOf({world, 0, 0}).x - ScreenOf({0, 0, 0}).x; }
};

}  // namespace test
