#pragma once

#include <string>
#include <vector>

#include "engine/Texture2D.h"
#include "match/pieces/effects/MultiBase.h"

namespace game {

/// A particle system with one texture per colour (scene type "Match.MultiTexParticle").
/// `textures` are resource paths in the template, loaded at creation.
class MultiTexParticle : public MultiBase {
public:
    static void Register();

    MultiTexParticle() = default;
    MultiTexParticle(const MultiTexParticle&) = default;

    std::vector<engine::Ref<engine::Texture2D>> textures;

    /// Texture `index` (clamped to the list) as the renderer material's "_MainTex".
    void SetColor(int index) override;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;

private:
    std::vector<std::string> texturePaths_;
};

}  // namespace game
