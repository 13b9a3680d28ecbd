#pragma once

#include <string>

#include "engine/Coroutine.h"
#include "match/pieces/Item.h"

namespace game {

/// The base of the collectibles (scene type "Match.DropItem"): pieces that
/// fall and swap but never match. A swap with anything but a colour piece or
/// a special slides there and back without using a move; a layered
/// collectible draws one fly bomb per layer.
class DropItem : public Item {
public:
    static void Register();

    DropItem() = default;
    DropItem(const DropItem&) = default;

    int defalutLayerCount = 1;
    int layerCount = 1;

    /// The base tap; when it is allowed, trigger "press".
    bool DoClick() override;
    bool CanBeFlyTarget(int id) override;
    using Item::CanBeFlyTarget;
    /// The collectible swap: a colour piece or special partner handles it; else there and back.
    void SwitchCor(Square* arSquare) override;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// The collect routine of the single-stage kinds: count, sound, break
    /// effect, then back to the pool after `eliminateTime`.
    engine::Routine ICollect();
    /// Counts the piece for the targets.
    virtual void CountCollected() {}
    /// The collect sound; "" for none.
    virtual std::string CollectSound() const { return ""; }
    /// The break effect's pool.
    virtual const char* BreakEffect() const;
    /// The break effect plays before the sprites hide (else after).
    virtual bool EffectBeforeHide() const { return false; }
    /// Starts ICollect unless already destroying.
    void StartCollect();
};

}  // namespace game
