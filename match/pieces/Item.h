#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "core/pools/PoolBehaviour.h"
#include "engine/Coroutine.h"
#include "match/board/BoardItem.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class IColorableComponent;
class Square;

/// The base of every movable piece (scene type "Match.Item"): the state flags
/// that gate swaps, falls, matches and fly-bomb targets, the drag that turns a
/// press into a swap, the fall from cell to cell and the landing check
/// (Item_Fall.cpp), conversion into another kind and the return to the pool.
/// The pools never hand out a member whose item has `canBePooled` false.
class Item : public BoardItem, public PoolBehaviour::IPooledItem {
public:
    using ItemCallback = std::function<void(Item*)>;

    /// Registers "Match.Item" with the component registry.
    static void Register();

    Item() = default;
    Item(const Item&) = default;

    /// Landed, in the short settle wait.
    bool stopingFall = false;
    /// False while the piece is being returned to the pool.
    bool canBePooled = true;
    /// Vertical distance still to travel to the target cell's row.
    float cellOffsetY = 0.0f;
    /// The colour companion on the same object, or null.
    IColorableComponent* colorableComponent = nullptr;
    /// The piece's animator (same object), or null.
    engine::Animator* anim = nullptr;
    /// The glow sprite: the child renderer named "guang", or null.
    engine::SpriteRenderer* srGuang = nullptr;
    /// Direction of the swap under way; zero when none.
    glm::vec2 switchDirection{0.0f};
    /// Cell step of the current fall (column change, row change); rows grow downwards.
    glm::ivec2 curFallDire{0};
    /// Unit world direction of the current fall step.
    glm::vec3 fallDire{0.0f};

    // ---- flags and predicates ---------------------------------------------
    bool Destroying() const { return destroying; }
    void SetDestroying(bool value) { destroying = value; }
    bool Turning() const { return turning; }
    void SetTurning(bool value) { turning = value; }
    bool IsSliding() const { return sliding; }
    void SetIsSliding(bool value) { sliding = value; }
    bool CanBePooled() const override { return canBePooled; }
    /// Stores the flag and the animator bool "falling"; false also calls StopFallingCallByValue.
    void SetFalling(bool value) override;
    /// The colour companion's index; a piece without one answers a value no colour has.
    int Color() const;
    /// Hands the index to the colour companion (when there is one), then ChangeColor.
    void SetColor(int color);
    bool HasColorComponent() const override { return colorableComponent != nullptr; }
    /// Reserved by fly bomb `id`, or active, free and reserved by none.
    bool CanBeFlyTarget(int id) override;
    using BaseElement::CanBeFlyTarget;

    // ---- creation and reset -----------------------------------------------
    void InitData(int elemId, bool isFromEnterPoint) override;
    void InitData(int elemId) override;
    /// Stops the piece's routines, resets its state and plays "default".
    void InitData() override;
    void ResetItemData();
    /// Every renderer enabled, the glow transparent white.
    void ResetTransformData();

    // ---- press, drag and swap ---------------------------------------------
    /// Press (true) or release: glow on while pressed, the hint cleared on press.
    void ClickItem(bool isOn) override;
    /// Turns a drag (press point − current point) into a swap toward a neighbour.
    void SwitchDirection(glm::vec2 deltaPos);
    /// Ends the drag of this piece and of `switchItem` (may be null); both may fall again.
    void ResetDrag(Item* switchItem);
    /// Exchanges the cells of this piece and of the piece in `switchSquare`
    /// (positions untouched); with `checkNull`, an emptied old cell refills.
    void ChangeSquareRef(Square* switchSquare, bool checkNull);
    /// Slides both pieces to their cells in `switchTime`; `callback` when this one arrives.
    void DoSwitchAnim(Item* switchItem, std::function<void()> callback);
    /// A special swapped with a non-special partner or into an empty cell: it goes off there.
    void SwitchBoonusAndNormal(Square* arSquare);

    // ---- fall and landing (Item_Fall.cpp) ---------------------------------
    /// Starts the fall to the next cell, now or after `delayTime`; false when it cannot fall.
    bool CheckFallingDown(float delayTime) override;
    /// The cell the piece falls into next (below, through a portal, or diagonally); null when none.
    Square* GetNextEmptySquare();
    /// `sideSq` when it exists, is empty and must be filled diagonally; else null.
    Square* CheckSideSquare(Square* sideSq);
    /// One fall step into `nextSquare` (the own cell for a piece spawned above it).
    void FallToSquare(Square* nextSquare) override;
    /// The catch-up rule: slows the piece behind a slower falling piece below.
    bool IsCatchDownItem();
    /// The landing match check; waits (retries) while a neighbour still settles.
    void CheckCombines() override;
    /// Whether the piece in `arSqaure` (or above it, with `checkMore`) still settles.
    bool NeedStopCombine(Square* arSqaure, bool checkMore);

    // ---- conversion -------------------------------------------------------
    /// Replaces the piece by one of `NextType` (not a colour); `callback` gets the resulting piece.
    /// False, with the piece left as it is and no callback, when that kind cannot be made.
    bool ChangeType(ItemCallback callback, bool checkTarget, bool playEffect);
    /// Converts the piece into element `id` at once; the new piece or null.
    Item* ChangeItemTypeByElementID(int id);
    /// Slides into the centre of a special-forming group; `change` converts the centre piece.
    void MoveToCenter(glm::vec3 pos, bool change);

    // ---- destruction ------------------------------------------------------
    /// Starts the kind's destroy when the object is active.
    void DestroyItem(bool isBombArea, bool attacked) override;
    /// Back to the pool, the cell cleared and refilled, the data reset.
    void DestroyBehaviour();
    /// Takes the piece off its cell and asks the cell to refill.
    void ClearSquareRef();
    void HideSprite() override;
    /// During Win: flies `count` settle coins from the piece, 0.3 s apart.
    void AddBoonusCoinWhileWin(int count);
    void AddBombTriggerCoin(int /*num*/) {}

    // ---- kinds' operations ------------------------------------------------
    virtual void ChangeColor() override;
    /// The swap toward `arSquare`; each kind swaps in its own way. Base: nothing.
    virtual void SwitchCor(Square* /*arSquare*/) {}
    /// End of a fall; a special landing in state Win goes off 0.5 s later.
    virtual void StopFallingCall();
    /// Kinds' destroy; base: back to the pool 0.02 s later.
    virtual void DestroyCor(bool isBombArea, bool attacked);
    virtual void SetDefaultState();
    virtual void PlayAppearAnim();
    virtual void PlaySwayAnim() {}
    virtual void PlayDestroyAnim(int /*layer*/) {}
    virtual void PlaySwitchFailAnim(float moveX, float moveY);
    virtual void PlayTipAnim(float moveX, float moveY);
    virtual void PlayStopAnim();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    /// Called when falling ends through SetFalling. Empty in the base.
    virtual void StopFallingCallByValue() {}

    void Awake() override;
    void OnDestroy() override;
    /// Drag handling while pressed.
    void Update() override;

    /// One fall step's per-frame motion toward `nextSquare`.
    engine::Routine IFallToSquare(Square* nextSquare);

private:
    /// Deactivates the object into its pool and forgets the cell (it holds a replacement).
    void ReturnToPool();
    void ScheduleCheckCombines(float delay);

    bool colorSync_ = false;
};

}  // namespace game
