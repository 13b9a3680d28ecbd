/*
 * Runs a single board cell: it holds the piece and the obstacles, tells what may move or be hit
 * there, and makes pieces and obstacles from pooled objects. InitData has to run before the cell
 * is registered and configured, because it resets what a reused cell kept. A hit enters through
 * DestroyItem, goes to the top obstacle and in some cases the neighbours, and then to the piece
 * unless an obstacle shields it. Emptying the cell starts a timer during which a new piece is
 * expected, and the win-or-lose check waits for that.
 */
#include "match/board/Square.h"

#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/sound/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SortingLayer.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/BoardPortal.h"
#include "match/board/FieldBoard.h"
#include "match/level/ElementID.h"
#include "match/level/GridConfig.h"
#include "match/level/RuleData.h"
#include "match/level/Utils.h"

namespace game {

namespace {

// How long an emptied cell is still expected to receive a piece.
constexpr float kEmptyPeriod = 1.0f;
// How long a cell remembers a bomb id, so that one blast reaching it repeatedly hits its obstacles
// once.
constexpr float kBombHitWindow = 0.5f;

engine::GameObject* PooledObject(const std::string& key) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    return pooler->GetPooledObject(key);
}

}  // namespace

// ---- item property ---------------------------------------------------------

void Square::SetItem(BoardItem* value) {
    item_ = value;
    if (value) {
        // The piece has arrived, so the running timer must not later mark the cell as one that may
        // stay empty.
        resetHandle.Cancel();
        shouldNotBeEmpty = true;
        // IsStable sets this flag when the empty cell held up a win-or-lose check, so the check is
        // asked for again now. The flag is lowered first, so that the new check can set it afresh.
        if (blockCheckWinLose) {
            blockCheckWinLose = false;
            BoardHost::Current().CheckWinLoseBySquare();
        }
        return;
    }
    // The callback holds a Ref and not a bare pointer, so it does nothing if the cell is destroyed
    // before the timer fires.
    engine::Ref<Square> self(this);
    vp_Timer::In(kEmptyPeriod,
                 vp_Timer::Callback(
                     [self] {
                         if (Square* sq = self.Get()) sq->ResetSquareState();
                     },
                     "ResetSquareState"),
                 &resetHandle);
}

void Square::ResetSquareState() {
    // No piece came within the period. The cell may now stay empty, and a check that was waiting
    // for it is run again.
    shouldNotBeEmpty = false;
    BoardHost::Current().CheckWinLoseBySquare();
}

// ---- set-up ----------------------------------------------------------------

void Square::InitData() {
    rug = nullptr;
    shouldNotBeEmpty = false;
    blockCheckWinLose = false;
    // Puts the drawing order and layer back to the recorded originals. The two lists may differ in
    // length, so the loop ends with the shorter one.
    for (std::size_t i = 0; i < SprRenderer.size() && i < originOrders.size(); ++i) {
        if (!SprRenderer[i]) continue;
        SprRenderer[i]->sortingOrder = originOrders[i];
        if (i < originLayerIds.size())
            SprRenderer[i]->sortingLayerName = engine::SortingLayer::IDToName(originLayerIds[i]);
    }
    SetPlayingEffects(0);
    obstacles.clear();
    waitForDelayFall = false;
    // This goes through SetItem, so it also starts the empty timer. If no piece arrives in time,
    // the timer ends in a win-or-lose check.
    SetItem(nullptr);
    isSqNone = false;
    linkList = nullptr;
    direction = glm::vec2(0.0f);
    isEnterPoint = isCollectionPort = isPortalEnterance = isPortalExit = false;
    bathtub = nullptr;
    obsPortalEnterance = obsPortalExit = nullptr;
    dropRule.clear();
    initRule.clear();
    placeholderObs.clear();
    nextSquare = nullptr;
    orderInSequence = 0;
    sequence.clear();
    sequenceBeforeThisSquare.clear();
    priorityElemId = -1;
    sameRowCount = 1;
    // The mask object belongs to the cell's former role, so it is destroyed before the reference
    // is dropped.
    if (engine::GameObject* mask = maskNode.Get()) engine::Destroy(mask);
    maskNode.Reset();
    // ConfigureSquare switches the renderers off for a hole; a reused cell has to be visible
    // again.
    if (gameObject())
        for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            r->enabled = true;
    attackBombIds.clear();
    // The cached neighbours belong to the cell's former place on the board.
    neighborsSquares.clear();
    // A pooled cell that was a spawner in an earlier level must not draw
    // from that level's generator: one seed gives one board.
    genRandom.reset();
}

void Square::SetRandomSeed(int seed) {
    LogCtrl::Log("random seed = " + std::to_string(seed) + " square=" + std::to_string(index));
    genRandom.emplace(seed);
}

SeededRandom& Square::Generator() {
    // A cell with its own seed draws from its own sequence, so its results do not depend on how
    // often other cells draw. Cells without one share the level generator.
    if (genRandom) return *genRandom;
    return BoardHost::Current().LevelRandom();
}

// ---- neighbours ------------------------------------------------------------

Square* Square::GetNeighborTop(bool safe) const {
    // In the top row there is nothing above. With `safe` the lookup clamps row −1 to 0, so the
    // cell gets itself back.
    if (!field || (row == 0 && !safe)) return nullptr;
    return field->GetSquare(col, row - 1, safe);
}

Square* Square::GetNeighborBottom(bool safe) const {
    return field ? field->GetSquare(col, row + 1, safe) : nullptr;
}

Square* Square::GetNeighborLeft(bool safe) const {
    if (!field || (col == 0 && !safe)) return nullptr;
    return field->GetSquare(col - 1, row, safe);
}

Square* Square::GetNeighborRight(bool safe) const {
    return field ? field->GetSquare(col + 1, row, safe) : nullptr;
}

Square* Square::GetNeighborByOffset(int colOffset, int rowOffset) const {
    return field ? field->GetSquare(col + colOffset, row + rowOffset, false) : nullptr;
}

Square* Square::GetAroundSquare(glm::vec2 dir) const {
    // y points up while rows count down, so (0, −1) means the cell at row + 1. Only these four
    // exact vectors match; anything else gives null.
    if (dir == glm::vec2(0.0f, -1.0f)) return GetNeighborBottom();
    if (dir == glm::vec2(0.0f, 1.0f)) return GetNeighborTop();
    if (dir == glm::vec2(-1.0f, 0.0f)) return GetNeighborLeft();
    if (dir == glm::vec2(1.0f, 0.0f)) return GetNeighborRight();
    return nullptr;
}

Square* Square::GetAroundSquare(Direction dir) const {
    switch (dir) {
        case Direction::Top:
            return GetNeighborTop();
        case Direction::Bottom:
            return GetNeighborBottom();
        case Direction::Left:
            return GetNeighborLeft();
        case Direction::Right:
            return GetNeighborRight();
        default:
            return nullptr;
    }
}

Square* Square::GetAroundSameGrid(Direction dir, int sameColor) const {
    // −1 stands for the colour of this cell's own piece, so an empty cell has nothing to compare
    // and gives null.
    if (sameColor == -1) {
        if (!item_) return nullptr;
        sameColor = item_->Color();
    }
    Square* n = GetAroundSquare(dir);
    // A piece that is held in place by an obstacle cannot join a match, even if its colour fits.
    if (!n || !n->CanGoOut()) return nullptr;
    const BoardItem* other = n->item_;
    if (!other || other->Color() != sameColor || !other->CanElemJoinMatch()) return nullptr;
    return n;
}

const std::vector<Square*>& Square::GetAllNeghborsCross() {
    // The list is built on first use and kept until InitData or OnDestroy clears it. It should be
    // asked for only after the surrounding cells are configured, because holes are left out
    // according to their state at that moment.
    if (neighborsSquares.empty()) {
        for (Square* n : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
            if (n && !n->isSqNone) neighborsSquares.push_back(n);
    }
    return neighborsSquares;
}

Square* Square::GetTopSquareWithPortal() const {
    // A portal exit is fed from the cell of its entrance, wherever that lies; without a linked
    // portal the plain neighbour is used.
    if (isPortalExit && obsPortalExit) return obsPortalExit->enterSquare;
    return GetNeighborTop();
}

Square* Square::GetBottomSquareWithPortal() const {
    if (isPortalEnterance && obsPortalEnterance) return obsPortalEnterance->exitSquare;
    return GetNeighborBottom();
}

Square* Square::GetPreviousSquare(bool safe) const {
    // A neighbour is the previous cell when its flow points at this one, so the left neighbour
    // must flow (1, 0). If several do, the first in the order top, bottom, left, right is taken.
    // Portals are not followed.
    if (Square* top = GetNeighborTop(safe); top && top->direction == glm::vec2(0.0f, -1.0f)) return top;
    if (Square* bottom = GetNeighborBottom(safe); bottom && bottom->direction == glm::vec2(0.0f, 1.0f)) return bottom;
    if (Square* left = GetNeighborLeft(safe); left && left->direction == glm::vec2(1.0f, 0.0f)) return left;
    if (Square* right = GetNeighborRight(safe); right && right->direction == glm::vec2(-1.0f, 0.0f)) return right;
    return nullptr;
}

std::vector<Square*> Square::GetSeqBeforeFromThis() const {
    std::vector<Square*> before;
    // Orders grow against the flow, so these are the cells upstream, nearest first: with order 3
    // in a sequence of six, the cells with orders 4 and 5 are returned.
    for (Square* s : sequence)
        if (s && s->orderInSequence > orderInSequence) before.push_back(s);
    std::stable_sort(before.begin(), before.end(),
                     [](const Square* a, const Square* b) { return a->orderInSequence < b->orderInSequence; });
    return before;
}

glm::vec2 Square::GetReverseDirection() const {
    if (direction == glm::vec2(0.0f, -1.0f)) return {0.0f, 1.0f};
    if (direction == glm::vec2(-1.0f, 0.0f)) return {1.0f, 0.0f};
    if (direction == glm::vec2(1.0f, 0.0f)) return {-1.0f, 0.0f};
    if (direction == glm::vec2(0.0f, 1.0f)) return {0.0f, -1.0f};
    // Any other direction, such as the zero vector set by InitData, is treated like a downward
    // flow.
    return {0.0f, 1.0f};
}

// ---- predicates ------------------------------------------------------------

bool Square::CanGoOut() const {
    for (const BoardObstacle* o : obstacles)
        if (!o->canMoveOut) return false;
    // A placeholder is judged by the obstacle it belongs to; one without an owner does not hold
    // the piece.
    for (const BoardObstacle* p : placeholderObs)
        if (p->belongToObs && !p->belongToObs->canMoveOut) return false;
    return true;
}

bool Square::CanTouch() const {
    for (const BoardObstacle* o : obstacles)
        if (!o->canTouch) return false;
    for (const BoardObstacle* p : placeholderObs)
        if (p->belongToObs && !p->belongToObs->canTouch) return false;
    return true;
}

bool Square::CanGoOutAndTouch() const {
    for (const BoardObstacle* o : obstacles)
        if (!o->canTouch || !o->canMoveOut) return false;
    // Here a placeholder also blocks through its own canMoveOut, while canTouch is asked only of
    // the obstacles in the loop above.
    for (const BoardObstacle* p : placeholderObs)
        if ((p->belongToObs && !p->belongToObs->canMoveOut) || !p->canMoveOut) return false;
    return true;
}

bool Square::CanClear() const {
    for (const BoardObstacle* o : obstacles)
        if (o->cantDestroy) return false;
    for (const BoardObstacle* p : placeholderObs)
        if (p->belongToObs && p->belongToObs->cantDestroy) return false;
    return true;
}

bool Square::CanBeAttacked() const {
    // Only owners of placeholders matter here: an obstacle that spreads over this cell can keep
    // hits away from it.
    for (const BoardObstacle* p : placeholderObs)
        if (p->belongToObs && p->belongToObs->blockAttack) return false;
    return true;
}

bool Square::CanSpreadNail() const {
    if (isSqNone) return false;
    for (const BoardObstacle* o : obstacles)
        if (!o->CanSpreadNail()) return false;
    for (const BoardObstacle* p : placeholderObs)
        if (!p->CanSpreadNail()) return false;
    return true;
}

bool Square::CanSpreadRug() const {
    return !isSqNone && CanGoOut() && (!item_ || item_->isNormalItem || item_->isBomb);
}

bool Square::CanAddRug() const {
    // Stricter than CanSpreadRug: the cell must have no rug yet, and its obstacles must allow
    // touching as well as moving.
    return !rug && !isSqNone && CanGoOutAndTouch() && (!item_ || item_->isNormalItem || item_->isBomb);
}

bool Square::IsItemTop() const {
    const BoardObstacle* top = GetTopObstacle();
    // An obstacle with an order below 2 lies under the piece. SideImpace uses the same 2 for a
    // piece without an element record.
    return !top || top->Order() < 2;
}

// ---- obstacle queries ------------------------------------------------------

namespace {

int OwnerOrder(const BoardObstacle* placeholder) {
    // A placeholder is ranked by the obstacle it stands in for, and by its own order only when it
    // has no owner.
    return placeholder->belongToObs ? placeholder->belongToObs->Order() : placeholder->Order();
}

}  // namespace

BoardObstacle* Square::GetTopObstacle() const {
    // AddObstacleSorted keeps the highest order at the front, so the first entry is the top one.
    BoardObstacle* o = obstacles.empty() ? nullptr : obstacles.front();
    BoardObstacle* p = placeholderObs.empty() ? nullptr : placeholderObs.front();
    if (!o) return p;
    if (!p) return o;
    // On equal orders the placeholder wins.
    return o->Order() > OwnerOrder(p) ? o : p;
}

BoardObstacle* Square::GetAttackObstacle() const {
    BoardObstacle* o = nullptr;
    // Skips obstacles whose layers are already covered by their fly targets: with 2 layers and a
    // FlyTargetCount of 2, the next obstacle below is tried. One marked cantDestroy is taken
    // whatever its count.
    for (BoardObstacle* candidate : obstacles)
        if (candidate->cantDestroy || candidate->layerCount > candidate->FlyTargetCount()) {
            o = candidate;
            break;
        }
    BoardObstacle* p = placeholderObs.empty() ? nullptr : placeholderObs.front();
    if (!o) return p;
    if (!p) return o;
    return o->Order() > OwnerOrder(p) ? o : p;
}

std::vector<BaseElement*> Square::GetBaseElems(const std::function<bool(BaseElement*)>& condition, bool getAttackable,
                                               bool includeAll) const {
    std::vector<BaseElement*> elems;
    auto add = [&](BaseElement* e) {
        // Empty places are dropped here, so callers can use the entries without a null test. A
        // missing condition accepts every element.
        if (e && (!condition || condition(e))) elems.push_back(e);
    };
    add(item_);
    add(getAttackable ? GetAttackObstacle() : GetTopObstacle());
    if (includeAll) {
        if (isCollectionPort) add(bathtub);
        add(PortalPieceOf(obsPortalEnterance));
        add(PortalPieceOf(obsPortalExit));
    }
    return elems;
}

// ---- spawning --------------------------------------------------------------

BoardItem* Square::GenItem(int elemId, bool falling, bool isOnlyEffect) {
    Element* record = GridConfig::GetElementById(elemId);
    if (!record) return nullptr;
    if (isSqNone && !CanGoOut()) return nullptr;
    engine::GameObject* go = PooledObject(record->prefabName);
    if (!go) {
        LogCtrl::EngineError("there is no " + record->prefabName + " in pool ");
        return nullptr;
    }
    BoardItem* newItem = go->GetComponent<BoardItem>();
    if (!newItem) {
        LogCtrl::EngineError("GenItem: pool " + record->prefabName + " gives no board item");
        // The object has already left the pool at this point, so it is handed back before giving
        // up.
        ObjectPooler::Ins()->PutBack(go);
        return nullptr;
    }
    newItem->InitData(elemId, falling);
    newItem->square = this;
    const glm::vec3 scale = go->transform()->localScale();
    go->transform()->SetLocalScale({newItem->scaleValue, newItem->scaleValue, scale.z});
    // An effect-only piece knows this cell as its square but does not become its item; it is still
    // counted below.
    if (!isOnlyEffect) SetItem(newItem);
    // The last digit of the id selects the colour, counted from 0: 1003 gives 2.
    if (newItem->HasColorComponent()) newItem->SetColor(record->ID % 10 - 1);
    newItem->elemInfo = record;
    if (field) field->AddCount(newItem->elementIntId, 1);
    newItem->field = field;
    if (falling) {
        SetFallingItemPosAndSpeed(newItem);
    } else {
        go->transform()->SetPosition(transform()->position());
    }
    return newItem;
}

BoardObstacle* Square::GenObstacle(const ObstacleInfo& obs) {
    Element* record = GridConfig::GetElementById(obs.ID);
    if (!record) return nullptr;
    engine::GameObject* go = PooledObject(record->prefabName);
    if (!go) {
        LogCtrl::EngineError("there is no " + record->prefabName + " in pool ");
        return nullptr;
    }
    BoardObstacle* obstacle = go->GetComponent<BoardObstacle>();
    if (!obstacle) {
        LogCtrl::EngineError("GenObstacle: pool " + record->prefabName + " gives no obstacle");
        ObjectPooler::Ins()->PutBack(go);
        return nullptr;
    }
    const glm::vec3 pos = transform()->position();
    // A higher order gives a smaller z. Row 2, column 3 and order 3 make 0.8 − 0.03 − 2 = −1.23,
    // and order 4 makes −3.23. One order step is 2, so on a board of ordinary size it outweighs
    // the 0.1 per row and 0.01 per column.
    const float depth = (10 - row) * 0.1f - col * 0.01f - static_cast<float>(record->order * 2 - 4);
    go->transform()->SetPosition({pos.x, pos.y, pos.z + depth});
    // The cell works on a copy, so later changes, such as the gift box status set in
    // SpecialObstacleHandle, do not alter the level's own record.
    obstacle->obsInfo = obs.DeepClone();
    obstacle->elemInfo = record;
    obstacle->square = this;
    obstacle->InitData();
    if (field) field->AddCount(obstacle->elementIntId, 1);
    obstacle->AddObstacleToSquare();
    return obstacle;
}

void Square::AddRugObs() {
    // Hits may ask for a rug repeatedly; the test keeps a cell that has one from getting a second.
    if (!CanAddRug()) return;
    LuaFramework::SoundManager::PlaySound("obs_96", 1.0f);
    GenObstacle(ObstacleInfo(IdOf(ElementID::Rug)));
}

void Square::CorrectItemPos() {
    if (item_) item_->transform()->SetPosition(transform()->position());
}

// ---- drawing element ids ---------------------------------------------------

int Square::GetRandomGenId(std::vector<RuleData*>& rules, bool isInit) {
    BoardHost& host = BoardHost::Current();
    const bool win = host.GameStatus() == GameState::Win;
    const std::vector<int> empty;
    const std::vector<int>& appear = field ? field->appearItems : empty;
    // After a win the rules are ignored, except for a starting fill, and the board colours below
    // are used directly. A result of 0 means that there was no colour to choose from.
    if (isInit || !win) {
        if (!rules.empty()) {
            auto [rule, id] = GetRandomRule(rules);
            if (id >= 0) {
                // A rule with a limit of 3 counts down 2, 1, 0; at 0 it becomes inactive and its
                // count is filled up to the limit again. A count of 0 from the start is left
                // alone.
                if (rule && rule->curLeftCount > 0) {
                    --rule->curLeftCount;
                    if (rule->curLeftCount == 0) {
                        rule->active = false;
                        rule->curLeftCount = rule->limitNumPRound;
                    }
                }
                // Values above 1000 are element ids already; lower ones are ranks that the host
                // turns into a colour.
                if (id > 1000) return id;
                // A rank the colour order cannot resolve falls back to a board colour.
                const int colour = host.GetElemIdByIndex(id);
                if (colour > 1000) return colour;
            }
        }
        // Reached when there are no rules or they gave nothing usable: all board colours are then
        // equally likely.
        if (appear.empty()) return 0;
        return appear[static_cast<std::size_t>(Generator().Next(0, static_cast<int>(appear.size())))];
    }
    if (appear.empty()) return 0;
    const int count = static_cast<int>(appear.size());
    int a = Generator().Next(0, count);
    // Only the nearest piece below is compared. If it has the drawn colour, the next one is taken,
    // wrapping round: with 4 colours, position 3 becomes 0. With a single colour the repeat stays.
    for (Square* below = GetNeighborBottom(); below; below = below->GetNeighborBottom()) {
        if (!below->item_) continue;
        if (below->item_->elementIntId == appear[static_cast<std::size_t>(a)]) a = (a + 1) % count;
        break;
    }
    return appear[static_cast<std::size_t>(a)];
}

std::pair<RuleData*, int> Square::GetRandomRule(std::vector<RuleData*>& rules) {
    RuleData* rule = Utils::GetRandomIndex(rules, Generator(), 0);
    if (!rule) return {nullptr, -1};
    const int id = GetRandomIdByRule(*rule);
    if (id == -1) {
        // The rule has no permitted id left, so it is removed from the caller's list for good and
        // another is drawn. The list shrinks each time, which ends the recursion.
        rules.erase(std::remove(rules.begin(), rules.end(), rule), rules.end());
        if (!rules.empty()) return GetRandomRule(rules);
        return {rule, -1};
    }
    return {rule, id};
}

int Square::GetRandomIdByRule(RuleData& rule) {
    const BoardHost& host = BoardHost::Current();
    while (!rule.itemRates.empty()) {
        GenRandomItem* entry = Utils::GetRandomIndex(rule.itemRates, Generator(), rule.weightCount);
        if (!entry) return 0;
        const int elemId = entry->elemId;
        int needed = 0;
        // An id without a drop limit or without a target is accepted at once. A limited one is
        // accepted only while the board holds fewer of it than the target asks for.
        if (!host.IsDropLimited(elemId) || !host.TryGetTarget(elemId, needed)) return elemId;
        if (field && field->GetCount(elemId) < needed) return elemId;
        // The total must match the entries that remain: with weights 5, 3 and 2, dropping the 3
        // lowers it from 10 to 7. The cells hold pointers to the level's rules, so the removal
        // affects other cells using the same rule too.
        rule.weightCount -= entry->weight;
        // `entry` points into itemRates, so the subtraction gives its position. It is not valid
        // after the erase, which is why the weight is read first.
        rule.itemRates.erase(rule.itemRates.begin() + (entry - rule.itemRates.data()));
    }
    return -1;
}

// ---- hits ------------------------------------------------------------------

void Square::DestroyItem(bool isBombArea, int elemId, int insId, bool withRug) {
    if (!CanBeAttacked()) return;
    bool shield = false;
    bool attacked = false;
    // A bomb id seen within the window does not hit the obstacles or neighbours again. −1 means no
    // id, so such hits are never taken for repeats.
    if (insId != -1 && std::find(attackBombIds.begin(), attackBombIds.end(), insId) != attackBombIds.end()) {
        if (withRug) AddRugObs();
        attacked = true;
    } else {
        SetAttackedBombId(insId);
        if (isBombArea || (item_ && item_->isNormalItem)) {
            BoardObstacle* top = GetTopObstacle();
            // Read before DestroyBlock, because that call may destroy the obstacle. The piece is
            // thus still protected from the very hit that breaks its cover.
            shield = top && !top->destroyed && top->BlockAttackItem();
            DestroyBlock(!isBombArea, elemId, insId, withRug);
        } else if (withRug) {
            AddRugObs();
        }
    }
    // A locked piece is hit even behind a shield.
    if (item_ && (item_->locked || !shield)) item_->DestroyItem(isBombArea, attacked);
}

void Square::DestroyBlock(bool impactSides, int elemId, int insId, bool withRug) {
    if (withRug) AddRugObs();
    // A hit outside a bomb area passes −1 in place of the id and goes on to the neighbours; a bomb
    // area hit passes its id and stays in this cell.
    if (BoardObstacle* top = GetTopObstacle()) top->CheckDestroyBlock(impactSides ? -1 : insId);
    if (impactSides) {
        // A side hit can change the neighbour list's cells; walk a copy.
        const std::vector<Square*> around = GetAllNeghborsCross();
        for (Square* n : around) n->SideImpace(elemId);
    }
}

void Square::SideImpace(int elemId) {
    if (!CanBeAttacked()) return;
    BoardObstacle* top = GetTopObstacle();
    // Side hits do not affect a top obstacle marked hardDestroy.
    if (top && !top->hardDestroy) top->CheckSideImpact(elemId);
    // The piece feels a side hit only when it lies above the top obstacle: order 3 over order 2 is
    // reached, equal orders are not.
    if (item_ && (!top || top->Order() < (item_->elemInfo ? item_->elemInfo->order : 2)))
        item_->CheckSideImpact(elemId);
}

void Square::SetAttackedBombId(int bombId) {
    // An id already in the list keeps its running timer, so further hits do not lengthen the
    // window.
    if (std::find(attackBombIds.begin(), attackBombIds.end(), bombId) != attackBombIds.end()) return;
    attackBombIds.push_back(bombId);
    engine::Ref<Square> self(this);
    vp_Timer::In(kBombHitWindow, vp_Timer::Callback(
                                     [self, bombId] {
                                         Square* sq = self.Get();
                                         if (!sq) return;
                                         // InitData may have emptied the list in the meantime, so
                                         // the id is searched for again instead of keeping its
                                         // position.
                                         auto it =
                                             std::find(sq->attackBombIds.begin(), sq->attackBombIds.end(), bombId);
                                         if (it != sq->attackBombIds.end()) sq->attackBombIds.erase(it);
                                     },
                                     "RemoveAttackBombId"));
}

// ---- settling and spawners -------------------------------------------------

bool Square::IsStable(bool checkSquare) {
    const std::string name = gameObject() ? gameObject()->name : "";
    // A cell whose piece left a moment ago is still waiting for the next one. The flag makes
    // SetItem repeat the check once that piece arrives.
    if (checkSquare && shouldNotBeEmpty && !item_) {
        blockCheckWinLose = true;
        LogCtrl::Log("check win lose block check by " + name);
        return false;
    }
    if (playingEffects > 0) return false;
    // With no piece that is tied up in some action, only a running animation of the top obstacle
    // keeps the cell from being settled.
    if (isSqNone || !CanGoOut() || !item_ || item_->CanFallDown()) {
        const BoardObstacle* top = GetTopObstacle();
        return !(top && top->playAnimCount > 0);
    }
    auto b = [](bool v) { return std::string(LogCtrl::BoolText(v)); };
    const engine::GameObject* go = item_->gameObject();
    LogCtrl::Log("check win lose block check by Item " + b(go && go->activeSelf()) + " " + b(!item_->locked) + " " +
                 b(!item_->falling) + " " + b(!item_->destroying) + " " + b(!item_->sliding) + " " +
                 b(!item_->partOfBomb) + " " + b(!item_->turning) + " " + b(item_->triggered));
    return false;
}

void Square::UnicomEnterPoint() {
    // Walks down from this cell, itself included, through open cells and activates the first
    // spawner it meets; a hole or a blocked cell ends the search.
    for (Square* s = this; s && !s->isSqNone && s->CanGoOut(); s = s->GetNeighborBottom()) {
        if (s->isEnterPoint) {
            s->SetEnterPointActive();
            return;
        }
    }
}

void Square::SetEnterPointActive() {
    // Lets a spawner feed the cells below it once the way is open. Each round handles one spawner,
    // then moves to the next one above that can be reached through open cells, which in turn takes
    // over from it.
    for (Square* s = this; s;) {
        if (!s->isEnterPoint || s->GetTopObstacle()) return;
        const std::vector<Square*> seq = s->sequence;
        // Order 0 is the end of the flow, so walking backwards starts at the upstream end. The
        // first hole or blocked cell stops the takeover.
        for (auto it = seq.rbegin(); it != seq.rend(); ++it) {
            Square* c = *it;
            if (c->isSqNone || !c->CanGoOut()) break;
            if (c == s) continue;
            // A spawner further down is now supplied from `s`, so it gives up its role and its
            // mask is hidden.
            if (c->isEnterPoint) {
                c->isEnterPoint = false;
                if (engine::GameObject* mask = c->maskNode.Get()) mask->SetActive(false);
            }
            c->sequence = seq;
            c->sequenceBeforeThisSquare.push_back(s);
        }
        Square* next = nullptr;
        for (Square* up = s->GetNeighborTop(); up && !up->isSqNone && up->CanGoOut(); up = up->GetNeighborTop()) {
            if (up->isEnterPoint) {
                next = up;
                break;
            }
        }
        s = next;
    }
}

// ---- fly-bomb weighting ----------------------------------------------------

int Square::GetWeight() const {
    if (priorityElemId == -1) return 1;
    // Targets above raise the weight by twice their distance, and the nth empty cell below lowers
    // it by n. Targets 1 and 3 cells above give 3 + 2 + 6 = 11; two empty cells below take off 1 +
    // 2, leaving 8.
    int w = 3;
    int k = 0;
    for (int r = row - 1; r >= 0; --r) {
        Square* s = field ? field->GetSquare(col, r, false) : nullptr;
        if (!s || !s->CanGoOut()) break;
        ++k;
        for (BaseElement* e : s->GetBaseElems(nullptr, true, false)) {
            if (e->elementIntId == priorityElemId && e->CanBeFlyTarget(-1)) {
                w += 2 * k;
                // One matching element is enough, so a cell adds its bonus once.
                break;
            }
        }
    }
    k = 0;
    for (Square* s = GetNeighborBottom(); s && s->CanGoOut(); s = s->GetNeighborBottom()) {
        if (s->IsEmpty()) {
            ++k;
            w -= k;
        }
    }
    // Large gaps below could push the sum to zero or less; 1 keeps the cell selectable.
    return std::max(1, w);
}

// ---- lifetime --------------------------------------------------------------

void Square::OnDestroy() {
    // Must come first, while `field` is still set; otherwise the board's lists would keep a
    // pointer to this cell.
    if (field) field->ForgetSquare(this);
    // Pieces must not keep pointing at a cell that is gone.
    auto release = [this](BaseElement* e) {
        // A piece that has already moved to another cell keeps its new link.
        if (e && e->square == this) e->square = nullptr;
    };
    release(item_);
    for (BoardObstacle* o : obstacles) release(o);
    for (BoardObstacle* p : placeholderObs) release(p);
    release(rug);
    release(bathtub);
    release(PortalPieceOf(obsPortalEnterance));
    release(PortalPieceOf(obsPortalExit));
    // Set directly and not through SetItem, so that no empty timer is started for a cell that is
    // going away.
    item_ = nullptr;
    rug = nullptr;
    obstacles.clear();
    placeholderObs.clear();
    sequenceBeforeThisSquare.clear();
    attackBombIds.clear();
    neighborsSquares.clear();
    dropRule.clear();
    initRule.clear();
    sequence.clear();
    bathtub = nullptr;
    obsPortalEnterance = obsPortalExit = nullptr;
    nextSquare = nullptr;
    maskNode.Reset();
    field = nullptr;
}

void Square::AddObstacleSorted(BoardObstacle* obstacle) {
    // Adding an obstacle twice has no effect, so it cannot be hit or released twice through this
    // list.
    if (std::find(obstacles.begin(), obstacles.end(), obstacle) != obstacles.end()) return;
    obstacles.push_back(obstacle);
    // Highest order first, as GetTopObstacle expects; the stable sort keeps obstacles of equal
    // order in the sequence they were added.
    std::stable_sort(obstacles.begin(), obstacles.end(),
                     [](const BoardObstacle* a, const BoardObstacle* b) { return a->Order() > b->Order(); });
}

void Square::ForgetElement(BaseElement* element) {
    // Like OnDestroy, this bypasses SetItem: no timer starts, and shouldNotBeEmpty stays as it
    // was.
    if (item_ == element) item_ = nullptr;
    auto drop = [element](std::vector<BoardObstacle*>& list) {
        list.erase(std::remove(list.begin(), list.end(), element), list.end());
    };
    drop(obstacles);
    drop(placeholderObs);
    if (rug == element) rug = nullptr;
    if (bathtub == element) bathtub = nullptr;
    if (element && PortalPieceOf(obsPortalEnterance) == element) obsPortalEnterance = nullptr;
    if (element && PortalPieceOf(obsPortalExit) == element) obsPortalExit = nullptr;
}

}  // namespace game
