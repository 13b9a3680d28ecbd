/*
 * Draws particles through the interface mesh instead of their own renderer. Awake takes over the
 * renderer's texture, hides its drawing and prepares the particle buffer and sheet frames. Update
 * advances the simulation and marks the vertices dirty, and OnPopulateMesh then copies the live
 * particles and writes two triangles for each. The texture, UV rectangle and frame size found in
 * Awake are reused for later meshes, so changes to those sources afterwards are not picked up
 * there.
 */
#include "ui/UIParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {
namespace {

constexpr const char* kHiddenShader = "UI/Particles/Hidden";

// The sprite's rectangle on its texture as (xMin, yMin, xMax, yMax).
glm::vec4 OuterUV(const engine::Sprite* sprite) {
    const engine::Texture2D* texture = sprite ? sprite->texture.Get() : nullptr;
    // Without a usable texture the full 0 to 1 range is returned, which also avoids dividing by a
    // zero size.
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0.0f, 0.0f, 1.0f, 1.0f};
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    const engine::Rect& r = sprite->rect;
    return {r.x / w, r.y / h, r.xMax() / w, r.yMax() / h};
}

}  // namespace

void UIParticleSystem::Register() {
    engine::ComponentRegistry::Register<UIParticleSystem>("UIParticleSystem");
}

engine::Texture2D* UIParticleSystem::mainTexture() const {
    if (engine::Texture2D* texture = particleTexture.Get()) return texture;
    const engine::Sprite* sprite = particleSprite.Get();
    return sprite ? sprite->texture.Get() : nullptr;
}

void UIParticleSystem::Awake() {
    engine::Graphic::Awake();
    _transform = transform();
    engine::ParticleSystem* ps = GetComponent<engine::ParticleSystem>();
    _particleSystem = ps;
    if (auto* renderer = GetComponent<engine::ParticleSystemRenderer>()) {
        // The texture must be read before the shared material is replaced below, or the particles'
        // own image would be lost. It overrides a particleTexture set earlier.
        if (const engine::Material* shared = renderer->sharedMaterial.Get(); shared && shared->GetTexture("_MainTex"))
            particleTexture = shared->GetTexture("_MainTex");
        // The headless player always plays: the system's own drawing is hidden.
        auto* hidden = new engine::Material(engine::Shader::Find(kHiddenShader));
        hidden->name = kHiddenShader;
        renderer->AdoptCopy(hidden);
        renderer->sharedMaterial = hidden;
    }
    // Without a particle system the renderer is still hidden, but nothing is simulated or drawn.
    if (!ps) return;
    ps->scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
    _particles.resize(static_cast<std::size_t>(std::max(0, ps->maxParticles)));
    // A direct texture is used whole; only a sprite needs its own rectangle.
    _uv = particleTexture ? glm::vec4(0.0f, 0.0f, 1.0f, 1.0f) : OuterUV(particleSprite.Get());
    const engine::TextureSheetAnimation& sheet = ps->textureSheetAnimation;
    if (sheet.enabled) {
        // A sheet without tiles counts as one tile, so no frame divides by zero.
        const int tilesX = std::max(1, sheet.numTilesX);
        const int tilesY = std::max(1, sheet.numTilesY);
        // A sheet of 4 by 2 tiles gives 8 frames, each 0.25 wide and 0.5 high in UV units.
        _textureSheetAnimationFrames = tilesX * tilesY;
        _textureSheedAnimationFrameSize = {1.0f / static_cast<float>(tilesX), 1.0f / static_cast<float>(tilesY)};
    }
}

void UIParticleSystem::Update() {
    engine::ParticleSystem* ps = _particleSystem.Get();
    if (!ps) return;
    // Unscaled: the particles go on while game time is paused.
    ps->Simulate(engine::Time::unscaledDeltaTime(), false, false);
    // The particles have moved, so the mesh built from their old positions is out of date.
    SetVerticesDirty();
}

void UIParticleSystem::OnPopulateMesh(engine::UIMesh& mesh) {
    mesh.clear();
    const engine::ParticleSystem* ps = _particleSystem.Get();
    // The mesh is already cleared, so an inactive object leaves it empty rather than showing old
    // quads.
    if (!ps || !gameObject() || !gameObject()->activeInHierarchy()) return;
    // Follows a maxParticles raised after Awake; the buffer never shrinks here.
    if (static_cast<int>(_particles.size()) < ps->maxParticles)
        _particles.resize(static_cast<std::size_t>(std::max(0, ps->maxParticles)));
    const int count = ps->GetParticles(_particles.data(), static_cast<int>(_particles.size()));
    const engine::TextureSheetAnimation& sheet = ps->textureSheetAnimation;
    const bool animated = sheet.enabled && _textureSheetAnimationFrames > 0;
    const int tilesX = std::max(1, sheet.numTilesX);
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    // A missing canvas or a zero factor counts as 1, which keeps the division below valid.
    const float scale = canvas && canvas->scaleFactor != 0.0f ? canvas->scaleFactor : 1.0f;
    const engine::Transform* own = _transform.Get();
    // The mesh has no index list, so each quad takes six vertices.
    mesh.reserve(static_cast<std::size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const engine::Particle& p = _particles[static_cast<std::size_t>(i)];
        glm::vec3 position = p.position;
        // World-space particles are brought into this object's space, where the quad corners are
        // added. Other positions are used as they come.
        if (ps->simulationSpace == engine::ParticleSystemSimulationSpace::World && own)
            position = own->InverseTransformPoint(position);
        // Awake sets Hierarchy scaling, so this applies only if the mode is changed later.
        if (ps->scalingMode == engine::ParticleSystemScalingMode::Shape) position /= scale;
        const glm::vec4 tint = p.GetCurrentColor();
        const float half = p.GetCurrentSize() * 0.5f;

        glm::vec4 uv = _uv;
        if (animated) {
            // Runs from 0 at birth to 1 at the end; a zero start lifetime stays at 0 instead of
            // dividing by it.
            const float life = p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 0.0f;
            float progress = life * static_cast<float>(sheet.cycleCount);
            // Keeps the fraction within the current cycle. A life of 0.6 with 2 cycles gives 1.2,
            // so 0.2, which is frame 1 of 8.
            progress -= std::floor(progress);
            int frame = 0;
            // A single row picks among that row's tiles. With 4 tiles across, row 1 and progress
            // 0.5, the frame is 2 + 4 = 6.
            if (sheet.animation == engine::ParticleSystemAnimationType::SingleRow)
                frame = static_cast<int>(std::floor(progress * static_cast<float>(tilesX))) + tilesX * sheet.rowIndex;
            else
                frame = static_cast<int>(std::floor(progress * static_cast<float>(_textureSheetAnimationFrames)));
            // Wraps a row index outside the sheet. The remainder keeps the sign of a negative
            // frame, hence the correction after it.
            frame %= _textureSheetAnimationFrames;
            if (frame < 0) frame += _textureSheetAnimationFrames;
            const glm::vec2 fs = _textureSheedAnimationFrameSize;
            // Column and row come from the frame number: frame 6 of a 4 by 2 sheet is column 2,
            // row 1, so its UV rectangle is (0.5, 0.5, 0.75, 1). This replaces _uv, so tiles are
            // measured over the whole texture.
            const float x = fs.x * static_cast<float>(frame % tilesX);
            const float y = fs.y * static_cast<float>(frame / tilesX);
            uv = {x, y, x + fs.x, y + fs.y};
        }

        // Corners: lower-left, upper-left, upper-right, lower-right.
        glm::vec2 corners[4] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
        if (p.rotation != 0.0f) {
            // The minus sign makes positive degrees turn clockwise with y up: at 90 the upper-left
            // corner moves to the upper right.
            const float a = -glm::radians(p.rotation);
            const float c = std::cos(a);
            const float s = std::sin(a);
            for (glm::vec2& k : corners) k = {k.x * c - k.y * s, k.x * s + k.y * c};
        }
        // Must keep the same order as the corners, or the image would be twisted on the quad.
        const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        for (int k = 0; k < 4; ++k) {
            _quad[k] = engine::UIVertex{};
            _quad[k].position = position + glm::vec3(corners[k], 0.0f);
            _quad[k].color = tint;
            _quad[k].uv0 = uvs[k];
        }
        // The triangles 0-1-2 and 2-3-0 share the diagonal and wind the same way.
        for (const int k : {0, 1, 2, 2, 3, 0}) mesh.push_back(_quad[k]);
    }
}

}  // namespace game
