#pragma once

#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "match/pieces/collectibles/DropItem.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

/// The vase (element 1251, scene type "Match.ItemVase"): one layer off per
/// accepted hit, collected when the last breaks.
class ItemVase : public DropItem {
public:
    static void Register();

    ItemVase() = default;
    ItemVase(const ItemVase&) = default;

    engine::Ref<engine::Transform> layerRoot;
    /// The layer sprites, in child order.
    std::vector<engine::SpriteRenderer*> srLayers;

    int LayerCount() const { return layerCount; }
    /// Stores min(sprites, value); sprites 0 to count − 1 show.
    void SetLayerCount(int value);

    using DropItem::InitData;
    void InitData() override;
    void SideImpact(int elemId) override;
    void DestroyCor(bool isBombArea, bool attacked) override;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ILayer();
};

}  // namespace game
