#pragma once

#include "engine/Object.h"
#include "match/pieces/BombItem.h"

namespace engine {
class GameObject;
}

namespace game {

/// The range bomb (scene type "Match.ItemPackage", element 1104): clears the
/// 5 x 5 square around its cell in rings; with another range bomb 9 x 9 after
/// the combine clip; with a line bomb three rows and three columns.
class ItemPackage : public BombItem {
public:
    /// Registers "Match.ItemPackage" with the component registry.
    static void Register();

    ItemPackage() = default;
    ItemPackage(const ItemPackage&) = default;

    /// The pair partner whose hit guard the combine clip clears; null otherwise.
    engine::Ref<BombItem> curSwitchBombItem;
    /// A rainbow's instance id when a rainbow made this bomb; its hits then carry it.
    int turnedInstanceId = -1;
    /// The glow child, hidden with the sprite.
    engine::Ref<engine::GameObject> lightEffect;

    using BombItem::InitData;
    void InitData() override;
    void HideSprite() override;
    void SwitchCor(Square* arSquare) override;
    /// Fires the rings (both arguments are ignored); a fired bomb goes back to its pool.
    void DestroyCor(bool isBombArea, bool attacked) override;

    /// The explosion and rings around `center`: 5 x 5, or 9 x 9 with `isDouble`.
    void DestroyRangeBombArea(Square* center, bool isDouble);
    /// Events of the "CombineBomb" clip on the target of a range + range pair.
    void ShowDoubleCombineEffect();
    void OnCombineBombComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    void PairWith(BombItem* partner);
};

/// The range + line effect (scene type "Match.RangeCombineLine", pool
/// "zhixian_zhadan"): shows the line bomb's icon and, at its start event,
/// sweeps three rows and three columns through the pair's cell.
class RangeCombineLine : public engine::MonoBehaviour {
public:
    static void Register();

    RangeCombineLine() = default;
    RangeCombineLine(const RangeCombineLine&) = default;

    engine::Ref<engine::SpriteRenderer> srLine;
    bool spreadable = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<ItemPackage> itemPackage;
    engine::Ref<Square> center;
    std::function<void()> startDestroyCallback;

    void PlayCombineAnim(ItemPackage* item, Square* square, bool isHori, std::function<void()> startDesCall,
                         bool withRug);
    void OnStartDestroy();
    void OnAnimComplete();

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;

private:
    int instanceId_ = -1;
};

}  // namespace game
