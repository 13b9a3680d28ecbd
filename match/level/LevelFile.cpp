/*
 * Turns level text into a record the board can build, or into one logged error line and a null
 * pointer. Read tests the byte size first, then does the strict JSON read, then runs BoardFit over
 * the finished record. BoardFit's checks share the cell count, the column count and the hole map,
 * which its first and third checks fill, so their order matters. Cells are numbered from 1 in the
 * file and from 0 in the arrays here. The first fault ends the run and is the one reported.
 */
#include "match/level/LevelFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/util/JsonRecord.h"
#include "engine/Log.h"
#include "match/level/BoardLog_private.h"
#include "match/level/ElementID.h"
#include "match/level/GridConfig.h"

namespace game {

namespace {

using ReadError = JsonReadResult;

// The checks that keep a level the board cannot build away from it. Each
// returns false with the field and the problem at the first fault.
class BoardFit {
public:
    // Borrows both arguments, so the level and the error must outlive the object.
    BoardFit(const LevelData& level, ReadError& error) : level_(level), error_(error) {}

    // The && chain stops at the first false, so a later check may rely on what the earlier ones
    // proved. Size must come first, and CellKeys must precede Rules and Obstacles, which index by
    // the holes and obstacle cells it has tested.
    bool Check() {
        return Size() && InitElements() && CellKeys() && Targets() && Rules() && Obstacles() && Dynamic() && Guides() &&
               Enumerations();
    }

private:
    const LevelData& level_;
    ReadError& error_;
    int cells_ = 0;
    int cols_ = 0;
    std::vector<bool> hole_;  // by array index

    bool Fail(std::string field, std::string problem) {
        error_ = {std::move(field), std::move(problem)};
        return false;
    }
    // The argument's type picks the form: an int is a map key and gives "obsInfos.12", a
    // std::size_t is a list index and gives "obsInfos.12[0]".
    static std::string At(const std::string& path, int key) { return path + "." + std::to_string(key); }
    static std::string At(const std::string& path, std::size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }
    static bool Known(int id) { return GridConfig::gridKindDic.count(id) != 0; }
    bool InBoard(int cell) const { return cell >= 1 && cell <= cells_; }
    std::string Outside(int cell) const {
        return "cell index " + std::to_string(cell) + " is outside the board (1 to " + std::to_string(cells_) + ")";
    }

    bool Size() {
        constexpr int limit = LevelFile::kMaxBoardSide;
        auto bad = [](int side) { return side < 1 || side > limit; };
        std::string range = " (1 to " + std::to_string(limit) + ")";
        if (bad(level_.boardSize.row))
            return Fail("boardSize.row", std::to_string(level_.boardSize.row) + " rows is not a board height" + range);
        if (bad(level_.boardSize.col))
            return Fail("boardSize.col",
                        std::to_string(level_.boardSize.col) + " columns is not a board width" + range);
        // Both sides are within 1 to 13 here, so the product is at most 169 and cannot overflow.
        cols_ = level_.boardSize.col;
        cells_ = level_.boardSize.row * cols_;
        hole_.assign(static_cast<std::size_t>(cells_), false);
        return true;
    }

    // The list covers the whole board, holes included, and entry i belongs to cell i + 1. An entry
    // of 0 means no fixed piece, so it is not looked up; FirstPieces later asks for a starting
    // rule in its place.
    bool InitElements() {
        const auto& init = level_.initElements;
        if (init.empty()) return Fail("initElements", "missing: the board needs one element id per cell");
        if (init.size() != static_cast<std::size_t>(cells_))
            return Fail("initElements",
                        "holds " + std::to_string(init.size()) + " entries for " + std::to_string(cells_) + " cells");
        for (std::size_t i = 0; i < init.size(); ++i)
            if (init[i] != 0 && !Known(init[i]))
                return Fail(At("initElements", i), "unknown element id " + std::to_string(init[i]));
        return true;
    }

    template <class Map>
    bool KeysInBoard(const Map& map, const std::string& path) {
        for (const auto& entry : map)
            if (!InBoard(entry.first)) return Fail(At(path, entry.first), Outside(entry.first));
        return true;
    }

    // hole_ is written only after InBoard has passed, as cell 0 would index before its start. A
    // cell listed twice just sets the same flag again.
    bool CellKeys() {
        for (std::size_t i = 0; i < level_.emptyPos.size(); ++i) {
            int cell = level_.emptyPos[i];
            if (!InBoard(cell)) return Fail(At("emptyPos", i), Outside(cell));
            hole_[static_cast<std::size_t>(cell - 1)] = true;
        }
        bool anyCell = false;
        for (bool hole : hole_) anyCell = anyCell || !hole;
        if (!anyCell) return Fail("emptyPos", "leaves no cell on the board");
        return KeysInBoard(level_.initGridWeight, "initGridWeight") &&
               KeysInBoard(level_.dropGridWeight, "dropGridWeight") && KeysInBoard(level_.obsInfos, "obsInfos");
    }

    bool Targets() {
        for (const auto& [elemId, amount] : level_.target)
            if (!Known(elemId)) return Fail(At("target", elemId), "unknown element id " + std::to_string(elemId));
        return true;
    }

    // A rate key above 1000 is an element id, the others a colour rank. The
    // rates are summed wide: the draw needs their sum as an int.
    bool RuleSet(const IntMap<RuleData>& rules, const std::string& path) {
        for (const auto& [ruleId, rule] : rules) {
            // Each weight added is at least 0 and fits an int, so two rates of 2000000000 give
            // 4000000000 here, where an int sum would overflow.
            std::int64_t sum = 0;
            for (const auto& [key, weight] : rule.rates) {
                std::string field = At(At(path, ruleId) + ".rates", key);
                if (weight < 0) return Fail(field, "rate " + std::to_string(weight) + " is negative");
                sum += weight;
                if (key > 1000 && !Known(key)) return Fail(field, "unknown element id " + std::to_string(key));
                // Key 5 is the last rank that passes; 6, 1000 and negative keys are refused here,
                // since only keys above 1000 are looked up as elements.
                if (key <= 1000 && (key < 0 || key >= LevelFile::kColourCount))
                    return Fail(field, "colour rank " + std::to_string(key) + " is outside 0 to " +
                                           std::to_string(LevelFile::kColourCount - 1));
                if (key <= 1000 && level_.dynamicRule.empty())
                    return Fail(field, "colour rank " + std::to_string(key) +
                                           " needs the colour order of a dynamic-difficulty block (dynamicRule)");
            }
            const std::string field = At(path, ruleId) + ".rates";
            if (sum > std::numeric_limits<int>::max())
                return Fail(field, "rates sum to " + std::to_string(sum) + ", more than " +
                                       std::to_string(std::numeric_limits<int>::max()));
            // Catches an empty rates map as well as one whose rates are all 0.
            if (sum == 0) return Fail(field, "no rate above 0: the rule has nothing to draw");
        }
        return true;
    }

    // A cell without a fixed piece draws its first piece from its starting
    // rules; without one it would stay empty and the board never settle.
    // Cells a multi-cell obstacle covers from its anchor hold no piece of their own.
    std::vector<bool> CoveredCells() const {
        std::vector<bool> covered(static_cast<std::size_t>(cells_), false);
        const int rows = cols_ > 0 ? cells_ / cols_ : 0;
        // Drops positions off the board. Column and row are tested apart, because an index alone
        // would wrap: on a board 5 wide, column 5 of row 0 would mark column 0 of row 1.
        auto cover = [&](int col, int row) {
            if (col >= 0 && col < cols_ && row >= 0 && row < rows)
                covered[static_cast<std::size_t>(row * cols_ + col)] = true;
        };
        for (const auto& [cell, list] : level_.obsInfos) {
            if (!InBoard(cell)) continue;
            const int col = (cell - 1) % cols_;
            const int row = (cell - 1) / cols_;
            for (const ObstacleInfo& obs : list) {
                if (obs.ID == IdOf(ElementID::Shredder)) {
                    static constexpr int kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                    // A direction outside 0 to 3 counts as 0, which points up.
                    const int d = obs.direction >= 0 && obs.direction < 4 ? obs.direction : 0;
                    // Covers the cells beyond the anchor: cell 8 on a board 5 wide is column 2,
                    // row 1, so direction 1 with layerNum 2 covers cells 9 and 10. The cap of
                    // cells_ bounds the loop when the file holds a huge layerNum.
                    for (int k = 1; k <= std::min(obs.layerNum, cells_); ++k)
                        cover(col + kStep[d][0] * k, row + kStep[d][1] * k);
                    continue;
                }
                // This kind takes 2 by 2 cells whatever its size fields say. Other kinds use their
                // own fields, cut to the board so that a huge value costs no long loop; 0 or less
                // covers nothing.
                const bool machine = obs.ID == IdOf(ElementID::BlindBoxMach);
                const int w = machine ? 2 : std::min(obs.colNum, cols_);
                const int h = machine ? 2 : std::min(obs.rowNum, rows);
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c) cover(col + c, row + r);
            }
        }
        return covered;
    }

    bool FirstPieces() {
        const std::vector<bool> covered = CoveredCells();
        for (int cell = 1; cell <= cells_; ++cell) {
            const auto at = static_cast<std::size_t>(cell - 1);
            // A cell needs no draw if it is a hole, is covered, has a fixed piece or has an
            // obstacle entry of its own. The last test is needed for anchors that the shredder
            // branch does not mark, as its loop starts at 1.
            if (hole_[at] || covered[at] || level_.initElements[at] != 0 || level_.obsInfos.Contains(cell)) continue;
            const std::vector<int>* ruleIds = level_.initGridWeight.Find(cell);
            const bool drawn = ruleIds && std::any_of(ruleIds->begin(), ruleIds->end(),
                                                      [this](int id) { return level_.initRules.Contains(id); });
            if (!drawn)
                return Fail(At("initGridWeight", cell),
                            "cell " + std::to_string(cell) + " has no fixed piece and no starting rule to draw one");
        }
        return true;
    }

    // RuleSet runs first, so a starting rule that FirstPieces accepts is known to have a rate
    // above 0.
    bool Rules() {
        return RuleSet(level_.initRules, "initRules") && RuleSet(level_.dropRules, "dropRules") && FirstPieces();
    }

    bool Obstacles() {
        // Where a piece leaving each cell goes next: the cell below, or a
        // portal's exit; -1 when it leaves the board or meets a hole.
        std::vector<int> next(static_cast<std::size_t>(cells_), -1);
        for (int i = 0; i + cols_ < cells_; ++i)
            if (!hole_[static_cast<std::size_t>(i + cols_)]) next[static_cast<std::size_t>(i)] = i + cols_;

        for (const auto& [cell, obstacles] : level_.obsInfos) {
            for (std::size_t i = 0; i < obstacles.size(); ++i) {
                const ObstacleInfo& obs = obstacles[i];
                std::string field = At(At("obsInfos", cell), i);
                if (!Known(obs.ID)) return Fail(field + ".ID", "unknown element id " + std::to_string(obs.ID));
                if (obs.ID != static_cast<int>(ElementID::Portal)) continue;
                if (!InBoard(obs.exitCId)) return Fail(field + ".exitCId", Outside(obs.exitCId));
                if (hole_[static_cast<std::size_t>(obs.exitCId - 1)])
                    return Fail(field + ".exitCId", "portal exit " + std::to_string(obs.exitCId) + " is a hole");
                // Replaces the fall to the cell below; with several portals in one cell the last
                // one counts. CellKeys has tested the map key, so cell - 1 is a valid index.
                next[static_cast<std::size_t>(cell - 1)] = obs.exitCId - 1;
            }
        }

        // Every cell has at most one successor, so a fall loop shows as a
        // walk that meets a cell still on its own path.
        enum Mark : char { Unseen, OnPath, Done };
        // Done cells lead to no loop, so a later walk stops on reaching one and no cell is stepped
        // through twice. On a 3 by 3 board, a portal in cell 7 with exit 1 gives the indexes 0, 3,
        // 6 and back to 0, which is still OnPath, so cell 1 is reported.
        std::vector<Mark> mark(static_cast<std::size_t>(cells_), Unseen);
        std::vector<int> path;
        for (int start = 0; start < cells_; ++start) {
            path.clear();
            int at = start;
            while (at >= 0 && mark[static_cast<std::size_t>(at)] == Unseen) {
                mark[static_cast<std::size_t>(at)] = OnPath;
                path.push_back(at);
                at = next[static_cast<std::size_t>(at)];
            }
            if (at >= 0 && mark[static_cast<std::size_t>(at)] == OnPath)
                return Fail("obsInfos", "portals make pieces fall in a loop through cell " + std::to_string(at + 1));
            for (int cell : path) mark[static_cast<std::size_t>(cell)] = Done;
        }
        return true;
    }

    bool Dynamic() {
        if (level_.dynamicRule.empty()) return true;
        if (!level_.dropRules.Contains(101))
            return Fail("dropRules.101",
                        "missing: the level has dynamic-difficulty blocks, which drive spawn rule 101");
        for (std::size_t b = 0; b < level_.dynamicRule.size(); ++b) {
            const auto& conditions = level_.dynamicRule[b].conditions;
            for (std::size_t c = 0; c < conditions.size(); ++c) {
                std::size_t count = conditions[c].dWeights.size();
                std::string field = At(At("dynamicRule", b) + ".conditions", c) + ".dWeights";
                // Empty weights would leave rule 101 without entries, and every
                // spawner would drop it for the rest of the level.
                if (count == 0) return Fail(field, "missing: the weights that replace spawn rule 101's entries");
                // Fewer weights than colours are accepted; a seventh would have no rank, as ranks
                // end at 5.
                if (count > static_cast<std::size_t>(LevelFile::kColourCount))
                    return Fail(field, "holds " + std::to_string(count) + " weights, at most " +
                                           std::to_string(LevelFile::kColourCount) + " (one per colour rank)");
            }
        }
        return true;
    }

    bool Guides() {
        for (std::size_t i = 0; i < level_.guideDatas.size(); ++i) {
            const GuideData& step = level_.guideDatas[i];
            // FirstBadField names a bad member, or returns an empty string when the step passes.
            // guidePos gets its own message, which gives the number of entries.
            const std::string field = step.FirstBadField();
            if (field.empty()) continue;
            if (field != "guidePos") return Fail(At("guideDatas", i) + "." + field, "value out of range");
            return Fail(At("guideDatas", i) + ".guidePos",
                        "holds " + std::to_string(step.guidePos.size()) + " entries, needs 2 (x, y)");
        }
        return true;
    }

    // Enumerations hold one of their values.
    static bool KnownCondition(const DynamicCondition& c) {
        // The number is compared because an enum member can hold a value without a name once an
        // integer has been cast to it. The test takes Step as the lowest value and None as the
        // highest, so a new value must lie between them.
        const int type = static_cast<int>(c.condType);
        return type >= static_cast<int>(ConditionType::Step) && type <= static_cast<int>(ConditionType::None);
    }
    bool ConditionsKnown(const std::vector<DynamicCondition>& conditions, const std::string& path) {
        for (std::size_t c = 0; c < conditions.size(); ++c)
            if (!KnownCondition(conditions[c]))
                return Fail(At(path, c) + ".condType",
                            "value " + std::to_string(static_cast<int>(conditions[c].condType)) + " out of range");
        return true;
    }
    bool Enumerations() {
        const int type = static_cast<int>(level_.levelType);
        if (type < static_cast<int>(LevelType::Normal) || type > static_cast<int>(LevelType::Activity))
            return Fail("levelType", "value " + std::to_string(type) + " out of range (1 to 6)");
        // The address tells the two maps apart, so that the field path names the right one.
        for (const auto* rules : {&level_.initRules, &level_.dropRules})
            for (const auto& [ruleId, rule] : *rules)
                if (!ConditionsKnown(
                        rule.conditions,
                        At(rules == &level_.initRules ? "initRules" : "dropRules", ruleId) + ".conditions"))
                    return false;
        for (std::size_t b = 0; b < level_.dynamicRule.size(); ++b)
            if (!ConditionsKnown(level_.dynamicRule[b].conditions, At("dynamicRule", b) + ".conditions")) return false;
        return true;
    }
};

void Refuse(std::string_view levelName, const ReadError& error) {
    std::string line = "level " + engine::Debug::Clip(levelName) + " refused: ";
    if (!error.field.empty()) line += error.field + ": ";
    BoardLog::Error(line + error.problem);
}

}  // namespace

std::string LevelFile::TooLarge(std::size_t size) {
    if (size <= kMaxFileBytes) return {};
    return "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes) + " allowed";
}

std::unique_ptr<LevelData> LevelFile::Read(std::string_view text, std::string_view levelName) {
    if (std::string big = TooLarge(text.size()); !big.empty()) {
        Refuse(levelName, {"", std::move(big)});
        return nullptr;
    }
    auto level = std::make_unique<LevelData>();
    // The result is true when the read worked, so !error is the failing case. The same object then
    // carries BoardFit's fault.
    ReadError error = JsonRecord::ReadText(text, *level, JsonRecord::Policy::Strict);
    if (!error) {
        Refuse(levelName, error);
        return nullptr;
    }
    // Known looks ids up in gridKindDic, so the table has to be filled before the checks; against
    // an empty one, any id but 0 would be refused.
    GridConfig::Init();
    if (!BoardFit(*level, error).Check()) {
        Refuse(levelName, error);
        return nullptr;
    }
    return level;
}

// No board check runs here: a record that Read would refuse is written all the same.
std::string LevelFile::Write(const LevelData& level) {
    return JsonRecord::WriteText(level);
}

}  // namespace game
