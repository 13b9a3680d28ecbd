#pragma once

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Item;

/// The colour companion of a piece (scene type "Match.IColorableComponent"):
/// holds the colour index and shows it on its renderers with sprites
/// `iconNamePrefix` + (colour + 1) of atlas "Items".
class IColorableComponent : public engine::MonoBehaviour {
public:
    static void Register();

    IColorableComponent() = default;
    IColorableComponent(const IColorableComponent&) = default;

    /// Colour index, 0-based.
    int color = 0;
    int spriteCount = 6;
    std::string iconNamePrefix;
    /// The piece on the same object, taken at creation.
    Item* itemComponent = nullptr;
    /// The renderers that show the colour (the template's, else the object's own).
    std::vector<engine::SpriteRenderer*> spriteRenderers;

    /// Stores `_color` (a random one when out of range; the rainbow keeps its
    /// own) and shows it on every renderer.
    void SetColor(int _color);
    /// A colour drawn from the level's seeded generator.
    int RandomizeColor();
    /// Sprite `iconNamePrefix` + index of atlas "Items"; null when missing.
    engine::Sprite* GetSprite(int color) const;

    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> rendererRefs_;
};

}  // namespace game
