#pragma once

#include <array>
#include <vector>

#include "core/events/MessageCenter.h"
#include "engine/Object.h"
#include "match/pieces/collectibles/DropItem.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The blind box (element 1301, scene type "Match.ItemBlindBox"): a layered
/// collectible hiding one of the five specials. Each accepted hit peels a
/// layer; at none the box turns into the special. The prize is drawn again
/// at the end of every round in which a move was used.
class ItemBlindBox : public DropItem {
public:
    static void Register();

    ItemBlindBox() = default;
    ItemBlindBox(const ItemBlindBox&) = default;

    engine::Ref<engine::Transform> layerRoot;
    /// One per layer, in order; a layer's first child shows the prize.
    std::vector<engine::SpriteRenderer*> srLayers;
    engine::Ref<engine::ParticleSystem> bombChangeEffect;
    /// The hidden special's element id.
    int randomType = 0;
    /// Layers broken since the reset; picks the break effect.
    int showEffectIndex = 0;
    std::array<int, 5> mBomb{1101, 1102, 1103, 1104, 1105};
    /// Set by the first "RoundOver" the object hears.
    bool isInit = false;

    int LayerCount() const { return layerCount; }
    /// Stores min(pictures, value) and shows only the picture of that count.
    void SetLayerCount(int value);

    using DropItem::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

    /// A special of `mBomb` other than the current prize (engine generator).
    int RandomBomb() const;
    /// Shows the prize on every layer below the outermost one.
    void RefrishSp();
    /// Turns the box into its prize at once.
    void ChangeBombType();
    /// "RoundOver": redraws the prize after a round in which a move was used.
    void RandomType(BaseMsg& msg);

    /// The atlas sprite of special `elemId` ("" for none).
    static const char* PrizeSprite(int elemId);

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BreakLayer();
    MsgListener roundOver_;
};

}  // namespace game
