#pragma once

#include <vector>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "match/pieces/IFlyItem.h"

namespace engine {
class TrailRenderer;
}

namespace game {

class IFindTarget;

/// One of the three small flyers a used-up fan releases (scene type
/// "Match.FlyFanItem", pool "fx_fan"): never on a cell; chooses by the
/// single-hit rules, flies and hits its cell once.
class FlyFanItem : public engine::MonoBehaviour, public IFlyItem {
public:
    static void Register();

    FlyFanItem() = default;
    FlyFanItem(const FlyFanItem&) = default;

    bool Flying = false;
    IFindTarget* findTargetCom = nullptr;
    bool spreadable = false;
    std::vector<engine::TrailRenderer*> trails;

    void StartFly(bool withRug);

    bool IsFlying() const override { return Flying; }
    bool Spreadable() const override { return spreadable; }
    void AttackTarget(Square* selectSquare) override;
    void DestroyItem() override;

    void AttackOverCall();
    void RemoveFlyInstanceId();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine IStartFly();
    int FlyId() const;
};

}  // namespace game
