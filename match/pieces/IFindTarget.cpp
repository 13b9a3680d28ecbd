/*
 * Finds a target cell for a flying piece, reserves what stands there and moves the flyer to it.
 * FlyToTarget starts a routine that selects a target, waits until a cell is known, flies an arc
 * and an accelerating straight run, then hands the cell to the IFlyItem on the same object. The
 * choice travels in targetData, while attackableElementDic is rebuilt at the start of a rule
 * search. instanceID and combineItemId must be set before FlyToTarget, since the routine feeds
 * them back into the selection.
 */
#include "match/pieces/IFindTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log/LogCtrl.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/LiveList.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/LevelData.h"
#include "match/level/SeededRandom.h"
#include "match/level/Utils.h"
#include "match/pieces/IFlyItem.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/ObsFishTank.h"
#include "match/pieces/obstacles/Obstacle.h"

namespace game {

namespace {

engine::LiveList<IFindTarget>& Live() {
    static engine::LiveList<IFindTarget> list;
    return list;
}

constexpr int kSingleRules = 1001;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// 0.9 as a single-precision value: the area tie-break's threshold.
constexpr double kTieBreak = static_cast<double>(0.9f);
constexpr int kCandidateWorth = 10;
// The level end is re-checked this long after a flyer's hit.
constexpr float kEndCheckDelay = 0.3f;

int Eid(ElementID id) {
    return IdOf(id);
}

bool IsLipstick(const BaseElement* e) {
    return e && e->elementIntId == Eid(ElementID::Lipstick);
}

bool IsSpecialId(int id) {
    return id >= Eid(ElementID::FlyBomb) && id <= Eid(ElementID::Rainbow);
}

SeededRandom& Rnd() {
    return BoardHost::Current().LevelRandom();
}

// Rounding can push a cosine slightly past 1, for example to 1.0000001, and acos would then return
// NaN; the clamp turns that into 0 degrees.
float AcosDeg(float x) {
    return std::acos(std::clamp(x, -1.0f, 1.0f)) * kRadToDeg;
}

BaseElement* CellItem(const Square* sq) {
    return sq ? sq->Item() : nullptr;
}

}  // namespace

void IFindTarget::Register() {
    engine::ComponentRegistry::Register<IFindTarget>("Match.IFindTarget");
}

IFindTarget::IFindTarget() {
    Live().Add(this);
}

// Copies the template settings and leaves out flight state such as the target and the ids. The two
// references still point at the source's objects until OnCloned remaps them, and the copy
// registers itself because the default constructor does not run for it.
IFindTarget::IFindTarget(const IFindTarget& other) : engine::MonoBehaviour(other) {
    srShadow = other.srShadow;
    flyTrail = other.flyTrail;
    startAngle = other.startAngle;
    Live().Add(this);
}

IFindTarget::~IFindTarget() {
    Live().Remove(this);
}

void IFindTarget::Deserialize(const engine::SerializedObject& fields) {
    if (auto* shadow = fields.ReadComponent<engine::SpriteRenderer>("srShadow")) srShadow = shadow;
    if (engine::GameObject* trail = fields.ReadObject("flyTrail")) flyTrail = trail;
    fields.Read("startAngle", startAngle);
}

void IFindTarget::OnCloned(const engine::CloneMap& map) {
    srShadow = map.Remap(srShadow);
    flyTrail = map.Remap(flyTrail);
}

void IFindTarget::Awake() {
    for (engine::Component* c : gameObject()->GetComponents<engine::Component>())
        if (auto* fly = dynamic_cast<IFlyItem*>(c)) {
            flyItem = fly;
            break;
        }
}

bool IFindTarget::IsFlying() const {
    return flyItem && flyItem->IsFlying();
}

std::vector<IFindTarget*> IFindTarget::Active() {
    std::vector<IFindTarget*> out;
    Live().ForEach([&out](IFindTarget& finder) {
        const engine::GameObject* go = finder.gameObject();
        if (go && !go->IsTemplate() && !go->IsDestroying() && go->activeInHierarchy()) out.push_back(&finder);
    });
    return out;
}

// Resets the choice, visuals and speed, but not refindTargetTimes or the reservations held on
// pieces; those go through RemoveFlyBomb. Without the speed reset the next flight would start at
// the speed left by ICircleFly.
void IFindTarget::ClearData() {
    targetData.selectSquare = nullptr;
    targetData.selectTarget = nullptr;
    targetData.isAnyElemTarget = false;
    rugTarget = false;
    if (engine::SpriteRenderer* shadow = srShadow.Get()) {
        shadow->transform()->SetLocalPosition(glm::vec3(0.0f));
        shadow->enabled = false;
    }
    curFlySpeed = PieceHost::Current().Tuning().flyToTargetSpeed;
    if (engine::GameObject* trail = flyTrail.Get(); trail && trail->activeSelf()) trail->SetActive(false);
    if (engine::GameObject* aim = aimEffect.Get(); aim && aim->activeSelf()) aim->SetActive(false);
    aimEffect = nullptr;
}

// Stores both ids first, because the search reads them as members. When no rule gives a cell, a
// routine takes over and may need several frames, so callers must not assume selectSquare is set
// on return.
void IFindTarget::SelectTargetByRule(int instanceId, int elementID) {
    combineItemId = elementID;
    instanceID = instanceId;
    LogCtrl::Log("FindTargetTimes=" + std::to_string(refindTargetTimes + 1));
    if (Square* sq = FindAttackTarget())
        PlayAimEffect(sq);
    else
        StartCoroutine(IFindTargetRandom());
}

std::vector<BaseElement*> IFindTarget::CellTargets(Square* sq) {
    if (!sq) return {};
    const int id = instanceID;
    return sq->GetBaseElems([id](BaseElement* e) { return e->CanBeFlyTarget(id); }, true, false);
}

// Works in falling priority: the level's target groups in their stored order, then an empty fish
// tank while that goal is open, then a random piece of a non-special kind. The first hit wins; if
// the whole search fails, the choice is cleared and null returned.
Square* IFindTarget::FindAttackTarget() {
    attackableElementDic.clear();
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board) return nullptr;
    for (Square* sq : board->nonEmtpySquares) {
        if (!sq || !sq->CanBeAttacked()) continue;
        for (BaseElement* e : CellTargets(sq)) attackableElementDic[e->elementIntId].push_back(e);
    }
    if (const LevelData* level = BoardHost::Current().CurrentLevel()) {
        for (const std::vector<FlyData>& group : level->flyTargetData) {
            Square* sq = combineItemId == kSingleRules ? SelectWhenSingle(group) : SelectWhenDouble(group);
            if (sq) return sq;
        }
    }
    if (!attackableElementDic.empty()) {
        if (TargetLeft(Eid(ElementID::FishTank)) > 0) {
            // Only tanks on the board: a pooled one keeps the cell it stood on.
            std::vector<ObsFishTank*> empty;
            for (ObsFishTank* tank : ObsFishTank::TanksOnBoard())
                if (tank->IsEmptyTarget()) empty.push_back(tank);
            if (!empty.empty()) {
                ObsFishTank* tank = empty[static_cast<std::size_t>(Rnd().Next(0, static_cast<int>(empty.size())))];
                targetData.selectTarget = tank;
                targetData.isAnyElemTarget = false;
                targetData.selectSquare = tank->square;
                return tank->square;
            }
        }
        IntMap<std::vector<BaseElement*>> rest;
        for (auto& [id, list] : attackableElementDic)
            if (!IsSpecialId(id)) rest.Set(id, list);
        std::vector<std::pair<int, std::vector<BaseElement*>>> entries(rest.begin(), rest.end());
        // Draws a kind first and a piece second, so a kind with 30 pieces is as likely as a kind
        // with one. A Lipstick or empty list is erased after its draw, which shrinks the pool and
        // guarantees that the loop ends.
        while (!entries.empty()) {
            const int pick = Rnd().Next(0, static_cast<int>(entries.size()));
            auto& [id, list] = entries[static_cast<std::size_t>(pick)];
            if (id != Eid(ElementID::Lipstick) && !list.empty()) {
                BaseElement* piece = list[static_cast<std::size_t>(Rnd().Next(0, static_cast<int>(list.size())))];
                targetData.selectTarget = piece;
                targetData.isAnyElemTarget = true;
                targetData.selectSquare = piece->square;
                return piece->square;
            }
            entries.erase(entries.begin() + pick);
        }
    }
    targetData.selectTarget = nullptr;
    targetData.selectSquare = nullptr;
    targetData.isAnyElemTarget = false;
    return nullptr;
}

// Returns -1 for a kind that is no level goal, which keeps it apart from 0, a goal already met. A
// result above 0 therefore means still needed.
int IFindTarget::TargetLeft(int elemId) const {
    const IntMap<int>* targets = PieceHost::Current().LevelTargets();
    const int* left = targets ? targets->Find(elemId) : nullptr;
    return left ? *left : -1;
}

// A kind without a counter does not count as completed, so entries for non-goal kinds stay
// eligible. Testing TargetLeft for 0 or less would reject them as well.
bool IFindTarget::IsCompletedTarget(int elemId) const {
    const IntMap<int>* targets = PieceHost::Current().LevelTargets();
    const int* left = targets ? targets->Find(elemId) : nullptr;
    return left && *left <= 0;
}

// Tries the group's entries in random order without repeats until one yields a cell. An entry with
// a cellId is tied to that cell, where elemId -1 accepts whichever element can be targeted; an
// entry with cellId -1 asks for a kind anywhere on the board.
Square* IFindTarget::SelectWhenSingle(const std::vector<FlyData>& flyDatas) {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board) return nullptr;
    PieceHost& host = PieceHost::Current();
    std::vector<const FlyData*> left;
    for (const FlyData& d : flyDatas) left.push_back(&d);
    const auto choose = [this](BaseElement* piece, Square* sq, bool any) {
        targetData.selectTarget = piece;
        targetData.isAnyElemTarget = any;
        targetData.selectSquare = sq;
        return sq;
    };
    while (!left.empty()) {
        const int pick = Rnd().Next(0, static_cast<int>(left.size()));
        const FlyData data = *left[static_cast<std::size_t>(pick)];
        left.erase(left.begin() + pick);
        if (data.cellId != -1) {
            Square* sq = board->GetSquare(data.cellId);
            if (!sq) continue;
            if (data.elemId == -1) {
                const std::vector<BaseElement*> found = CellTargets(sq);
                if (!found.empty()) return choose(found.front(), sq, true);
                continue;
            }
            if (IsCompletedTarget(data.elemId) || !attackableElementDic.Contains(data.elemId)) continue;
            for (BaseElement* e : CellTargets(sq))
                if (e->elementIntId == data.elemId) return choose(e, sq, false);
            continue;
        }
        const int kind = data.elemId;
        if (IsCompletedTarget(kind)) continue;
        if (kind == Eid(ElementID::Curtain)) {
            for (int waited : host.CurtainWaitIds()) {
                const std::vector<BaseElement*>* list = attackableElementDic.Find(waited);
                if (!list) continue;
                if (BaseElement* piece = GetTargetByType(*list)) return choose(piece, piece->square, false);
                break;
            }
            continue;
        }
        if (kind == Eid(ElementID::Rug)) {
            if (!flyItem || !flyItem->Spreadable()) continue;
            std::vector<Square*> cells;
            for (Square* sq : board->nonEmtpySquares)
                if (sq && sq->CanAddRug() && sq->CanSpreadRug()) cells.push_back(sq);
            if (cells.empty()) continue;
            Square* sq = cells[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(cells.size())))];
            // A rug flight aims at a cell and sets no element; rugTarget is what later lets
            // IsTargetValid accept the cell by CanAddRug.
            targetData.selectSquare = sq;
            rugTarget = true;
            return sq;
        }
        if (host.IsMultiGridObs(kind)) {
            if (BaseElement* piece = host.GetMultiObsFlyTarget(kind, instanceID))
                return choose(piece, piece->square, false);
            continue;
        }
        if (const std::vector<BaseElement*>* list = attackableElementDic.Find(kind)) {
            BaseElement* piece = GetTargetByType(*list);
            if (!piece) continue;
            targetData.selectTarget = piece;
            targetData.isAnyElemTarget = false;
            if (kind == Eid(ElementID::Lipstick)) {
                Square* down = GetLipstickDownSquare(piece->square);
                if (!down) {
                    // The failed entry leaves no stale cell behind.
                    targetData.selectTarget = nullptr;
                    continue;
                }
                targetData.selectSquare = down;
                return down;
            }
            targetData.selectSquare = piece->square;
            return piece->square;
        }
        // Reached when no lipstick is attackable at the moment: a random collection port that
        // holds a targetable element serves instead, and isAnyElemTarget makes IsTargetValid
        // accept it by cell alone.
        if (kind == Eid(ElementID::Lipstick)) {
            std::vector<Square*> ports;
            for (Square* sq : board->nonEmtpySquares)
                if (sq && sq->isCollectionPort && !CellTargets(sq).empty()) ports.push_back(sq);
            if (ports.empty()) continue;
            Square* sq = ports[static_cast<std::size_t>(Rnd().Next(0, static_cast<int>(ports.size())))];
            targetData.selectSquare = sq;
            targetData.isAnyElemTarget = true;
            return sq;
        }
    }
    return nullptr;
}

// Collects distinct cells in entry order for SelectWhenDouble to score. containsRug is set from
// the entries themselves, even when no rug cell qualifies, because the scoring adds rug worth
// separately. The board must exist; SelectWhenDouble checks that before calling.
std::vector<Square*> IFindTarget::CandidatesOf(const std::vector<FlyData>& flyDatas, bool& containsRug) {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    PieceHost& host = PieceHost::Current();
    std::vector<Square*> out;
    const auto add = [&out](Square* sq) {
        if (sq && std::find(out.begin(), out.end(), sq) == out.end()) out.push_back(sq);
    };
    containsRug = false;
    const bool spread = flyItem && flyItem->Spreadable();
    for (const FlyData& data : flyDatas) {
        if (data.elemId == Eid(ElementID::Rug)) containsRug = true;
        if (data.cellId != -1) {
            Square* sq = board->GetSquare(data.cellId);
            if (data.elemId == -1) {
                add(sq);
                continue;
            }
            if (!sq || IsCompletedTarget(data.elemId) || !attackableElementDic.Contains(data.elemId)) continue;
            const BaseElement* top = sq->GetTopObstacle();
            if ((CellItem(sq) && CellItem(sq)->elementIntId == data.elemId) ||
                (top && top->elementIntId == data.elemId))
                add(sq);
            continue;
        }
        const int kind = data.elemId;
        if (IsCompletedTarget(kind)) continue;
        if (kind == Eid(ElementID::Curtain)) {
            for (int waited : host.CurtainWaitIds())
                if (const auto* list = attackableElementDic.Find(waited))
                    for (BaseElement* e : *list) add(e->square);
        } else if (kind == Eid(ElementID::Rug)) {
            for (Square* sq : board->nonEmtpySquares) {
                if (!sq) continue;
                if (spread ? sq->CanAddRug() : (sq->IsExistRug() && sq->CanSpreadRug())) add(sq);
            }
        } else if (host.IsMultiGridObs(kind)) {
            if (BaseElement* cover = host.GetMultiObsFlyTarget(kind, instanceID)) add(cover->square);
        } else if (const auto* list = attackableElementDic.Find(kind)) {
            for (BaseElement* e : *list) add(IsLipstick(e) ? GetLipstickDownSquare(e->square) : e->square);
        }
    }
    return out;
}

// Works in two passes: worthGrids first gives board cells a value, then the blast area around each
// candidate is summed and the highest sum wins.
Square* IFindTarget::SelectWhenDouble(const std::vector<FlyData>& flyDatas) {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board) return nullptr;
    bool containsRug = false;
    const std::vector<Square*> candidates = CandidatesOf(flyDatas, containsRug);
    std::map<int, int> worthGrids;
    for (Square* sq : board->nonEmtpySquares) {
        if (!sq || !sq->CanBeAttacked()) continue;
        BoardItem* piece = sq->Item();
        const bool lipstick = IsLipstick(piece);
        if (lipstick) {
            for (int row = sq->row; row < board->maxRow; ++row) {
                Square* below = board->GetSquare(sq->col, row);
                if (!below || below->isSqNone || !below->CanBeAttacked() || worthGrids.contains(below->index) ||
                    IsLipstick(below->Item()))
                    continue;
                worthGrids[below->index] = 1;
            }
        } else if (piece && !piece->isNormalItem && !piece->isBomb) {
            worthGrids[sq->index] += kCandidateWorth;
            continue;
        }
        BoardObstacle* top = sq->GetTopObstacle();
        if (top && !lipstick && top->CanBeFlyTarget(instanceID)) worthGrids[sq->index] += top->GetAttackValue();
    }
    const bool spread = flyItem && flyItem->Spreadable();
    const IntMap<int>* targets = PieceHost::Current().LevelTargets();
    int bestScore = -1;
    std::size_t bestSize = 0;
    Square* chosen = nullptr;
    for (Square* candidate : candidates) {
        const std::vector<Square*> area = GetBombAreaSquares(candidate);
        // These scratch counters stop an area from scoring beyond what the level still needs, and
        // leave the real ones untouched. With 2 left of a kind and 3 such normal pieces on cells
        // without a worth, two give 10 each and the third gives no goal worth.
        IntMap<int> tempTarget = targets ? *targets : IntMap<int>{};
        std::vector<int> addedMultiObs;
        int score = 0;
        for (Square* sq : area) {
            BoardObstacle* top = sq->GetTopObstacle();
            const auto* kind = dynamic_cast<const Obstacle*>(top);
            const int topId = kind ? kind->GetInsId() : (top ? top->instanceID : 0);
            // A multi-cell obstacle shows up on several cells under one id. Once an IsEffectOnce
            // obstacle has been counted through worthGrids, its other cells are passed over, so
            // its worth enters the sum a single time.
            if (top && std::find(addedMultiObs.begin(), addedMultiObs.end(), topId) != addedMultiObs.end()) continue;
            if (top && top->cantDestroy && tempTarget.Contains(top->elementIntId)) {
                int& left = tempTarget[top->elementIntId];
                if (left > 0) {
                    --left;
                    score += kCandidateWorth;
                }
                continue;
            }
            if (auto it = worthGrids.find(sq->index); it != worthGrids.end()) {
                if (kind && kind->IsEffectOnce()) addedMultiObs.push_back(topId);
                score += it->second;
                continue;
            }
            BoardItem* piece = sq->Item();
            if (!piece || !piece->isNormalItem) continue;
            if (int* left = tempTarget.Find(piece->elementIntId); left && *left > 0) {
                --*left;
                score += kCandidateWorth;
                continue;
            }
            if (containsRug && sq->CanAddRug() && (spread || candidate->IsExistRug())) score += kCandidateWorth;
        }
        // The higher score wins, then the larger area, then a draw. Starting bestScore at -1 lets
        // a candidate with score 0 be chosen. The seeded generator is consulted just for a full
        // tie, so changing this order shifts later draws in the level.
        bool take = score > bestScore;
        if (!take && score == bestScore) {
            if (area.size() > bestSize)
                take = true;
            else if (area.size() == bestSize)
                take = TakesEqualCandidate(Rnd().NextDouble());
        }
        if (take) {
            bestScore = score;
            bestSize = area.size();
            chosen = candidate;
        }
    }
    if (!chosen) return nullptr;
    BaseElement* first = chosen->Item();
    if (!first) first = chosen->GetTopObstacle();
    if (!first) return nullptr;
    targetData.selectSquare = chosen;
    targetData.selectTarget = first;
    targetData.isAnyElemTarget = true;
    return chosen;
}

// Rows and columns skip missing and void cells; the 5 by 5 block also requires CanBeAttacked.
// Around column 4, row 4 it spans columns 2 to 6 and rows 2 to 6, at most 25 cells. Other
// combineItemId values log an error and give an empty area.
std::vector<Square*> IFindTarget::GetBombAreaSquares(Square* sq) const {
    std::vector<Square*> out;
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!sq || !board) return out;
    if (combineItemId == Eid(ElementID::HBomb) || combineItemId == Eid(ElementID::VBomb)) {
        const bool row = combineItemId == Eid(ElementID::HBomb);
        const int count = row ? board->maxCol : board->maxRow;
        for (int i = 0; i < count; ++i) {
            Square* cell = row ? board->GetSquare(i, sq->row) : board->GetSquare(sq->col, i);
            if (cell && !cell->isSqNone) out.push_back(cell);
        }
    } else if (combineItemId == Eid(ElementID::RangeBomb)) {
        for (int row = sq->row - 2; row <= sq->row + 2; ++row)
            for (int col = sq->col - 2; col <= sq->col + 2; ++col) {
                Square* cell = board->GetSquare(col, row);
                if (cell && !cell->isSqNone && cell->CanBeAttacked()) out.push_back(cell);
            }
    } else {
        LogCtrl::LogError("should not be " + std::to_string(combineItemId));
    }
    return out;
}

// Expects a list of one kind, since the id is read from its first entry. While refindTargetTimes
// is 0 the draw is even over the list; after that, board items other than lipsticks are drawn by
// cell through Utils::GetRandomIndex, with the cells marked for the duration of the draw.
BaseElement* IFindTarget::GetTargetByType(const std::vector<BaseElement*>& list) {
    if (list.empty()) return nullptr;
    BaseElement* first = list.front();
    if (refindTargetTimes > 0 && dynamic_cast<BoardItem*>(first) && !IsLipstick(first)) {
        const int id = first->elementIntId;
        std::vector<Square*> cells;
        for (BaseElement* e : list)
            if (e->square && std::find(cells.begin(), cells.end(), e->square) == cells.end())
                cells.push_back(e->square);
        for (Square* sq : cells) sq->SetCalPrioElementID(id);
        Square* drawn = Utils::GetRandomIndex(cells, Rnd(), static_cast<int>(cells.size()));
        for (Square* sq : cells) sq->SetCalPrioElementID(-1);
        if (drawn)
            for (BaseElement* e : list)
                if (e->square == drawn && e->elementIntId == id) return e;
    }
    return list[static_cast<std::size_t>(Rnd().Next(0, static_cast<int>(list.size())))];
}

// Walks down from the cell below the lipstick, through portals, to the first element that accepts
// this flyer, passing over other lipsticks. That element is kept in lipstickDownElem for
// DoFlyToTarget to reserve; clearing it first means a failed walk leaves no old one.
Square* IFindTarget::GetLipstickDownSquare(Square* elemSquare) {
    lipstickDownElem = nullptr;
    for (Square* sq = elemSquare ? elemSquare->GetBottomSquareWithPortal() : nullptr; sq;
         sq = sq->GetBottomSquareWithPortal()) {
        for (BaseElement* e : sq->GetBaseElems(nullptr, true, false)) {
            if (IsLipstick(e) || !e->CanBeFlyTarget(instanceID, true)) continue;
            lipstickDownElem = e;
            return sq;
        }
    }
    return nullptr;
}

// Looks upwards from the landing cell for the lipstick the flight was chosen for. Another
// targetable piece met on the way ends the search with false. If the walk finds neither, or the
// cell's own piece is no target, a cell whose CanGoOut is false still passes when its top obstacle
// is attackable.
bool IFindTarget::CheckExistLipstickTop(Square* square) {
    if (!square) return false;
    bool hasTarget = false;
    for (BaseElement* e : CellTargets(square))
        if (e == square->Item() && !IsLipstick(e)) hasTarget = true;
    if (hasTarget) {
        for (Square* up = square->GetTopSquareWithPortal(); up; up = up->GetTopSquareWithPortal()) {
            BoardItem* piece = up->Item();
            if (IsLipstick(piece)) return true;
            if (piece && piece->CanBeFlyTarget(instanceID)) return false;
        }
    }
    if (square->CanGoOut()) return false;
    const BoardObstacle* top = square->GetTopObstacle();
    return top && top->attackable;
}

// Has side effects: it may swap the target for another element in the same cell, and apart from
// rug flights a failure raises refindTargetTimes, which changes how GetTargetByType draws next
// time. Choices made by cell pass as long as the cell exists.
bool IFindTarget::IsTargetValid() {
    Square* sq = targetData.selectSquare.Get();
    if (targetData.isAnyElemTarget && sq) return true;
    BaseElement* target = targetData.selectTarget.Get();
    const bool active = target && target->gameObject()->activeInHierarchy();
    if (active && !targetData.isAnyElemTarget) {
        if (IsLipstick(target)) {
            if (CheckExistLipstickTop(sq)) return true;
            if (BaseElement* down = lipstickDownElem.Get()) down->RemoveFlyBomb(instanceID);
            ++refindTargetTimes;
            return false;
        }
        if (sq && target->square == sq && target->CanBeFlyTarget(instanceID)) return true;
    } else if (!active || (targetData.isAnyElemTarget && !sq)) {
        if (rugTarget) return sq && sq->CanAddRug();
    }
    const int wanted = target ? target->elementIntId : -1;
    if (sq) {
        for (BaseElement* e : CellTargets(sq)) {
            // Another kind may replace the lost target when the level still needs it; the same
            // kind is accepted even if it is no goal. The old reservation is released, and the new
            // element gets none here.
            if (e->elementIntId != wanted && TargetLeft(e->elementIntId) <= 0) continue;
            if (target && target != e) target->RemoveFlyBomb(instanceID);
            targetData.selectTarget = e;
            return true;
        }
    }
    if (target) target->RemoveFlyBomb(instanceID);
    ++refindTargetTimes;
    return false;
}

// A draw of 0.95 replaces the current best and 0.5 keeps it, so with an even draw between 0 and 1
// about one full tie in ten switches, and earlier candidates are favoured.
bool IFindTarget::TakesEqualCandidate(double draw) {
    return draw >= kTieBreak;
}

// Both values are in degrees. With s = 90, an angle of 30 lies in the half turn below s and gives
// false, while 120 gives true; 90 and -90 sit on the dividing line and are settled by a coin toss.
// With s = -90 the half turn above s counts instead, so 30 gives true and 120 false.
bool IFindTarget::IsClockwise(float angle, float s) {
    const auto coin = [] { return engine::Random::value() >= 0.5f; };
    if (s > 0.0f) {
        if (angle > s - 180.0f && angle < s) return false;
        if (angle > s || angle < s - 180.0f) return true;
        return coin();
    }
    if (angle < s || angle > s + 180.0f) return false;
    if (angle > s && angle < s + 180.0f) return true;
    return coin();
}

void IFindTarget::PlayAimEffect(Square* targetSq) {
    if (!targetSq) return;
    const glm::vec3 at = targetSq->transform()->position();
    if (engine::GameObject* aim = aimEffect.Get()) {
        if (!aim->activeSelf()) aim->SetActive(true);
        aim->transform()->SetPosition(at);
        return;
    }
    aimEffect = PieceHost::Current().PlayParticleEffect("fx_aim", at, -1.0f);
}

// Lays a circle through the flyer's position p, its centre one radius to the side and on opposite
// sides for the two turn directions. For a target outside the circle the sweep ends where a
// tangent leads to the target, so the straight run can follow without a kink.
IFindTarget::Arc IFindTarget::ComputeArc(glm::vec3 p, glm::vec3 t, float zRotation, float startAngle, float radius,
                                         bool cw, float speed) {
    const float angle = Utils::GetAngle(glm::vec2(t), glm::vec2(p));
    float h = startAngle - zRotation;
    if (h > 180.0f) h -= 360.0f;
    const glm::vec3 side(std::sin(h * kDegToRad) * radius, std::cos(h * kDegToRad) * radius, 0.0f);
    Arc arc;
    arc.center = cw ? p + side : p - side;
    const float l = glm::length(glm::vec2(t - arc.center));
    const float m = glm::length(glm::vec2(t - p));
    const float denom = 2.0f * radius * l;
    // a3 is the angle at the centre between flyer and target, from the law of cosines. a4 is the
    // angle between target and tangent point, with l*l - radius*radius as the squared tangent
    // length: radius 1 and l 2 give 60 degrees. A target exactly on the centre leaves denom 0, so
    // both angles become 0.
    const float a3 = denom > 0.0f ? AcosDeg((radius * radius + l * l - m * m) / denom) : 0.0f;
    const float a4 =
        denom > 0.0f ? AcosDeg((radius * radius + l * l - std::abs(l * l - radius * radius)) / denom) : 0.0f;
    float a = angle + zRotation;
    if (a > 180.0f) a -= 360.0f;
    const bool shortWay = (cw && startAngle + 90.0f > a && a > 0.0f) || (!cw && a > startAngle - 90.0f);
    // With a3 = 90 and a4 = 60 the short way sweeps 210 degrees and the other 390, more than a
    // full loop; the added 360 keeps the sweep positive when a4 exceeds a3. Radius 1 and 210
    // degrees make a path of about 3.67 units.
    const float w = shortWay ? 360.0f - a3 - a4 : a3 - a4 + 360.0f;
    arc.targetAngle = cw ? -w : w;
    arc.duration = Utils::GetTimeByDis(radius * 6.2831855f * w / 360.0f, 0.0f, speed);
    return arc;
}

// Reserves the target under instanceID before the flight starts, and for a lipstick also the
// element beneath it, where the flyer lands. curFlySpeed must already be set, because it
// determines how long the arc takes.
void IFindTarget::DoFlyToTarget(Square* selectSquare) {
    if (!selectSquare) return;
    if (BaseElement* target = targetData.selectTarget.Get()) {
        target->AddFlyBomb(instanceID);
        if (IsLipstick(target))
            if (BaseElement* down = lipstickDownElem.Get()) down->AddFlyBomb(instanceID);
    }
    const float radius = engine::Random::Range(1.0f, 1.5f);
    const glm::vec3 p = transform()->position();
    const glm::vec3 t = selectSquare->transform()->position();
    const float z = transform()->eulerAngles().z;
    // Same heading formula as in ComputeArc; the two must agree, or the turn direction would be
    // chosen for a different circle than the one flown.
    float h = startAngle - z;
    if (h > 180.0f) h -= 360.0f;
    const bool cw = IsClockwise(Utils::GetAngle(glm::vec2(t), glm::vec2(p)), h);
    const Arc arc = ComputeArc(p, t, z, startAngle, radius, cw, curFlySpeed);
    StartCoroutine(ICircleFly(arc.center, arc.targetAngle, arc.duration));
}

void IFindTarget::FlyToTarget() {
    StartCoroutine(IFlyToTarget());
}

void IFindTarget::FinishFlight(const char* info) {
    PieceHost& host = PieceHost::Current();
    ClearData();
    // The delayed check copies the text and captures no finder, because the flyer and the caller's
    // buffer may be gone when it runs 0.3 seconds later.
    if (host.IsGameOver())
        host.DelayCall(kEndCheckDelay, [text = std::string(info)] { PieceHost::Current().CheckWinLose(text); });
    else
        host.CheckPossibleCombines(true);
    host.AddCleanNum(nullptr, true, nullptr);
}

void IFindTarget::DropReservations(int flyId) {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board) return;
    // Every reservation goes, not only the first one found: a lipstick and the piece under it hold two.
    for (Square* sq : board->nonEmtpySquares) {
        if (!sq) continue;
        if (BoardItem* piece = sq->Item()) piece->RemoveFlyBomb(flyId);
        if (BoardObstacle* top = sq->GetTopObstacle()) top->RemoveFlyBomb(flyId);
    }
}

// Fallback when no rule matched: scans once per frame for an element that accepts this flyer,
// without asking CanBeAttacked or the level goals. The result is a specific piece, so
// isAnyElemTarget is false and IsTargetValid checks the piece itself. A puzzle level does not
// wait; its flyer is destroyed on the first empty scan.
engine::Routine IFindTarget::IFindTargetRandom() {
    for (;;) {
        std::vector<BaseElement*> found;
        if (FieldBoard* board = BoardHost::Current().CurrentBoard())
            for (Square* sq : board->nonEmtpySquares)
                for (BaseElement* e : CellTargets(sq)) found.push_back(e);
        if (!found.empty()) {
            BaseElement* piece = found[static_cast<std::size_t>(Rnd().Next(0, static_cast<int>(found.size())))];
            targetData.selectTarget = piece;
            targetData.selectSquare = piece->square;
            targetData.isAnyElemTarget = false;
            PlayAimEffect(piece->square);
            co_return;
        }
        ClearData();
        const LevelData* level = BoardHost::Current().CurrentLevel();
        if (level && level->levelType == LevelType::Puzzle) {
            PieceHost::Current().PlayParticleEffect("huojian_jida", transform()->position(), 0.0f);
            if (flyItem) flyItem->DestroyItem();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine IFindTarget::IFlyToTarget() {
    SelectTargetByRule(instanceID, combineItemId);
    while (!targetData.selectSquare.Get()) co_await engine::NextFrame{};
    DoFlyToTarget(targetData.selectSquare.Get());
}

engine::Routine IFindTarget::ICircleFly(glm::vec3 center, float targetAngle, float duration) {
    const PieceTuning& tuning = PieceHost::Current().Tuning();
    if (engine::SpriteRenderer* shadow = srShadow.Get()) {
        shadow->enabled = true;
        engine::Tween::DOLocalMove(shadow->transform(), glm::vec3(0.15f, -0.1f, 0.0f), duration * 0.5f);
    }
    if (engine::GameObject* trail = flyTrail.Get(); trail && !trail->activeSelf()) trail->SetActive(true);
    const float speed = duration > 0.0f ? targetAngle / duration : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::deltaTime();
        const float step = speed * dt;
        const float rad = step * kDegToRad;
        // Turns the offset from the centre by this frame's step and puts the flyer back on the
        // circle: an offset of (1, 0) and a step of 90 degrees lead to (0, 1). Rotating the
        // transform by the same step keeps it aligned with the path.
        const glm::vec3 off = transform()->position() - center;
        const glm::vec3 turned(off.x * std::cos(rad) - off.y * std::sin(rad),
                               off.x * std::sin(rad) + off.y * std::cos(rad), off.z);
        transform()->SetPosition(center + turned);
        transform()->Rotate(glm::vec3(0.0f, 0.0f, step));
        elapsed += dt;
    }
    // The target is read again after the arc, so a cell that vanished meanwhile is noticed. The
    // flyer's own position then stands in, and the direction is set to zero because normalising a
    // zero vector would give NaN.
    Square* target = targetData.selectSquare.Get();
    const glm::vec3 t = target ? target->transform()->position() : transform()->position();
    const glm::vec3 p = transform()->position();
    const glm::vec2 delta(t - p);
    const glm::vec2 dir = glm::length(delta) > 0.0f ? glm::normalize(delta) : glm::vec2(0.0f);
    const float accel = tuning.flyBombAddSpeed;
    const float straight = Utils::GetTimeByDis(glm::length(delta), accel, curFlySpeed);
    float z = delta.x != 0.0f ? std::atan(delta.y / delta.x) * kRadToDeg + startAngle : startAngle + 90.0f;
    // atan covers just -90 to 90 degrees and cannot tell left from right, hence the half turn for
    // targets to the right. With startAngle 90, a delta of (1, 1) gives 45 + 90 + 180 = 315, and
    // (-1, 1) gives -45 + 90 = 45.
    if (t.x > p.x) z += 180.0f;
    transform()->SetEulerAngles(glm::vec3(0.0f, 0.0f, z));
    if (engine::SpriteRenderer* shadow = srShadow.Get())
        engine::Tween::DOLocalMove(shadow->transform(), glm::vec3(0.0f), straight);
    elapsed = 0.0f;
    // The first step is taken before yielding, so there is no still frame between arc and straight
    // run. The loop ends by elapsed time, not by distance, so the time from GetTimeByDis has to
    // rest on the same speed and acceleration as this movement.
    for (;;) {
        const float dt = engine::Time::deltaTime();
        transform()->SetPosition(transform()->position() + glm::vec3(dir * (curFlySpeed * dt), 0.0f));
        curFlySpeed += accel * dt;
        elapsed += dt;
        if (elapsed >= straight) break;
        co_await engine::NextFrame{};
    }
    // Set before AttackTarget, so that a new flight started from there begins at this speed and
    // not at the one built up above. The cell passed on may be null if it vanished during the
    // flight.
    curFlySpeed = tuning.refindFlySpeed;
    if (flyItem) flyItem->AttackTarget(targetData.selectSquare.Get());
}

}  // namespace game
