/*
 * Declares the settings of the fur feature and the pass that uses them. The feature owns the pass
 * and holds the editable settings, while the pass works on its own copy taken in Create, along
 * with the shader tags and filter built from it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/RenderPipeline.h"

namespace game {

/// A render-pipeline feature that redraws every renderer with a fur pass
/// `PassLayerNum` - 1 more times, each with a global "_LayerOffset".
class FurRenderFeature : public engine::ScriptableRendererFeature {
public:
    enum class RenderQueue { Opaque, Transparent };

    struct FilterSettings {
        RenderQueue RenderQueueType = RenderQueue::Opaque;
        // All bits set, so no layer is filtered out.
        int LayerMask = -1;
        // Execute draws with the second name, so the list needs at least two entries.
        std::vector<std::string> PassNames{"FurRendererLayer", "FurRendererLayer"};
    };

    struct PassSettings {
        std::string passTag = "FurRenderer";
        bool ShouldRender = true;
        // Counts the base layer too: 20 gives 19 extra draws, 1 or less gives none.
        int PassLayerNum = 20;
        int QueueMin = 2000;
        int QueueMax = 5000;
        engine::RenderPassEvent PassEvent = engine::RenderPassEvent::AfterRenderingSkybox;
        FilterSettings filterSettings;
    };

    class FurRenderPass : public engine::ScriptableRenderPass {
    public:
        FurRenderPass(std::string profilerTag, const PassSettings& settings);

        std::string m_ProfilerTag;
        PassSettings settings;
        std::vector<engine::ShaderTagId> m_ShaderTagIdList;
        engine::FilteringSettings m_FilteringSettings;
        /// Kept, not used.
        engine::Ref<engine::Material> overrideMaterial;
        int overrideMaterialPassIndex = 0;

        void Execute(engine::ScriptableRenderContext& context, const engine::RenderingData& data) override;

    private:
        int layerOffsetId_ = engine::RenderPipeline::PropertyToID("_LayerOffset");
    };

    PassSettings settings;

    /// The last feature created.
    inline static FurRenderFeature* instance = nullptr;

    ~FurRenderFeature() override;

    void Create() override;
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;
    FurRenderPass* pass() const { return pass_.get(); }

private:
    // The renderer is handed a raw pointer to this. Create replaces the pass, which ends the life
    // of the old one and of pointers taken from pass().
    std::unique_ptr<FurRenderPass> pass_;
};

}  // namespace game
