#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace game {

class BoardObstacle;
class BoardItem;
struct LevelData;
class Square;

/// The board of the running level: the grid of cells by array index
/// (col + row × maxCol; the cell index is that plus 1), the per-element
/// counts, and the colours that may appear. The grid is a flat array the
/// match search walks directly.
class FieldBoard : public engine::MonoBehaviour {
public:
    FieldBoard() = default;
    FieldBoard(const FieldBoard&) = default;

    /// Backdrop placed under a cell the tutorial highlights.
    engine::Ref<engine::GameObject> guideBg;
    /// Sprite mask placed above spawner cells.
    engine::Ref<engine::GameObject> maskPrefab;
    glm::vec2 firstSquarePosition{0.0f};
    /// Every cell of the rectangle, none cells included, by array index.
    std::vector<Square*> squaresArray;
    /// The real cells, in array order.
    std::vector<Square*> nonEmtpySquares;
    /// Colours (1001–1006) that may appear, in the order they were met.
    std::vector<int> appearItems;
    std::unordered_map<int, int> itemsCount;
    int maxCol = 0;
    int maxRow = 0;
    int trueMinCol = 100;
    int trueMaxCol = 0;
    int trueMinRow = 100;
    int trueMaxRow = 0;
    int firstCol = 13;
    bool existRugTarget = false;
    /// The four neighbour offsets (col, row).
    std::vector<glm::ivec2> crossSquareSize{{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    bool initComplete = false;
    int trueGiftCount = 0;
    std::vector<BoardObstacle*> unsureBoxes;
    /// Joining obstacles placed while the board is built, by element id;
    /// emptied once they are joined (SpecialObstacleHandle).
    std::map<int, std::vector<BoardObstacle*>> allConnectObs;
    std::vector<int> boardSimulation;
    std::vector<BoardItem*> freeItems;

    // ---- building (FieldBoard_Build.cpp) -------------------------------------
    /// Builds and fills the board for the controller's current level. False,
    /// with one logged line, when the level cannot be built.
    bool CreateField();
    /// Takes a cell from the pool and registers and configures it at (col, row).
    Square* CreateSquare(int col, int row);
    /// The level's roles of a registered cell: spawner (with its own
    /// generator from the level generator, in cell order) and spawn rules,
    /// starting rules, hole.
    void ConfigureSquare(Square* square, LevelData& level);
    /// Places the obstacles and runs the first fill; false when no fill was found.
    bool GenerateNewItems();
    /// Plans the first fill into `boardSimulation`: no ready match, fixed
    /// pieces as the file places them. False (logged) when the bounded
    /// search finds no plan.
    bool FillSimulation(LevelData& level);
    int GetResetIndex(int index, int maxCol, bool isInit);
    bool IsInitedSquare(int id) const;
    void SpecialObstacleHandle();
    std::vector<std::vector<Square*>> GetSquareSequence();
    std::vector<std::vector<Square*>> ListofSequences(const std::vector<Square*>& enterSquares);
    std::vector<Square*> GetSquareSequenceStep(std::vector<Square*> sequence);
    void SetOrderInSequence();
    /// A plain, match-ready piece on a real cell, drawn with the level generator; null when none.
    BoardItem* GetRandomItemForChange();

    /// Empties the grid and sizes it to `cols` × `rows` (no cells yet).
    void ResetGrid(int cols, int rows);
    /// Registers `square` as the cell at (col, row): its board, position
    /// fields, flow direction (down) and object name. False (logged) outside the grid.
    bool RegisterSquare(Square* square, int col, int row);
    /// Drops a cell that is going away.
    void ForgetSquare(Square* square);

    /// By 1-based cell index; null for an index ≤ 0 or beyond the last cell.
    Square* GetSquare(int index) const;
    /// With `safe` the position is clamped into the board; without it,
    /// positions outside the board (including ones that would wrap across a
    /// row end) give null.
    Square* GetSquare(int col, int row, bool safe = false) const;
    /// `pos` rounded to the nearest column and row.
    Square* GetSquare(glm::vec2 pos, bool safe) const;
    bool CheckIsTrueBoard(int index, bool isHori) const;

    void AddConnectObs(BoardObstacle* cObs);
    /// Adds `count` (may be negative) to the count of `type`; negative types are ignored.
    void AddCount(int type, int count);
    int GetCount(int type) const;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    /// Takes every piece off the board back to its pool (a rejected fill).
    void PutBackItems();

    LevelData* level_ = nullptr;
    std::vector<std::vector<Square*>> sequences_;
};

}  // namespace game
