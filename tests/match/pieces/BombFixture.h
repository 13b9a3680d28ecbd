#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "match/level/GridConfig.h"
#include "match/play/LevelManager.h"
#include "tests/app/PlayerFixture.h"
#include "tests/match/board/FakeHost.h"
#include "tests/match/board/TextBoard.h"
#include "tests/match/pieces/RecordingHost.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace test {

/// The player's component types, a level controller in Playing over a text
/// board, and pools of the shipped special, beam and target-icon templates
/// (copied from the content folder into a resources folder of the test's own).
/// A test of the pieces alone sets `withController` false in its constructor:
/// the board's questions are then answered by `boardHost` and the level
/// flow's by `flow`, which records them.
class BombFixture : public EngineTest {
protected:
    TempDir dir;
    engine::LogCapture log;
    ContentFolder folder;
    bool withController = true;
    game::LevelManager* lm = nullptr;
    std::optional<FakeHost> boardHost;
    std::optional<RecordingHost> flow;
    std::unique_ptr<TextBoard> board;

    void SetUp() override {
        EngineTest::SetUp();
        RegisterPlayerOnce();
        game::GridConfig::Init();
        folder.Use(dir.Path() / "Resources");
        ContentFolder::DevelopmentConfig();
        dir.Write("Resources/Scriptable/PoolSettings.json", R"({
            "dropItems": [{"poolName": "HORIZONTAL_STRIPED"}, {"poolName": "VERTICAL_STRIPED"},
                          {"poolName": "PACKAGE"}, {"poolName": "MARMALADE"}],
            "commonEffects": [{"poolName": "StripesEffect", "effectType": 0},
                              {"poolName": "shouji_lizi", "effectType": 0},
                              {"poolName": "zhixian_zhadan", "effectType": 0}],
            "others": [{"poolName": "TargetItem", "objectPath": "Modules/Match/Prefabs/UI/TargetItem"}]})");
        for (const char* path :
             {"DropItems/HORIZONTAL_STRIPED", "DropItems/VERTICAL_STRIPED", "DropItems/PACKAGE", "DropItems/MARMALADE",
              "Effects/StripesEffect", "Effects/zhixian_zhadan", "Effects/shouji_lizi", "UI/TargetItem"})
            Shipped(path);
        if (!withController) {
            boardHost.emplace();
            flow.emplace();
            return;
        }
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
        lm->SetGameStatus(game::GameState::Playing);
    }
    void TearDown() override {
        if (HasFailure())
            for (const engine::LogEntry& e : log.Entries()) std::cerr << "log: " << e.message << "\n";
        board.reset();
        flow.reset();
        boardHost.reset();
        game::MessageCenter::ClearAll();
        engine::Player::Reset();
        folder.Restore();
        EngineTest::TearDown();
    }

    /// Copies a shipped template of Modules/Match/Prefabs into the test's resources.
    void Shipped(const std::string& path) const {
        const std::string rel = "Modules/Match/Prefabs/" + path + ".prefab";
        dir.Write("Resources/Res/" + rel, ReadFile(ContentDir() / "Resources" / rel));
    }

    /// A text board (see TextBoard) that the controller plays on.
    void Board(const std::vector<std::string>& rows) {
        board = std::make_unique<TextBoard>(rows);
        if (lm) lm->field = board->field;
        if (boardHost) boardHost->board = board->field;
    }

    static void Seconds(float seconds, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
};

}  // namespace test
