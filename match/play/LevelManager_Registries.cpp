// The registries of the obstacle kinds that act as groups across the board:
// cup holders by group, curtains by the element they wait for, letters by
// element id, and the nails. Obstacles register when placed and leave when
// they go; a group leaves its map with its last member.
#include <algorithm>
#include <limits>
#include <utility>

#include "core/log/LogCtrl.h"
#include "match/board/BoardItem.h"
#include "match/board/Square.h"
#include "match/pieces/obstacles/ObsCupHolder.h"
#include "match/pieces/obstacles/ObsCurtain.h"
#include "match/pieces/obstacles/ObsLetter.h"
#include "match/pieces/obstacles/ObsNail.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

// Removes the first `value` of the group under `key`; an emptied group is
// dropped. True when the group was dropped.
template <class Map, class T>
bool RemoveFromGroup(Map& groups, int key, T* value) {
    auto it = groups.find(key);
    if (it == groups.end()) return false;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) list.erase(found);
    if (!list.empty()) return false;
    groups.erase(it);
    return true;
}

}  // namespace

// ---- cup holders -----------------------------------------------------------

void LevelManager::AddCupHolderObsToDic(ObsCupHolder* obs) {
    if (!obs) return;
    cupHolders[obs->obsInfo.status].push_back(obs);
}

void LevelManager::RemoveCupHolderObs(ObsCupHolder* obs) {
    if (!obs) return;
    RemoveFromGroup(cupHolders, obs->obsInfo.status, obs);
}

void LevelManager::PlaySameInGroup(int groupId, const std::function<void(ObsCupHolder*)>& action) {
    auto it = cupHolders.find(groupId);
    if (it == cupHolders.end() || !action) return;
    // A copy: the action may change the group.
    const std::vector<ObsCupHolder*> holders = it->second;
    for (ObsCupHolder* holder : holders) action(holder);
}

bool LevelManager::CheckCupClear(int groupId) {
    auto it = cupHolders.find(groupId);
    if (it == cupHolders.end()) return true;
    const std::vector<ObsCupHolder*> holders = it->second;
    bool cupLeft = false;
    for (ObsCupHolder* holder : holders) {
        if (!holder->IsCupExist()) continue;
        holder->PlayCupSwayAnim();
        cupLeft = true;
    }
    if (cupLeft) return false;
    // The group goes first, so a holder leaving it while it breaks finds nothing.
    cupHolders.erase(groupId);
    for (ObsCupHolder* holder : holders) holder->DestroyHolder();
    return true;
}

// ---- curtains --------------------------------------------------------------

void LevelManager::AddCurtainToDic(ObsCurtain* curtain) {
    if (!curtain) return;
    auto& group = obsCurtains[curtain->obsInfo.incId];
    group.push_back(curtain);
    std::stable_sort(group.begin(), group.end(), [](const ObsCurtain* a, const ObsCurtain* b) {
        return a->obsInfo.orderIndex < b->obsInfo.orderIndex;
    });
}

void LevelManager::RemoveCurtain(ObsCurtain* curtain) {
    if (!curtain) return;
    const int incId = curtain->obsInfo.incId;
    if (RemoveFromGroup(obsCurtains, incId, curtain)) CheckSpecialElem(incId);
}

void LevelManager::CheckSpecialElem(int elemId) {
    auto it = std::find(specialElems.begin(), specialElems.end(), elemId);
    if (it != specialElems.end()) specialElems.erase(it);
}

bool LevelManager::IsCurtainTarget(int elemId) const {
    return obsCurtains.count(elemId) > 0;
}

ObsCurtain* LevelManager::GetObsCurtainById(int elemId) const {
    auto it = obsCurtains.find(elemId);
    if (it == obsCurtains.end() || it->second.empty()) return nullptr;
    return it->second.front();
}

// ---- letters ---------------------------------------------------------------

void LevelManager::AddMultiObsToDic(ObsLetter* obs) {
    if (!obs) return;
    multiGridObs[obs->elementIntId].push_back(obs);
}

void LevelManager::RemoveMultiObs(ObsLetter* obs) {
    if (!obs) return;
    RemoveFromGroup(multiGridObs, obs->elementIntId, obs);
}

BaseElement* LevelManager::GetMultiObsFlyTarget(int elemId, int instanceID) {
    auto it = multiGridObs.find(elemId);
    if (it == multiGridObs.end()) return nullptr;
    for (ObsLetter* letter : SortRandom(it->second)) {
        const int cover = static_cast<int>(letter->coverElemId);
        for (BoardObstacle* placeholder : letter->obsPlaceholders) {
            Square* sq = placeholder ? placeholder->square : nullptr;
            if (!sq) continue;
            const BoardItem* item = sq->Item();
            if (item && item->elementIntId == static_cast<int>(ElementID::Lipstick)) continue;
            for (BoardObstacle* obs : sq->obstacles)
                if (obs->CanBeFlyTarget(instanceID) && obs->elementIntId == cover) return obs;
        }
    }
    return nullptr;
}

// ---- nails -----------------------------------------------------------------

void LevelManager::AddObsNail(ObsNail* obs) {
    if (!obs || std::find(obsNails.begin(), obsNails.end(), obs) != obsNails.end()) return;
    obsNails.push_back(obs);
}

void LevelManager::RemoveObsNail(ObsNail* obs) {
    auto it = std::find(obsNails.begin(), obsNails.end(), obs);
    if (it != obsNails.end()) obsNails.erase(it);
}

void LevelManager::SpreadNail() {
    if (obsNails.empty()) return;
    if (!nailRandom) {
        LogCtrl::LogError("SpreadNail: the level has no nail generator");
        return;
    }
    std::vector<std::pair<int, ObsNail*>> keyed;
    keyed.reserve(obsNails.size());
    for (ObsNail* nail : obsNails) keyed.emplace_back(nailRandom->Next(0, std::numeric_limits<int>::max()), nail);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    obsNails.clear();
    for (const auto& entry : keyed) obsNails.push_back(entry.second);
    // A copy: a nail that grows registers the new one.
    const std::vector<ObsNail*> order = obsNails;
    for (ObsNail* nail : order)
        if (nail->RandomSpread()) return;
}

}  // namespace game
