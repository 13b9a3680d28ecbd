#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolBehaviour.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SpriteAtlas.h"
#include "engine/Transform.h"
#include "match/board/CombineManager.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/GridConfig.h"
#include "match/level/LevelFile.h"
#include "match/pieces/Item.h"
#include "match/play/LevelManager.h"
#include "tests/app/PlayerFixture.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace test {

/// A real board with the shipped piece templates and pool settings (copied
/// into a resources folder of the test's own), under a real level
/// controller. Boards are given as text, one letter a cell: 'a' to 'f' the
/// colours 1001 to 1006, '#' a hole; the top row spawns from the shipped
/// level 1's rule.
class ItemBoardTest : public EngineTest {
protected:
    TempDir dir;
    ContentFolder folder;
    game::LevelManager* lm = nullptr;
    game::FieldBoard* field = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        RegisterPlayerOnce();
        const std::filesystem::path res = dir.Path() / "Resources";
        CopyShippedMatchContent(res);
        // The player registers it with its resource manager.
        engine::SpriteAtlas::RegisterResourceLoader();
        game::GridConfig::Init();
        folder.Use(res);
        ContentFolder::DevelopmentConfig();
        lm = engine::GameObject::Create("Match")->AddComponent<game::LevelManager>();
    }
    void TearDown() override {
        game::MessageCenter::ClearAll();
        folder.Restore();
        EngineTest::TearDown();
    }

    /// Builds `rows` (all cells fixed) with `seed` and starts play as the
    /// level load does; `target` as the level file writes it (element id to
    /// count). Without a target the level counts as met, and touches are refused.
    void Build(const std::vector<std::string>& rows, int seed, const std::string& target = "{}") {
        using Json = nlohmann::ordered_json;
        Json level = Json::parse(ReadFile(ContentDir() / "Resources" / "Level" / "1.json"));
        const int height = static_cast<int>(rows.size());
        const int width = static_cast<int>(rows[0].size());
        level["boardSize"] = {{"row", height}, {"col", width}};
        level["randomSeed"] = seed;
        level["target"] = Json::parse(target);
        level["guideDatas"] = Json::array();
        Json cells = Json::array();
        Json holes = Json::array();
        for (const std::string& row : rows) {
            for (char ch : row) {
                if (ch == '#') holes.push_back(static_cast<int>(cells.size()) + 1);
                cells.push_back(ch >= 'a' && ch <= 'f' ? 1001 + (ch - 'a') : 0);
            }
        }
        level["initElements"] = cells;
        // Every cell of the board draws from the first rule, as level 1's do.
        Json initWeights = Json::object();
        for (std::size_t i = 1; i <= cells.size(); ++i) initWeights[std::to_string(i)] = {1};
        level["initGridWeight"] = initWeights;
        level["emptyPos"] = holes;
        Json drops = Json::object();
        for (int c = 1; c <= width; ++c) drops[std::to_string(c)] = {101};
        level["dropGridWeight"] = drops;
        Start(level.dump(), seed);
    }

    /// Reads the level file `text` and starts play on its board as the level load does.
    void Start(const std::string& text, int seed) {
        auto data = game::LevelFile::Read(text, "test");
        ASSERT_NE(data, nullptr);
        data->PretreatData();
        lm->levelData = std::shared_ptr<game::LevelData>(std::move(data));
        lm->RegisterDynamicRules();
        lm->limitStep = lm->levelData->limitStep;
        lm->levelTargets = &lm->levelData->target;
        game::LevelManager::SetRnd(seed);
        field = engine::GameObject::Create("FieldBoard")->AddComponent<game::FieldBoard>();
        lm->field = field;
        ASSERT_TRUE(field->CreateField());
        lm->SetGameStatus(game::GameState::Playing);
    }

    game::Square* At(int col, int row) const { return field->GetSquare(col, row); }
    game::Item* ItemAt(int col, int row) const {
        game::Square* sq = At(col, row);
        return sq ? dynamic_cast<game::Item*>(sq->Item()) : nullptr;
    }
    static glm::vec3 Pos(const game::Square* sq) { return sq->transform()->position(); }
    static glm::vec3 Pos(const game::Item* item) { return item->transform()->position(); }

    /// The board as letters ('.' an empty cell), row by row.
    std::vector<std::string> Text() const {
        std::vector<std::string> out;
        for (int r = 0; r < field->maxRow; ++r) {
            std::string row;
            for (int c = 0; c < field->maxCol; ++c) {
                const game::Item* item = ItemAt(c, r);
                row += item ? static_cast<char>('a' + item->elementIntId - 1001) : '.';
            }
            out.push_back(row);
        }
        return out;
    }

    /// Every cell holds a resting piece at its cell's position, and no match is left.
    bool Settled() const {
        for (game::Square* sq : field->nonEmtpySquares) {
            auto* item = dynamic_cast<game::Item*>(sq->Item());
            if (!item || item->falling || item->isDoingFall || item->destroying || item->locked) return false;
            if (glm::length(Pos(item) - Pos(sq)) > 1e-4f) return false;
            if (game::CombineManager::Ins().GetMatchCombine(sq, false, false, nullptr).shapeType !=
                game::ShapeType::None)
                return false;
        }
        return true;
    }

    /// Members of pool `name` that are out of the pool (active).
    static int ActiveMembers(const std::string& name) {
        int n = 0;
        for (const auto& ref : game::ObjectPooler::Ins()->pooledObjects[name])
            if (auto* member = ref.Get(); member && member->gameObject()->activeSelf()) ++n;
        return n;
    }
};

/// A target of a colour that never drops: the level stays open for touches.
inline const std::string kOpenTarget = R"({"1006": 99})";

/// 7 × 7, no match; swapping (2, 6) and (3, 6) lines up three 'b' in the
/// bottom row, swapping (4, 6) and (5, 6) makes nothing.
inline const std::vector<std::string> kBoard{
    "abcdabc", "cdabcda", "abcdabc", "cdabcda", "abcdabc", "cdabcda", "bbdbacd",
};

}  // namespace test
