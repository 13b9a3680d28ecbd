#pragma once

#include <string>
#include <vector>

#include "engine/Material.h"
#include "match/pieces/effects/MultiBase.h"

namespace game {

/// A particle system with one material per colour (scene type "Match.MultiMatParticle").
/// `materials` are resource paths in the template, loaded at creation.
class MultiMatParticle : public MultiBase {
public:
    static void Register();

    MultiMatParticle() = default;
    MultiMatParticle(const MultiMatParticle&) = default;

    std::vector<engine::Ref<engine::Material>> materials;
    /// The renderer's sorting order at creation.
    int initOrder = 0;

    /// Material `index` (clamped to the list) on the renderer, sorting order index + initOrder.
    void SetColor(int index) override;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    std::vector<std::string> materialPaths_;
};

}  // namespace game
