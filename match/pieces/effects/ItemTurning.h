#pragma once

#include "core/events/MessageCenter.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class BaseMsg;
class Item;

/// The marker of a piece a rainbow turned (scene type "Match.ItemTurning",
/// added at run time): hides the piece under a rainbow overlay and, on the
/// rainbow's "MutilColorTurnOver" carrying its own value, fires the piece
/// after its delay. It goes when the piece's object is disabled.
class ItemTurning : public engine::MonoBehaviour {
public:
    static void Register();
    /// The marker of `object` still in use (one released with its piece may
    /// wait for the end of the frame to go); null when none.
    static ItemTurning* Of(const engine::GameObject* object);

    ItemTurning() = default;
    ItemTurning(const ItemTurning&) = default;

    /// The colour value of the rainbow that turned the piece; 0 until set.
    int multiBombId = 0;
    float delayTime = 0.0f;
    /// The piece's cell index when it was turned.
    int sqIndex = 0;
    bool spreadable = false;
    engine::Ref<Item> bindItem;
    engine::Ref<engine::GameObject> effectObj;

    void SetParam(int id, float time, bool withRug);
    /// The listener of "MutilColorTurnOver": fires when the value is `multiBombId`.
    void MutilColorTurnOver(BaseMsg& msg);
    /// Releases the overlay and hits the piece's cell; a piece the hit leaves
    /// in place is released.
    void DestroyTurnedItems();

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReleaseOverlay();
    /// Gives a piece the hit did not take back to the board and drops the marker.
    void Release(Item& item);
    MsgListener listener_;
    bool listening_ = false;
    bool released_ = false;
};

}  // namespace game
