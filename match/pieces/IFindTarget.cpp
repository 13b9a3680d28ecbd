#include "match/pieces/IFindTarget.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace game {

namespace {

std::vector<IFindTarget*>& Instances() {
    static std::vector<IFindTarget*> instances;
    return instances;
}

}  // namespace

IFindTarget::IFindTarget() { Instances().push_back(this); }

IFindTarget::IFindTarget(const IFindTarget& other) : engine::MonoBehaviour(other) { Instances().push_back(this); }

IFindTarget::~IFindTarget() { std::erase(Instances(), this); }

std::vector<IFindTarget*> IFindTarget::Active() {
    std::vector<IFindTarget*> out;
    for (IFindTarget* finder : Instances()) {
        const engine::GameObject* go = finder->gameObject();
        if (go && !go->IsTemplate() && !go->IsDestroying() && go->activeInHierarchy()) out.push_back(finder);
    }
    return out;
}

}  // namespace game
