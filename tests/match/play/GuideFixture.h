/*
 * Sets up the surroundings in which the tutorial tests run: content linked into the test's data
 * folder, a player at level 6 and a level controller that has no board yet. A test has to call
 * UseBoard, or load a level itself, before it starts a step that refers to cells. The tutorial
 * controller is one shared instance, so it is reset at both ends of a test to keep steps from
 * leaking into the next one.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/GameConfig.h"
#include "core/record/LocalDataManager.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "match/play/GuideCtrl.h"
#include "match/play/GuideManager.h"
#include "match/play/LevelManager.h"
#include "tests/app/PlayerFixture.h"
#include "tests/core/record/RecordFixture.h"
#include "tests/match/board/TextBoard.h"
#include "tests/support/ContentFolder.h"

namespace test {

/// The player's registrations and records, the shipped templates loaded from
/// the content folder, a level controller over a text board and a fresh
/// tutorial controller.
class GuideTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        RegisterPlayerOnce();
        game::GuideManager::ResetInstance();
        // Development loads read <data>/Res/<path> below a Resources folder.
        std::filesystem::create_directories(dir.Path() / "Resources");
        std::filesystem::create_directory_symlink(ContentDir() / "Resources", dir.Path() / "Resources" / "Res");
        std::filesystem::create_directory_symlink(ContentDir() / "Resources" / "Scriptable",
                                                  dir.Path() / "Resources" / "Scriptable");
        folder.Use(dir.Path() / "Resources");
        ContentFolder::DevelopmentConfig();
        engine::GameObject::Create("ResManager")->AddComponent<game::LuaFramework::ResManager>();
        records = engine::GameObject::Create("LuaMain")->AddComponent<game::LocalDataManager>();
        // The tests expect GuideLevel() to become this same 6 once the tutorial has ended.
        records->UserInfo()->SetLevel(6);
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    }
    void TearDown() override {
        board.reset();
        game::GuideManager::ResetInstance();
        folder.Restore();
        RecordTest::TearDown();
    }

    // The fixture keeps ownership and the level controller merely refers to the field. A second
    // call destroys the previous TextBoard.
    void UseBoard(const std::vector<std::string>& rows) {
        board = std::make_unique<TextBoard>(rows);
        lm->field = board->field;
    }
    static game::GuideManager& Guide() { return game::GuideManager::Ins(); }
    /// The panel when it is shown.
    static game::GuideCtrl* ShownPanel() {
        // The panel can exist while hidden, so a null result covers both a missing and an inactive
        // panel.
        game::GuideCtrl* panel = game::GuideCtrl::Existing();
        return panel && panel->gameObject()->activeSelf() ? panel : nullptr;
    }

    ContentFolder folder;
    game::LocalDataManager* records = nullptr;
    game::LevelManager* lm = nullptr;
    std::unique_ptr<TextBoard> board;
};

}  // namespace test
