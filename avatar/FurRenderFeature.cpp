/*
 * Queues one pass that draws the filtered renderers again for each fur layer. Create builds the
 * pass from a copy of the settings, so later changes to them need another Create.
 */
#include "avatar/FurRenderFeature.h"

namespace game {

FurRenderFeature::FurRenderPass::FurRenderPass(std::string profilerTag, const PassSettings& passSettings)
    : m_ProfilerTag(std::move(profilerTag)), settings(passSettings) {
    for (const std::string& name : settings.filterSettings.PassNames) m_ShaderTagIdList.push_back({name});
    m_FilteringSettings.renderQueueRange = {settings.QueueMin, settings.QueueMax};
    m_FilteringSettings.layerMask = settings.filterSettings.LayerMask;
    m_FilteringSettings.renderingLayerMask = 0xffffffffu;
    renderPassEvent = settings.PassEvent;
}

void FurRenderFeature::FurRenderPass::Execute(engine::ScriptableRenderContext& context, const engine::RenderingData&) {
    engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(m_ProfilerTag);
    // The second tag is the one drawn, so fewer than two names draw nothing.
    if (m_ShaderTagIdList.size() >= 2 && settings.PassLayerNum > 0) {
        engine::DrawingSettings drawing;
        drawing.shaderPassName = m_ShaderTagIdList[1];
        drawing.sorting = engine::SortingCriteria::CommonOpaque;
        // Layer 0 is not drawn here. With 20 layers, i runs from 1 to 19 and the offset from 0.05
        // to 0.95.
        for (int i = 1; i < settings.PassLayerNum; ++i) {
            cmd->Clear();
            cmd->SetGlobalFloat(layerOffsetId_, static_cast<float>(i) / static_cast<float>(settings.PassLayerNum));
            // Sent before the draw, so this layer sees its own offset; the Clear above keeps
            // earlier layers' commands from being sent again.
            context.ExecuteCommandBuffer(*cmd);
            context.DrawRenderers(drawing, m_FilteringSettings);
        }
    }
    engine::CommandBufferPool::Release(cmd);
}

FurRenderFeature::~FurRenderFeature() {
    // A newer feature may have taken instance over; it must stay set then.
    if (instance == this) instance = nullptr;
}

void FurRenderFeature::Create() {
    instance = this;
    pass_ = std::make_unique<FurRenderPass>(settings.passTag, settings);
}

void FurRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
    if (pass_) renderer.EnqueuePass(pass_.get());
}

}  // namespace game
