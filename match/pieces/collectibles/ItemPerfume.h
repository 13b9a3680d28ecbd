#pragma once

#include "match/pieces/collectibles/DropItem.h"

namespace game {

/// The perfume (element 1241, scene type "Match.ItemPerfume"): collected by
/// a match beside it or a bomb area; sways when swapped with another perfume.
class ItemPerfume : public DropItem {
public:
    static void Register();

    ItemPerfume() = default;
    ItemPerfume(const ItemPerfume&) = default;

    /// The second animator that plays "sway".
    engine::Ref<engine::Animator> specialAnim;

    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;
    /// A perfume partner sways, then the collectible swap.
    void SwitchCor(Square* arSquare) override;
    void PlaySwayAnim() override;
    void PlaySwitchFailAnim(float moveX, float moveY) override;
    void PlayStopAnim() override;

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void CountCollected() override;
    std::string CollectSound() const override;
    const char* BreakEffect() const override;
    bool EffectBeforeHide() const override { return true; }
};

}  // namespace game
