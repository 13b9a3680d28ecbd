// The level targets and the side counters: lowering the board and target
// counts when an element goes, the flying icon to the element's target cell,
// the win check a met target wakes, and the daily-activity, fly-bomb and
// hour-energy reports the scripts show.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "match/play/AI.h"
#include "match/play/LevelManager.h"
#include "match/play/TargetIcons_private.h"

namespace game {

namespace {

constexpr float kObsTargetWinCheckDelay = 0.5f;
constexpr float kTargetWinCheckDelay = 0.3f;
// The colour the daily activity counts.
constexpr int kDailyColour = IdOf(ElementID::Normal_3);
constexpr int kHourEnergyPerRainbow = 15;

// Null, or a component without a transform, reads as the origin, so the reports below can be given
// no piece.
glm::vec3 PositionOf(const engine::Component* c) {
    return c && c->transform() ? c->transform()->position() : glm::vec3(0.0f);
}

// Each descendant takes the same layer, whatever layer it had before.
void SetLayerRecursively(engine::Transform* t, int layer) {
    t->gameObject()->layer = layer;
    for (engine::Transform* child : t->Children()) SetLayerRecursively(child, layer);
}

}  // namespace

// The scale that makes an icon under the UI camera look as large as it did on the board. A UI size
// of 10 against a board size of 5 gives 2. A missing camera, or a board size of 0 that could not
// be divided by, gives 1.
float UiToBoardScale(const LevelManager& lm) {
    const engine::Camera* ui = lm.uiCamera.Get();
    const engine::Camera* board = lm.gameCamera.Get();
    if (!ui || !board || board->orthographicSize == 0.0f) return 1.0f;
    return ui->orthographicSize / board->orthographicSize;
}

// Returns null when the pool has nothing usable, and the callers must then settle the count
// without a flight.
TargetItem* TakeTargetIcon(LevelManager& lm) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler->GetPooledObject(PoolObjName::TargetItem);
    TargetItem* icon = go ? go->GetComponent<TargetItem>() : nullptr;
    if (!icon) {
        // An object without the TargetItem component goes back, so the pool does not lose it.
        if (go) pooler->PutBack(go);
        return nullptr;
    }
    go->transform()->SetParent(lm.flyItemRoot.Get() ? lm.flyItemRoot->transform() : nullptr, false);
    return icon;
}

TargetItem* TakeTargetIcon(LevelManager& lm, glm::vec3 worldPos, float scale) {
    TargetItem* icon = TakeTargetIcon(lm);
    if (!icon) return nullptr;
    engine::Transform* t = icon->transform();
    t->SetPosition(Utils::World2UIPos(worldPos, lm.gameCamera.Get(), lm.uiCamera.Get(), lm.uiCanvas.Get()));
    t->SetLocalScale({scale, scale, scale});
    return icon;
}

// ---- level targets -----------------------------------------------------------

bool LevelManager::CheckTarget(BaseElement* item, bool destroyed) {
    return CheckTarget(item, PositionOf(item), destroyed);
}

// True means an icon took off, not that the target was counted: a target without a cell, or
// without a free icon, is lowered and still returns false. Callers must not count again on false.
bool LevelManager::CheckTarget(BaseElement* item, glm::vec3 itemPos, bool destroyed) {
    if (!item) return false;
    const int id = item->elementIntId;
    // The board count drops for any destroyed element, target or not, so this comes before the
    // target checks. With `destroyed` false only the target count moves.
    if (destroyed && field) field->AddCount(id, -1);
    int* left = levelTargets ? levelTargets->Find(id) : nullptr;
    if (!left || *left <= 0) return false;
    --*left;
    // Tested on each hit, so a burst of hits does not start another coroutine while the flag is
    // set.
    if (!isCheckingCondition) StartCoroutine(IDelayCheckTargetCondition());
    if (!targetCells.count(id)) return false;

    SetFlyItemRootSibling();
    TargetItem* icon = TakeTargetIcon(*this, itemPos, UiToBoardScale(*this));
    if (!icon) {
        // Counted without an icon: refresh and wake the win check as a landing would.
        LogCtrl::LogError("CheckTarget: no target icon for element " + std::to_string(id));
        MessageCenter::Dispatch("RefreshTarget", id);
        // With other icons still in the air, the win check is left to them.
        if (!flyingItems.empty()) return false;
        // The delayed call may run after the manager is gone, so it holds a reference and tests
        // it.
        engine::Ref<LevelManager> self(this);
        if (IsGameOver()) {
            DelayCall(kTargetWinCheckDelay, [self] {
                if (LevelManager* lm = self.Get()) lm->CheckWinLose("target");
            });
        } else {
            AI::Ins()->CheckPossibleCombines(true);
        }
        return false;
    }
    icon->skipDrift = item->skipDrift;
    if (engine::GameObject* trail = icon->trailingEffect.Get()) trail->SetActive(item->addCollectTrail);
    // An element without a square passes index 0.
    icon->SetTarget(id, 0, item->square ? item->square->index : 0, false);
    item->SetUIIconTransform(*icon);
    return true;
}

// The way for targets that fly no icon: it sends the refresh itself, since no landing will. Unlike
// CheckTarget, it returns true whenever a target was counted. It lowers the board count for any
// key, so callers must not lower it as well.
bool LevelManager::CheckObsTarget(int key) {
    if (field) field->AddCount(key, -1);
    int* left = levelTargets ? levelTargets->Find(key) : nullptr;
    if (!left || *left < 1) return false;
    --*left;
    if (!isCheckingCondition) StartCoroutine(IDelayCheckTargetCondition());
    MessageCenter::Dispatch("RefreshTarget", key);
    // Only a target that has just reached 0 goes on to the win check: 2 to 1 stops here, 1 to 0
    // continues.
    if (*left > 0) return true;
    if (IsGameOver()) {
        engine::Ref<LevelManager> self(this);
        DelayCall(kObsTargetWinCheckDelay, [self] {
            if (LevelManager* lm = self.Get()) lm->CheckWinLose("obstarget");
        });
    } else {
        AI::Ins()->CheckPossibleCombines(true);
    }
    return true;
}

// The curtain waiting for this element is asked first. If it takes the element, neither the board
// count nor the target is touched; otherwise the element counts as destroyed.
bool LevelManager::CheckUnlockBeforeTarget(BaseElement* item) {
    if (!item) return false;
    if (ObsCurtain* curtain = GetObsCurtainById(item->elementIntId); curtain && curtain->CheckUnlock(item)) return true;
    return CheckTarget(item, true);
}

// Flies `other` itself to the target cell and leaves the board count alone. On true, `other`
// belongs to the landing callback, which pools or destroys it; on false it has not been touched
// and stays with the caller.
bool LevelManager::CheckSpecialTarget(BaseElement* item, engine::Transform* other, glm::vec3 startPos) {
    if (!item || !other) return false;
    const int id = item->elementIntId;
    int* left = levelTargets ? levelTargets->Find(id) : nullptr;
    if (!left || *left <= 0) return false;
    --*left;
    if (!isCheckingCondition) StartCoroutine(IDelayCheckTargetCondition());
    auto cell = targetCells.find(id);
    if (cell == targetCells.end() || !cell->second) return false;

    TargetItem* icon = TakeTargetIcon(*this, startPos, 1.0f);
    if (!icon) {
        LogCtrl::LogError("CheckSpecialTarget: no target icon for element " + std::to_string(id));
        // The count has already dropped and no landing will follow, so the display is refreshed
        // here.
        MessageCenter::Dispatch("RefreshTarget", id);
        return false;
    }
    icon->skipDrift = item->skipDrift;
    // Remembered before the switch to the UI layer, so that a pooled object can go home on its old
    // one.
    const int ownLayer = other->gameObject()->layer;
    SetLayerRecursively(other, engine::LayerMask::NameToLayer("UI"));
    // A reference, because the object may be destroyed during the flight; the callback then has
    // nothing to return.
    engine::Ref<engine::GameObject> carried(other->gameObject());
    icon->SetOtherTarget(
        other, cell->second->position(),
        [carried, ownLayer] {
            engine::GameObject* go = carried.Get();
            if (!go) return;
            // A pool member goes home: destroyed, it would leave a dead member in its pool.
            ObjectPooler* pooler = ObjectPooler::Ins();
            if (pooler && go->GetComponent<PoolBehaviour>()) {
                SetLayerRecursively(go->transform(), ownLayer);
                pooler->PutBackHome(go);
            } else {
                engine::Destroy(go);
            }
        },
        id);
    item->SetUIIconTransform(*icon);
    return true;
}

// Places the root right after the MatchMain object among its siblings, so the icons are drawn over
// the board. If either is missing the order stays as it is.
void LevelManager::SetFlyItemRootSibling() {
    engine::RectTransform* root = flyItemRoot.Get();
    const engine::GameObject* main = engine::GameObject::FindWithTag("MatchMain");
    if (!root || !main) return;
    root->transform()->SetSiblingIndex(main->transform()->GetSiblingIndex() + 1);
}

// A snapshot: the flag goes out with the daily reports and does not follow the curtains until this
// is called again.
void LevelManager::CheckCurtainLevel() {
    IsCurtainLevel = field && field->GetCount(static_cast<int>(ElementID::Curtain)) > 0;
}

int LevelManager::GetElemCount(int elemId) const {
    return field ? field->GetCount(elemId) : 0;
}

// ---- daily activity and fly bombs ----------------------------------------------

namespace {

// A missing config does not close the activity; only the switch in it or a Puzzle level does.
bool DailyActClosed(const LevelManager& lm) {
    const GameConfig* config = GameConfig::Instance();
    if (config && config->closeDailyAct) return true;
    return lm.levelData && lm.levelData->levelType == LevelType::Puzzle;
}

// Counting also stops once the level is won.
bool DailyActOff(const LevelManager& lm) {
    // Leans on the order of GameState: PreWinAnimations itself still counts, and the values after
    // it do not.
    return DailyActClosed(lm) || static_cast<int>(lm.gameStatus) > static_cast<int>(GameState::PreWinAnimations);
}

// Callers test `value` for null first; otherwise a reference whose piece has gone would match it.
bool Contains(const std::vector<engine::Ref<BoardItem>>& list, const BoardItem* value) {
    return std::any_of(list.begin(), list.end(),
                       [value](const engine::Ref<BoardItem>& ref) { return ref.Get() == value; });
}

// The gathered pieces still there, in the order they were gathered.
std::vector<BoardItem*> Live(const std::vector<engine::Ref<BoardItem>>& list) {
    std::vector<BoardItem*> out;
    for (const engine::Ref<BoardItem>& ref : list)
        if (BoardItem* item = ref.Get()) out.push_back(item);
    return out;
}

}  // namespace

// Pieces are gathered over several calls and reported by the one with `isTrigger`, which may add
// its own piece too. A piece gathered twice counts once: A, B, A gives two.
void LevelManager::AddCleanNum(BoardItem* item, bool isTrigger, BoardItem* center) {
    if (DailyActOff(*this)) return;
    if (item && !item->destroying && !Contains(hatitems, item)) hatitems.emplace_back(item);
    if (!isTrigger) return;
    AddDAilyActivityCleanNum(Live(hatitems), center);
    hatitems.clear();
}

// Counts only pieces of the daily colour: three of them among five give 3, and none sends nothing.
// The position comes from the centre, or without one from the first piece of the list, whatever
// its colour.
void LevelManager::AddDAilyActivityCleanNum(const std::vector<BoardItem*>& items, BoardItem* center) {
    if (DailyActOff(*this)) return;
    pos = glm::vec3(0.0f);
    int count = 0;
    for (BoardItem* item : items) {
        if (!item || item->elementIntId != kDailyColour) continue;
        ++count;
        pos = WorldToScreen(uiCanvas.Get(), gameCamera.Get(), PositionOf(center ? center : items.front()));
    }
    if (count > 0) MessageCenter::Dispatch("AddDailyActivity", count, pos, 1, IsCurtainLevel);
}

// Works like AddCleanNum, except that the trigger call ignores its `item`: a piece must be
// gathered by an earlier call.
void LevelManager::AddFlyBombNum(BoardItem* item, bool isTrigger) {
    if (DailyActOff(*this)) return;
    if (!isTrigger) {
        if (item && !item->destroying && !Contains(flyItems, item)) flyItems.emplace_back(item);
        return;
    }
    const std::vector<BoardItem*> live = Live(flyItems);
    if (live.empty()) {
        // The list may still hold references to pieces that have gone, so it is emptied here too.
        flyItems.clear();
        return;
    }
    const int count = static_cast<int>(live.size());
    // One report carries the whole count, shown from a piece picked at random.
    BoardItem* chosen = live[static_cast<std::size_t>(engine::Random::Range(0, count))];
    const glm::vec3 at = WorldToScreen(uiCanvas.Get(), gameCamera.Get(), PositionOf(chosen));
    MessageCenter::Dispatch("AddDailyActFly", count, at, 1, IsCurtainLevel);
    flyItems.clear();
}

// Checks only DailyActClosed, so it goes on reporting after the win, when the gathering above has
// stopped. A non-zero addType sends 5 and 1 from the item's place; zero multiplies both, so
// doubleNum 3 sends 15 and 3.
void LevelManager::StepToCleanNum(BoardItem* item, int addType, int doubleNum) {
    if (DailyActClosed(*this)) return;
    if (addType != 0) {
        const glm::vec3 at = WorldToScreen(uiCanvas.Get(), gameCamera.Get(), PositionOf(item));
        MessageCenter::Dispatch("AddDailyActivity", 5, at, addType, IsCurtainLevel);
        MessageCenter::Dispatch("AddDailyActFly", 1, at, addType, IsCurtainLevel);
        return;
    }
    const glm::vec3 at = WorldToScreen(uiCanvas.Get(), gameCamera.Get(), glm::vec3(0.0f));
    MessageCenter::Dispatch("AddDailyActivity", doubleNum * 5, at, 0, IsCurtainLevel);
    MessageCenter::Dispatch("AddDailyActFly", doubleNum, at, 0, IsCurtainLevel);
}

// ---- hour energy -------------------------------------------------------------

void LevelManager::InitHourEnergy() {
    // Sent before the reset, so the event still carries the tally gathered so far.
    MessageCenter::Dispatch("RefrishHourNum", hourTemp, glm::vec3(0.0f), true, false);
    hourTemp = 0;
}

// Reports the running tally without clearing it, from half a unit above the piece, or above the
// origin without one.
void LevelManager::AddHourEnergy(BoardItem* center) {
    const glm::vec3 world = (center ? PositionOf(center) : glm::vec3(0.0f)) + glm::vec3(0.0f, 0.5f, 0.0f);
    MessageCenter::Dispatch("RefrishHourNum", hourTemp, WorldToScreen(uiCanvas.Get(), gameCamera.Get(), world), false,
                            false);
}

void LevelManager::DoubleColorHour(BoardItem* mitem, BoardItem* center, bool add) {
    // Without a centre the position of an earlier call is kept.
    if (center)
        Energypos = WorldToScreen(uiCanvas.Get(), gameCamera.Get(), PositionOf(center) + glm::vec3(0.0f, 1.0f, 0.0f));
    // This branch reports the number of filled squares in place of the gathered tally, which is
    // dropped, and does not count `mitem`.
    if (add) {
        const int cells = field ? static_cast<int>(field->nonEmtpySquares.size()) : 0;
        MessageCenter::Dispatch("RefrishHourNum", cells, Energypos, false, true);
        hourTemp = 0;
        return;
    }
    // A range test over the ids from NormalStart to Normal_7, both included, so it needs the plain
    // colours to stay consecutive. A piece already being destroyed is not counted.
    if (mitem && mitem->elementIntId >= IdOf(ElementID::NormalStart) &&
        mitem->elementIntId <= IdOf(ElementID::Normal_7) && !mitem->destroying) {
        ++hourTemp;
        LogCtrl::Log("添加基础元素");
    }
}

// Called once per rainbow to count it, then once with `trigger` to report them all. With none
// counted, the trigger sends nothing and leaves hourTemp alone.
void LevelManager::DoubleColorBoundsHour(bool trigger, BoardItem* mitem) {
    if (!trigger) {
        if (mitem && mitem->elementIntId == IdOf(ElementID::Rainbow)) ++colorBombNum;
        return;
    }
    if (colorBombNum == 0) {
        LogCtrl::Log("当前剩余彩球：0");
        return;
    }
    // Three rainbows add 3 * 15 = 45.
    const int added = colorBombNum * kHourEnergyPerRainbow;
    Energypos = WorldToScreen(uiCanvas.Get(), gameCamera.Get(), glm::vec3(0.0f));
    MessageCenter::Dispatch("RefrishHourNum", added, glm::vec3(0.0f, 10000.0f, 0.0f), false, true);
    LogCtrl::Log("当前剩余彩球：{0},一共增加数量：{1}", colorBombNum, added);
    hourTemp = 0;
    colorBombNum = 0;
}

}  // namespace game
