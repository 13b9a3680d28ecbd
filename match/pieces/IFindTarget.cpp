#include "match/pieces/IFindTarget.h"

#include "engine/GameObject.h"
#include "engine/LiveList.h"

namespace game {

namespace {

engine::LiveList<IFindTarget>& Live() {
    static engine::LiveList<IFindTarget> list;
    return list;
}

}  // namespace

IFindTarget::IFindTarget() { Live().Add(this); }

IFindTarget::IFindTarget(const IFindTarget& other) : engine::MonoBehaviour(other) { Live().Add(this); }

IFindTarget::~IFindTarget() { Live().Remove(this); }

std::vector<IFindTarget*> IFindTarget::Active() {
    std::vector<IFindTarget*> out;
    Live().ForEach([&out](IFindTarget& finder) {
        const engine::GameObject* go = finder.gameObject();
        if (go && !go->IsTemplate() && !go->IsDestroying() && go->activeInHierarchy()) out.push_back(&finder);
    });
    return out;
}

}  // namespace game
