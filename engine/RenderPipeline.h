#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Camera;

/// When a render pass runs within a camera's frame (the pipeline's numbers).
enum class RenderPassEvent {
    BeforeRendering = 0,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingSkybox = 350,
    AfterRenderingSkybox = 400,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    AfterRendering = 1000,
};

/// A shader pass tag ("LightMode" name), interned: the view stays valid for
/// the life of the process.
struct ShaderTagId {
    ShaderTagId() = default;
    ShaderTagId(std::string_view tag);  // implicit: a tag is its name
    std::string_view name;
};

struct RenderQueueRange {
    int lowerBound = 0;
    int upperBound = 5000;
    static RenderQueueRange opaque() { return {0, 2500}; }
    static RenderQueueRange transparent() { return {2501, 5000}; }
    static RenderQueueRange all() { return {0, 5000}; }
};

/// Which culled renderers a draw takes.
struct FilteringSettings {
    RenderQueueRange renderQueueRange = RenderQueueRange::all();
    int layerMask = -1;
    unsigned renderingLayerMask = 0xffffffffu;
};

enum class SortingCriteria { None, CommonOpaque, CommonTransparent };

/// How a draw draws: the shader pass tag it selects and the sort order.
struct DrawingSettings {
    ShaderTagId shaderPassName;
    SortingCriteria sorting = SortingCriteria::CommonOpaque;
};

/// A list of recorded commands that a render context executes.
class CommandBuffer {
public:
    struct Command {
        int property = 0;
        float value = 0.0f;
    };
    std::string name;
    std::vector<Command> commands;

    void SetGlobalFloat(std::string_view property, float value);
    /// `property` from RenderPipeline::PropertyToID.
    void SetGlobalFloat(int property, float value) { commands.push_back({property, value}); }
    void Clear() { commands.clear(); }
};

/// Command buffers lent out by name and given back.
class CommandBufferPool {
public:
    static CommandBuffer* Get(const std::string& name);
    static void Release(CommandBuffer* buffer);
    /// Buffers lent and not yet given back.
    static int Outstanding();
};

/// One thing a pass did, as the headless pipeline records it.
struct RenderCall {
    enum class Kind { ExecuteCommandBuffer, DrawRenderers };
    Kind kind = Kind::DrawRenderers;
    /// The command buffer's name, or the draw's shader pass tag (interned).
    std::string_view tag;
    int queueMin = 0;
    int queueMax = 0;
    int layerMask = 0;
    /// The global float "_LayerOffset" when the call was made (what the fur passes read).
    float layerOffset = 0.0f;
};

/// What passes draw into: executing a buffer applies its global values;
/// draws are recorded with the values current then.
class ScriptableRenderContext {
public:
    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    void DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering);
    std::vector<RenderCall> calls;
};

struct RenderingData {
    Camera* camera = nullptr;
};

class ScriptableRenderPass {
public:
    virtual ~ScriptableRenderPass() = default;
    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
    virtual void Configure() {}
    virtual void Execute(ScriptableRenderContext& context, const RenderingData& data) = 0;
    virtual void FrameCleanup() {}
};

/// A camera's renderer: the passes enqueued for one frame, run in event order.
class ScriptableRenderer {
public:
    void EnqueuePass(ScriptableRenderPass* pass);
    /// Runs the enqueued passes (stable by event) and empties the queue.
    void Execute(ScriptableRenderContext& context, const RenderingData& data);

private:
    std::vector<ScriptableRenderPass*> queue_;
};

/// A feature of the renderer data: makes its passes once and adds them to
/// each camera's renderer every frame.
class ScriptableRendererFeature {
public:
    virtual ~ScriptableRendererFeature() = default;
    virtual void Create() = 0;
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) = 0;
};

/// The renderer data shared by every pipeline: its features, and the frame
/// the headless pipeline ran through them (at the end of each frame, for
/// each enabled camera, while some feature is set).
class RenderPipeline {
public:
    static void AddFeature(std::shared_ptr<ScriptableRendererFeature> feature);
    static const std::vector<std::shared_ptr<ScriptableRendererFeature>>& features();
    /// Runs every feature's passes for `camera` and returns what they did.
    static std::vector<RenderCall> RenderCamera(Camera* camera);
    /// What the last frame's cameras recorded, camera by camera.
    static const std::vector<RenderCall>& lastFrame();
    /// The global floats set so far (through executed command buffers).
    static float GetGlobalFloat(std::string_view property);
    static float GetGlobalFloat(int property);
    /// A stable id for a global property name (the same name, the same id).
    static int PropertyToID(std::string_view property);
    /// `text` kept for the life of the process; equal texts share one copy.
    static std::string_view Intern(std::string_view text);
    /// Forgets the recorded frame and the global values (the features stay).
    static void Reset();
};

}  // namespace engine
