/*
 * Runs renderer features headless and records what their passes do. At the end of a frame each
 * camera gets a fresh renderer, the features enqueue passes into it, and the passes run in event
 * order against one shared context whose calls become the frame's record. Global floats live in
 * process-wide state, change only when a command buffer is executed, and carry over between
 * passes, cameras and frames until Reset. Names are interned into one table that Reset leaves
 * alone, so ids and views stay valid.
 */
#include "engine/RenderPipeline.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "engine/Camera.h"
#include "engine/Player.h"

namespace engine {
namespace {

// Texts that views point into for the life of the process: property names
// (their index is the property id) and call tags.
struct InternTable {
    // A deque, because growing it at the end leaves existing strings where they are; the map's
    // keys and the views handed out point into them.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, int> ids;

    int Id(std::string_view text) {
        if (const auto it = ids.find(text); it != ids.end()) return it->second;
        const int id = static_cast<int>(texts.size());
        texts.emplace_back(text);
        // The key must view the stored copy, not the caller's text, which may not outlive the
        // call.
        ids.emplace(texts.back(), id);
        return id;
    }
    // Looks up without adding, so reading an unknown name does not grow the table; -1 stands for
    // unknown.
    int Find(std::string_view text) const {
        const auto it = ids.find(text);
        return it != ids.end() ? it->second : -1;
    }
};

InternTable& Interned() {
    static InternTable table;
    return table;
}

struct PipelineState {
    std::vector<std::shared_ptr<ScriptableRendererFeature>> features;
    std::vector<RenderCall> lastFrame;
    // Indexed by property id; a property never set reads 0.
    std::vector<float> globals;
    std::vector<std::unique_ptr<CommandBuffer>> free;
    int outstanding = 0;
    bool hooked = false;
};

void RenderInto(Camera* camera, ScriptableRenderContext& context);

PipelineState& State() {
    static PipelineState state;
    // The flag is set before the hooks are added, so they are registered once, on the first use of
    // the state.
    if (!state.hooked) {
        state.hooked = true;
        Player::AddHook(Player::Phase::EndOfFrame, [] {
            PipelineState& s = State();
            s.lastFrame.clear();
            if (s.features.empty()) return;
            // One context for every camera: its calls are the frame's record.
            ScriptableRenderContext context;
            // Hands the emptied vector to the context so that its capacity is reused from frame to
            // frame.
            context.calls = std::move(s.lastFrame);
            for (Camera* camera : Camera::allCameras()) RenderInto(camera, context);
            s.lastFrame = std::move(context.calls);
        });
        Player::AddResetHook([] { RenderPipeline::Reset(); });
    }
    return state;
}

void RenderInto(Camera* camera, ScriptableRenderContext& context) {
    ScriptableRenderer renderer;
    RenderingData data{camera};
    // A copy: a feature's pass may add or drop features.
    const auto features = State().features;
    for (const auto& feature : features) feature->AddRenderPasses(renderer, data);
    // The copied shared pointers live until this returns, which keeps dropped features, and the
    // passes they own, alive while the queue holds raw pointers.
    renderer.Execute(context, data);
}

int LayerOffsetId() {
    static const int id = RenderPipeline::PropertyToID("_LayerOffset");
    return id;
}

}  // namespace

ShaderTagId::ShaderTagId(std::string_view tag) : name(RenderPipeline::Intern(tag)) {}

void CommandBuffer::SetGlobalFloat(std::string_view property, float value) {
    SetGlobalFloat(RenderPipeline::PropertyToID(property), value);
}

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
    // A reused buffer still holds its previous borrower's commands.
    buffer->Clear();
    ++s.outstanding;
    // Ownership passes to the borrower until Release puts the buffer back under a unique_ptr. Each
    // buffer must come back exactly once, as a second release would give it two owners.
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
    std::vector<float>& globals = State().globals;
    for (const CommandBuffer::Command& c : buffer.commands) {
        if (c.property < 0) continue;
        const auto index = static_cast<std::size_t>(c.property);
        // Ids are shared with tags and buffer names, so they can skip ahead: setting id 7 when 3
        // values exist grows the list to 8, with the gap reading 0.
        if (index >= globals.size()) globals.resize(index + 1, 0.0f);
        globals[index] = c.value;
    }
    RenderCall call;
    call.kind = RenderCall::Kind::ExecuteCommandBuffer;
    // Interned, so the record keeps its tag after the pool renames the buffer for someone else.
    call.tag = RenderPipeline::Intern(buffer.name);
    // Read after the commands are applied, so a buffer that sets the offset is recorded with its
    // own value.
    call.layerOffset = RenderPipeline::GetGlobalFloat(LayerOffsetId());
    calls.push_back(call);
}

void ScriptableRenderContext::DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering) {
    RenderCall call;
    call.kind = RenderCall::Kind::DrawRenderers;
    call.tag = drawing.shaderPassName.name;
    call.queueMin = filtering.renderQueueRange.lowerBound;
    call.queueMax = filtering.renderQueueRange.upperBound;
    call.layerMask = filtering.layerMask;
    call.layerOffset = RenderPipeline::GetGlobalFloat(LayerOffsetId());
    calls.push_back(call);
}

void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
    if (pass) queue_.push_back(pass);
}

void ScriptableRenderer::Execute(ScriptableRenderContext& context, const RenderingData& data) {
    // Stable, so passes with equal events keep their enqueue order: events 500, 300, 500 run as
    // the 300, then the first 500, then the second.
    std::stable_sort(queue_.begin(), queue_.end(), [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    // Taken out before the loop, so a pass that enqueues another while running does not alter the
    // list being walked.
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
    // Create runs here once per call, before a frame can ask the feature for passes.
    feature->Create();
    State().features.push_back(std::move(feature));
}

const std::vector<std::shared_ptr<ScriptableRendererFeature>>& RenderPipeline::features() {
    return State().features;
}

std::vector<RenderCall> RenderPipeline::RenderCamera(Camera* camera) {
    // A context of its own leaves lastFrame() untouched, but global values set by the passes still
    // persist.
    ScriptableRenderContext context;
    RenderInto(camera, context);
    return std::move(context.calls);
}

const std::vector<RenderCall>& RenderPipeline::lastFrame() {
    return State().lastFrame;
}

float RenderPipeline::GetGlobalFloat(std::string_view property) {
    return GetGlobalFloat(Interned().Find(property));
}

float RenderPipeline::GetGlobalFloat(int property) {
    const std::vector<float>& globals = State().globals;
    if (property < 0 || static_cast<std::size_t>(property) >= globals.size()) return 0.0f;
    return globals[static_cast<std::size_t>(property)];
}

int RenderPipeline::PropertyToID(std::string_view property) {
    return Interned().Id(property);
}

std::string_view RenderPipeline::Intern(std::string_view text) {
    InternTable& table = Interned();
    return table.texts[static_cast<std::size_t>(table.Id(text))];
}

// The features are the renderer data's settings and stay.
void RenderPipeline::Reset() {
    PipelineState& s = State();
    s.lastFrame.clear();
    s.globals.clear();
}

}  // namespace engine
