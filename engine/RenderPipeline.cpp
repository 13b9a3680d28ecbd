#include "engine/RenderPipeline.h"

#include <algorithm>
#include <map>

#include "engine/Camera.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct PipelineState {
    std::vector<std::shared_ptr<ScriptableRendererFeature>> features;
    std::vector<RenderCall> lastFrame;
    std::map<std::string, float> globals;
    std::vector<std::unique_ptr<CommandBuffer>> free;
    int outstanding = 0;
    bool hooked = false;
};

PipelineState& State() {
    static PipelineState state;
    if (!state.hooked) {
        state.hooked = true;
        Player::AddHook(Player::Phase::EndOfFrame, [] {
            PipelineState& s = State();
            s.lastFrame.clear();
            if (s.features.empty()) return;
            for (Camera* camera : Camera::allCameras()) {
                std::vector<RenderCall> calls = RenderPipeline::RenderCamera(camera);
                s.lastFrame.insert(s.lastFrame.end(), calls.begin(), calls.end());
            }
        });
        Player::AddResetHook([] { RenderPipeline::Reset(); });
    }
    return state;
}

}  // namespace

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
    PipelineState& s = State();
    std::unique_ptr<CommandBuffer> buffer;
    if (s.free.empty()) {
        buffer = std::make_unique<CommandBuffer>();
    } else {
        buffer = std::move(s.free.back());
        s.free.pop_back();
    }
    buffer->name = name;
    buffer->Clear();
    ++s.outstanding;
    return buffer.release();
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
    if (!buffer) return;
    PipelineState& s = State();
    --s.outstanding;
    s.free.emplace_back(buffer);
}

int CommandBufferPool::Outstanding() {
    return State().outstanding;
}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    for (const CommandBuffer::Command& c : buffer.commands) State().globals[c.property] = c.value;
    RenderCall call;
    call.kind = RenderCall::Kind::ExecuteCommandBuffer;
    call.tag = buffer.name;
    call.layerOffset = RenderPipeline::GetGlobalFloat("_LayerOffset");
    calls.push_back(call);
}

void ScriptableRenderContext::DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering) {
    RenderCall call;
    call.kind = RenderCall::Kind::DrawRenderers;
    call.tag = drawing.shaderPassName.name;
    call.queueMin = filtering.renderQueueRange.lowerBound;
    call.queueMax = filtering.renderQueueRange.upperBound;
    call.layerMask = filtering.layerMask;
    call.layerOffset = RenderPipeline::GetGlobalFloat("_LayerOffset");
    calls.push_back(call);
}

void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
    if (pass) queue_.push_back(pass);
}

void ScriptableRenderer::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    std::stable_sort(queue_.begin(), queue_.end(), [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    const std::vector<ScriptableRenderPass*> passes = std::move(queue_);
    queue_.clear();
    for (ScriptableRenderPass* pass : passes) {
        pass->Configure();
        pass->Execute(context, data);
        pass->FrameCleanup();
    }
}

void RenderPipeline::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return;
    feature->Create();
    State().features.push_back(std::move(feature));
}

const std::vector<std::shared_ptr<ScriptableRendererFeature>>& RenderPipeline::features() {
    return State().features;
}

std::vector<RenderCall> RenderPipeline::RenderCamera(Camera* camera) {
    ScriptableRenderer renderer;
    RenderingData data{camera};
    // A copy: a feature's pass may add or drop features.
    const auto features = State().features;
    for (const auto& feature : features) feature->AddRenderPasses(renderer, data);
    ScriptableRenderContext context;
    renderer.Execute(context, data);
    return std::move(context.calls);
}

const std::vector<RenderCall>& RenderPipeline::lastFrame() {
    return State().lastFrame;
}

float RenderPipeline::GetGlobalFloat(const std::string& property) {
    const auto& globals = State().globals;
    const auto it = globals.find(property);
    return it != globals.end() ? it->second : 0.0f;
}

// The features are the renderer data's settings and stay.
void RenderPipeline::Reset() {
    PipelineState& s = State();
    s.lastFrame.clear();
    s.globals.clear();
}

}  // namespace engine
