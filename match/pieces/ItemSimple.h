#pragma once

#include "engine/Coroutine.h"
#include "match/pieces/Item.h"

namespace game {

/// The six colour pieces (scene type "Match.ItemSimple", template "NORMAL"):
/// the plain swap with its match check and swap-back, the three-phase
/// destroy with a coloured burst, and the vinyl marker.
class ItemSimple : public Item {
public:
    static void Register();

    ItemSimple() = default;
    ItemSimple(const ItemSimple&) = default;

    /// The vinyl marker's renderer (child "vinyl" of the template), or null.
    engine::SpriteRenderer* srVinyl = nullptr;
    bool withVinyl = false;

    using Item::InitData;
    /// The item reset, then the vinyl marker hidden.
    void InitData() override;
    /// With the test tool's element chosen: marks or converts the piece; else the base tap.
    bool DoClick() override;
    /// The element id follows the colour (Color + 1001).
    void ChangeColor() override;
    /// Swaps with the piece in `arSquare`; no match swaps back.
    void SwitchCor(Square* arSquare) override;
    /// Ignored while sliding into a special or already destroying.
    void DestroyCor(bool isBombArea, bool attacked) override;
    /// Trigger "destroy".
    void PlayDestroyAnim(int layer) override;

    void ShowVinyl();
    /// Sets the vinyl marker off once (pool "fx_VinylPlayer_bomb").
    void ShowVinylTriggerEffect();
    /// The coloured burst (pool "StoneParticles") and, unless turning, "jichu_lizi".
    void ShowDestroyParticle(bool isDouble);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    /// Drag handling, then the guard against a cell holding another piece.
    void Update() override;

    /// The three-phase destroy.
    engine::Routine IDestroy(bool isBombArea);
};

}  // namespace game
