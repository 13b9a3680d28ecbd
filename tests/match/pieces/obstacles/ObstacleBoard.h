#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/board/BoardObstacle.h"
#include "match/pieces/obstacles/Obstacle.h"
#include "tests/match/pieces/ItemBoard.h"

namespace test {

/// The real board of ItemBoardTest with obstacles and fixed pieces of any
/// element: `obstacles` is the level file's "obsInfos" object, `fixed` sets
/// cells (1-based index) to an element id. A '.' cell starts without a piece
/// (it must hold an obstacle).
class ObstacleBoardTest : public ItemBoardTest {
protected:
    void BuildWith(const std::vector<std::string>& rows, int seed, const std::string& target,
                   const std::string& obstacles, const std::vector<std::pair<int, int>>& fixed = {}) {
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
        for (const std::string& row : rows)
            for (char ch : row) {
                if (ch == '#') holes.push_back(static_cast<int>(cells.size()) + 1);
                cells.push_back(ch >= 'a' && ch <= 'f' ? 1001 + (ch - 'a') : 0);
            }
        for (const auto& [cell, elemId] : fixed) cells[static_cast<std::size_t>(cell - 1)] = elemId;
        level["initElements"] = cells;
        Json weights = Json::object();
        int index = 0;
        for (const std::string& row : rows)
            for (char ch : row)
                if (++index, ch != '.' && ch != '#') weights[std::to_string(index)] = {1};
        level["initGridWeight"] = weights;
        level["emptyPos"] = holes;
        Json drops = Json::object();
        for (int c = 1; c <= width; ++c) drops[std::to_string(c)] = {101};
        level["dropGridWeight"] = drops;
        level["obsInfos"] = Json::parse(obstacles);
        Start(level.dump(), seed);
    }

    /// The cell's top obstacle as kind T, or null.
    template <class T>
    T* TopAt(int col, int row) const {
        game::Square* sq = At(col, row);
        return sq ? dynamic_cast<T*>(sq->GetTopObstacle()) : nullptr;
    }
    /// 1-based cell index of (col, row).
    int Index(int col, int row) const { return At(col, row)->index; }
};

}  // namespace test
