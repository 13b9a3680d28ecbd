/*
 * Raises an effect's renderers to a UI graphic's render queue plus an offset. Start collects the
 * renderers once, and LateUpdate compares the wanted queue with the last one and, on a change,
 * writes it to a private material copy per renderer. The copies live in owned_; _tempMaterials
 * only lists those used in the latest pass.
 */
#include "ui/EffectUIDepthAnchor.h"

#include <algorithm>

namespace game {

EffectUIDepthAnchor* EffectUIDepthAnchor::AddAnchor(engine::GameObject* go, engine::Graphic* graphic, int depthOffset) {
    if (!go) return nullptr;
    auto* anchor = go->GetComponent<EffectUIDepthAnchor>();
    if (!anchor) anchor = go->AddComponent<EffectUIDepthAnchor>();
    anchor->target = graphic ? graphic : go->transform()->GetComponentInParent<engine::Graphic>();
    anchor->offset = depthOffset;
    return anchor;
}

void EffectUIDepthAnchor::Start() {
    // The defaulted copy constructor copies this list too, so a copied component must drop it
    // before collecting its own renderers.
    m_renderers.clear();
    for (engine::Renderer* renderer : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
        m_renderers.emplace_back(renderer);
    }
}

void EffectUIDepthAnchor::LateUpdate() {
    const engine::Graphic* graphic = target.Get();
    if (!graphic) return;
    const engine::Material* targetMaterial = graphic->material.Get();
    // A target material at queue 3000 with offset 2 gives 3002.
    const int queue = (targetMaterial ? targetMaterial->renderQueue() : engine::Graphic::kDefaultRenderQueue) + offset;
    if (queue == lastDepth) return;
    _tempMaterials.clear();
    lastDepth = queue;
    for (const engine::Ref<engine::Renderer>& ref : m_renderers) {
        engine::Renderer* renderer = ref.Get();
        if (!renderer) continue;
        // A renderer keeps the copy it got the first time.
        engine::Material* copy = renderer->sharedMaterial.Get();
        const bool ours = std::any_of(owned_.begin(), owned_.end(), [copy](const auto& m) { return m.get() == copy; });
        // A material assigned from elsewhere since the last pass is not in owned_, so it is copied
        // afresh rather than changed for its other users.
        if (!copy || !ours) {
            const engine::Material* shared = renderer->sharedMaterial.Get();
            owned_.push_back(shared ? std::make_shared<engine::Material>(*shared)
                                    : std::make_shared<engine::Material>());
            copy = owned_.back().get();
            renderer->sharedMaterial = copy;
        }
        _tempMaterials.emplace_back(copy);
        copy->SetRenderQueue(queue);
    }
}

void EffectUIDepthAnchor::OnDestroy() {
    _tempMaterials.clear();
    owned_.clear();
}

}  // namespace game
