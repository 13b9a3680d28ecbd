#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/pieces/BombItem.h"

namespace engine {
class GameObject;
}

namespace game {

class ItemTurning;
class RainbowRay;

/// The rainbow (scene type "Match.ItemMulticolor", element 1105): chooses a
/// colour and, one ray every `multiIntervel`, turns the pieces of that colour
/// (into its partner's special when paired with one); when none is left it
/// sends "MutilColorTurnOver" with its colour value and the marked pieces
/// fire in cell-index order. With another rainbow it clears the board in
/// rings from the target cell.
class ItemMulticolor : public BombItem {
public:
    static void Register();

    ItemMulticolor() = default;
    ItemMulticolor(const ItemMulticolor&) = default;

    float triggerScale = 1.2f;
    /// The rays of the current firing.
    std::vector<engine::Ref<RainbowRay>> rays;
    /// The markers of the pieces turned in the current firing, in turning order.
    std::vector<engine::Ref<ItemTurning>> turnedItems;
    /// Candidates not drawn yet.
    std::vector<engine::Ref<Item>> waitToTurnItems;

    using BombItem::InitData;
    void InitData() override;
    /// The tap: refused when no piece can be turned; else fires for one move.
    bool DoClick() override;
    void SwitchCor(Square* arSquare) override;
    /// A hit fires the rainbow alone (`attacked` is ignored).
    void DestroyCor(bool isBombArea, bool attacked) override;

    /// The colour to turn (0 to 5), or −1 when no piece can be turned. With
    /// `isSingle` the level targets it helps most are preferred.
    int GetMaxCountItemColor(bool isSingle);
    static bool CanBeTurned(const Item* item);
    /// A random candidate of `selectColor`, refilled from the board when none is left; null when none.
    Item* GetCanTurnItem(int selectColor);
    /// The firing: `selectColor` −1 lets the rainbow choose; the turned pieces
    /// become `eID` (a colour id leaves them as they are); `switchItem` is the
    /// special partner or null.
    engine::Routine TurnItemsType(int selectColor, bool isBombArea, int eID, Item* switchItem);
    /// Turns one piece once its ray has arrived (`delayTrigger` is unused).
    engine::Routine ITurnItemType(Item* turnItem, float delayTime, bool delayTrigger);
    /// Rainbow and rainbow, run on the level controller.
    static engine::Routine IDestroyAllItems(engine::Ref<ItemMulticolor> self, engine::Ref<Item> targetItem);
    void CreateLightning(glm::vec3 from, Square* targetSquare, int colorIndex);
    void ClearLightnings();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void PairWithSpecial(Item* partner);
    void PairWithColour(Item* partner);
    void SwapAndBack(Item* partner, Square* arSquare);
    /// Lets go of what a firing holds (touch, its colour, post-processing).
    void ReleaseHolds();
    void HoldTouch();

    // The shot of each entry of `rays`: a ray back in its pool may fly for another rainbow.
    std::vector<int> rayShots_;
    engine::Ref<engine::GameObject> effect_;
    bool holdsTouch_ = false;
    int chosenColor_ = -1;
    bool postProcessing_ = false;
};

}  // namespace game
