#pragma once

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"

namespace game {

/// Keeps the renderers of an effect drawn `offset` render-queue steps above a
/// UI graphic, through material copies of its own (re-applied only when the
/// target's queue or the offset changes, after every frame's updates).
class EffectUIDepthAnchor : public engine::MonoBehaviour {
public:
    EffectUIDepthAnchor() = default;
    EffectUIDepthAnchor(const EffectUIDepthAnchor&) = default;

    int offset = 1;
    engine::Ref<engine::Graphic> target;
    /// The render queue last applied.
    int lastDepth = 0;
    /// Every renderer below the effect when it started, inactive ones too.
    std::vector<engine::Ref<engine::Renderer>> m_renderers;
    /// The per-renderer material copies this anchor made (and owns).
    std::vector<engine::Ref<engine::Material>> _tempMaterials;

    /// Takes the object's anchor (adds one) and sets its target (without
    /// one: the nearest graphic on the object or above it) and offset.
    static EffectUIDepthAnchor* AddAnchor(engine::GameObject* go, engine::Graphic* graphic, int depthOffset);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<engine::Material>> owned_;
};

}  // namespace game
