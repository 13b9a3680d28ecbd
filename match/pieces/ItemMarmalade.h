#pragma once

#include "engine/Coroutine.h"
#include "match/pieces/BombItem.h"
#include "match/pieces/IFlyItem.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

class IFindTarget;

/// The fly bomb (scene type "Match.ItemMarmalade", element 1101): strikes its
/// cell's cross, takes off, and flies to the cell its IFindTarget chooses;
/// with a second fly bomb three flyers; with a line or range bomb it carries
/// that bomb and fires it on arrival.
class ItemMarmalade : public BombItem, public IFlyItem {
public:
    /// Registers "Match.ItemMarmalade" and "Match.FlyLaunchEvent".
    static void Register();

    ItemMarmalade() = default;
    ItemMarmalade(const ItemMarmalade&) = default;

    engine::Ref<engine::ParticleSystem> psTailflame;
    engine::Ref<engine::Animator> flyAnimator;
    engine::Ref<engine::SpriteRenderer> srLaunchIcon;
    /// Set off and in the air: hits, per-frame work and order resets are ignored.
    bool Flying = false;
    /// The end of the launch clip shows the launch effect.
    bool showLaunchEffect = true;
    /// The carried special, or null.
    engine::Ref<Item> combineBoonusItem;
    IFindTarget* findTargetCom = nullptr;

    using BombItem::InitData;
    void InitData() override;
    void ResetOrder() override;
    void SwitchCor(Square* arSquare) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

    bool IsFlying() const override { return Flying; }
    bool Spreadable() const override { return spreadable; }
    void AttackTarget(Square* selectSquare) override;
    void DestroyItem() override { DestroyBehaviour(); }
    using Item::DestroyItem;

    void TriggerFlyBomb(Square* center, bool attackAround);
    void DerivationItemFly(int index, bool spread);
    void AttackOverCall();
    /// Drops this flyer's reservation from every piece and top obstacle on the board.
    void RemoveFlyInstanceId();

    engine::Routine IDelayCheckFall(Square* center);
    engine::Routine IStartFly(bool playLaunchAnim);
    engine::Routine CreateDerivationFly(ItemMarmalade* switchItem);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    /// The strike on the centre's obstacles and its cross, on the level's clock.
    void DelayAttack(Square* center);
    void SetLaunchIcon(const char* sprite);
};

/// The launch clip's end event (scene type "Match.FlyLaunchEvent").
class FlyLaunchEvent : public engine::MonoBehaviour {
public:
    FlyLaunchEvent() = default;
    FlyLaunchEvent(const FlyLaunchEvent&) = default;

    engine::Ref<ItemMarmalade> itemMarmalade;

    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override { itemMarmalade = nullptr; }
};

}  // namespace game
