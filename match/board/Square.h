#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/timers/vp_Timer.h"
#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "match/board/Direction.h"
#include "match/level/IRandomable.h"
#include "match/level/ObstacleInfo.h"
#include "match/level/SeededRandom.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class BaseElement;
class BoardItem;
class BoardObstacle;
class BoardPortal;
class FieldBoard;
class GuideSquare;
class LinkList;
class RuleData;

/// One cell of the board: at most one item, the obstacles standing on it, the
/// multi-cell obstacles covering it, and its role in the level (hole,
/// spawner, portal ends, collection port, rug). Answers the neighbour and
/// state questions of the rest of the board, carries out hits with the
/// obstacle shield rule, and spawns items and obstacles on itself.
///
/// Pointers to pieces are kept only while the piece is on the cell: a piece
/// that is destroyed takes itself off its cell first.
class Square : public engine::MonoBehaviour, public IRandomable {
public:
    Square() = default;
    Square(const Square&) = default;

    vp_Timer::Handle resetHandle;
    std::optional<SeededRandom> genRandom;
    int row = 0;
    int col = 0;
    int index = 0;
    float squareSize = 109.0f;
    bool isSqNone = false;
    engine::Transform* borderRoot = nullptr;
    int sameRowCount = 1;
    engine::Ref<engine::GameObject> maskNode;
    /// Match-search scratch, valid during one search only.
    LinkList* linkList = nullptr;
    FieldBoard* field = nullptr;
    glm::vec2 direction{0.0f};
    bool isEnterPoint = false;
    BoardObstacle* rug = nullptr;
    bool shouldNotBeEmpty = false;
    bool blockCheckWinLose = false;
    bool isCollectionPort = false;
    BoardObstacle* bathtub = nullptr;
    bool isPortalEnterance = false;
    BoardPortal* obsPortalEnterance = nullptr;
    bool isPortalExit = false;
    BoardPortal* obsPortalExit = nullptr;
    /// Shared rule records of the level data.
    std::vector<RuleData*> dropRule;
    std::vector<RuleData*> initRule;
    /// Highest owner order first.
    std::vector<BoardObstacle*> placeholderObs;
    Square* nextSquare = nullptr;
    int orderInSequence = 0;
    std::vector<Square*> sequence;
    std::vector<Square*> sequenceBeforeThisSquare;
    std::vector<int> attackBombIds;
    int playingEffects = 0;
    /// Highest element order first.
    std::vector<BoardObstacle*> obstacles;
    bool waitForDelayFall = false;
    std::vector<Square*> neighborsSquares;
    std::vector<engine::SpriteRenderer*> SprRenderer;
    std::vector<int> originOrders;
    std::vector<int> originLayerIds;
    GuideSquare* guideSquareBg = nullptr;
    int priorityElemId = -1;

    BoardItem* Item() const { return item_; }
    /// Stores the item; a new item cancels the pending reset, null schedules
    /// ResetSquareState one second later.
    void SetItem(BoardItem* value);
    void ResetSquareState();
    int PlayingEffects() const { return playingEffects; }
    void SetPlayingEffects(int value) { playingEffects = value < 0 ? 0 : value; }

    // Set-up
    void InitData();
    void SetRandomSeed(int seed);

    // Neighbours
    Square* GetNeighborTop(bool safe = false) const;
    Square* GetNeighborBottom(bool safe = false) const;
    Square* GetNeighborLeft(bool safe = false) const;
    Square* GetNeighborRight(bool safe = false) const;
    Square* GetNeighborByOffset(int colOffset, int rowOffset) const;
    Square* GetNeighborByOffset(glm::ivec2 offset) const { return GetNeighborByOffset(offset.x, offset.y); }
    /// The neighbour in a board direction: down (0, −1), up (0, 1), left, right; else null.
    Square* GetAroundSquare(glm::vec2 dir) const;
    Square* GetAroundSquare(Direction dir) const;
    /// The neighbour in `dir` when it lets its item out and holds a
    /// match-ready item of colour `sameColor` (−1: this cell's item's colour).
    Square* GetAroundSameGrid(Direction dir, int sameColor) const;
    /// Real cross neighbours: bottom, top, left, right (cached).
    const std::vector<Square*>& GetAllNeghborsCross();
    Square* GetTopSquareWithPortal() const;
    Square* GetBottomSquareWithPortal() const;
    Square* GetPreviousSquare(bool safe = false) const;
    std::vector<Square*> GetSeqBeforeFromThis() const;
    Square* GetNextSquare() const { return nextSquare; }
    glm::vec2 GetPosition() const { return {static_cast<float>(col), static_cast<float>(row)}; }
    void SetDirection() { nextSquare = GetAroundSquare(direction); }
    glm::vec2 GetReverseDirection() const;
    int GetSameRowEnterPointCount() const { return sameRowCount; }
    bool IsNone() const { return isSqNone; }
    bool IsExistItem() const { return item_ != nullptr; }
    void SetCalPrioElementID(int id) { priorityElemId = id; }

    // Predicates
    bool CanGoOut() const;
    bool CanTouch() const;
    bool CanGoOutAndTouch() const;
    bool CanClear() const;
    bool CanBeAttacked() const;
    bool CanSpreadNail() const;
    bool IsFree() const { return !isSqNone && CanGoOut(); }
    bool IsMoveable() const { return IsFree(); }
    bool IsEmpty() const { return !isSqNone && CanGoOut() && !item_ && playingEffects <= 0; }
    bool IsExistRug() const { return rug != nullptr; }
    bool CanSpreadRug() const;
    bool CanAddRug() const;
    bool IsItemTop() const;

    // Obstacle queries
    BoardObstacle* GetTopObstacle() const;
    BoardObstacle* GetAttackObstacle() const;
    std::vector<BaseElement*> GetBaseElems(const std::function<bool(BaseElement*)>& condition, bool getAttackable,
                                           bool includeAll) const;

    // Spawning
    /// Spawns element `elemId` from its pool on the cell; null when it has no
    /// record, the cell holds nothing, or the pool is empty.
    BoardItem* GenItem(int elemId, bool falling, bool isOnlyEffect);
    BoardObstacle* GenObstacle(const ObstacleInfo& obs);
    void AddRugObs();
    void CorrectItemPos();
    // Refill and fall dispatch (Square_Fall.cpp)
    /// The cell may have become empty (`isSide`: its item left diagonally): refill it.
    void CheckItemIsNull(bool isSide);
    engine::Routine CheckNullItem();
    /// The spawner draws an element and drops a new piece in; returns null.
    BoardItem* GenItem();
    bool WillCauseOver(int elemId) const;
    /// Places a newly spawned piece above the cell and starts its fall in.
    void SetFallingItemPosAndSpeed(BoardItem* fallItem);
    float GetOffsetY(float curSpeed) const;
    static BoardItem* GetDownItem(const Square* sq);
    Square* GetDownSquareWithItem() const;
    /// Pulls a piece into this (non-spawner) cell.
    void DispachFall();
    bool IsNeedSideFall() const;
    bool IsHaveSolidAbove() const;
    bool IsHaveItemsAbove() const;
    BoardItem* GetItemAbove() const;
    engine::Routine DelayCheckCanFallDown(bool isSide);
    engine::Routine IDelayFall();

    // Drawing element ids
    int GetRandomGenId(std::vector<RuleData*>& rules, bool isInit);
    std::pair<RuleData*, int> GetRandomRule(std::vector<RuleData*>& rules);
    int GetRandomIdByRule(RuleData& rule);

    // Hits
    void DestroyItem(bool isBombArea, int elemId, int insId, bool withRug);
    void DestroyItem(int insId, bool withRug) { DestroyItem(true, -1, insId, withRug); }
    void DestroyItem(bool isBombArea, int elemId, bool withRug) { DestroyItem(isBombArea, elemId, -1, withRug); }
    void DestroyBlock(bool impactSides, int elemId, int insId, bool withRug);
    void SideImpace(int elemId);
    void SetAttackedBombId(int bombId);

    // Settling and spawners
    bool IsStable(bool checkSquare);
    void UnicomEnterPoint();
    void SetEnterPointActive();

    // IRandomable: fly-bomb weighting
    int GetWeight() const override;
    bool IsActive() const override { return true; }
    /// The release hook, also the cell's handling at destruction.
    void OnDestroy() override;

    // Display (Square_Display.cpp)
    void SaveInitOrder();
    void ResetOrder();
    void SetSortingOrder(int order);
    void SetSortingLayer(const std::string& layerName);
    std::string GetSortingLayerName() const;
    /// The highlight rank of a sorting layer (other spellings accepted); 0 for "Board" and unknown names.
    static int GetIndexBySortingName(const std::string& name);
    static int GetBorderAngle(glm::ivec2 pos);
    /// Draws the border pieces of the board's outline around this cell.
    void SetOutline();
    static void ResetOutBorder(engine::Transform* border);
    static void CropOutBorder(engine::Transform* border1, engine::Transform* border2);
    /// Puts the spawn mask above a spawner (one mask per run of adjacent spawners).
    void SetMask();
    /// Lifts the cell and everything on it above the tutorial's dimming.
    void SetHighlightInGuide();
    void ResetOrderFromGuide();

    void Deserialize(const engine::SerializedObject& fields) override;

    /// Adds an obstacle to `obstacles`, keeping the highest order first.
    void AddObstacleSorted(BoardObstacle* obstacle);
    /// Drops every reference to `element` (a piece going away).
    void ForgetElement(BaseElement* element);
    /// Drops the item without the setter's rules (its object is going away).
    void ClearItemQuietly() { item_ = nullptr; }

protected:
    void Awake() override;

private:
    SeededRandom& Generator();
    /// The pieces the tutorial lift moves, in lift order.
    std::vector<BaseElement*> LiftedPieces() const;
    engine::Ref<engine::GameObject> guideBackdrop_;

    BoardItem* item_ = nullptr;
};

}  // namespace game
