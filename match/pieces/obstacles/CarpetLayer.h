#pragma once

#include <array>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

struct Element;

/// The display of one layer of a joining obstacle (scene type
/// "Match.CarpetLayer"): four quarter sprites (top left, top right, bottom
/// left, bottom right) and, for inner corners, extra pieces under `extrasRoot`.
class CarpetLayer : public engine::MonoBehaviour {
public:
    static void Register();

    CarpetLayer() = default;
    CarpetLayer(const CarpetLayer&) = default;

    /// The layer number in the sprite names.
    int layer = 1;
    std::array<engine::Ref<engine::SpriteRenderer>, 4> baseParts;
    /// Where extra pieces are made; may be empty.
    engine::Ref<engine::Transform> extrasRoot;

    /// Shows parts "{header}_{layer}_{id}" from `info`'s atlas, and an extra
    /// piece for each quarter whose extra id is above 0.
    void SetSprite(const std::array<int, 4>& baseIds, const std::string& header, const std::array<int, 4>& extrasIds,
                   const Element* info);
    /// Quarter 0's object (the decorations' template), or null.
    engine::GameObject* GetCloneObject() const;

    void Deserialize(const engine::SerializedObject& fields) override;
    /// Points its references at the copy's own objects.
    void OnCloned(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;
};

}  // namespace game
