/*
 * Keeps a pool of size-and-settings textures and a log of blits, both in one process-wide state.
 * GetTemporary reuses a free entry whose whole description matches or adds a new one;
 * ReleaseTemporary only marks the entry free, so the pool grows until it is reset. The engine's
 * reset empties both pool and log.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <memory>

#include "engine/Material.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct Pooled {
    std::unique_ptr<RenderTexture> texture;
    bool inUse = false;
};

struct PoolState {
    std::vector<Pooled> entries;
    std::vector<Graphics::BlitCall> blits;
};

PoolState& State() {
    // Built once together with its reset hook, and never deleted, so it stays usable while other
    // statics are destroyed at exit.
    static PoolState* state = [] {
        Player::AddResetHook([] {
            RenderTexture::ResetPool();
            Graphics::ClearBlits();
        });
        return new PoolState;
    }();
    return *state;
}

}  // namespace

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat fmt)
    : Texture2D(SizeOnly{}, w, h), depth(depthBits), renderFormat(fmt) {}

RenderTexture* RenderTexture::GetTemporary(int w, int h, int depthBits, RenderTextureFormat fmt,
                                           RenderTextureReadWrite rw, int samples) {
    // Clamped before matching, so requests for 0 samples and for 1 share the same entries.
    samples = std::max(1, samples);
    for (Pooled& p : State().entries) {
        RenderTexture& t = *p.texture;
        if (!p.inUse && t.width() == std::max(w, 0) && t.height() == std::max(h, 0) && t.depth == depthBits &&
            t.renderFormat == fmt && t.readWrite == rw && t.antiAliasing == samples) {
            p.inUse = true;
            // Not part of the match, so a previous borrower's filter choice must be undone here.
            t.filterMode = FilterMode::Bilinear;
            return &t;
        }
    }
    auto texture = std::make_unique<RenderTexture>(w, h, depthBits, fmt);
    texture->readWrite = rw;
    texture->antiAliasing = samples;
    // Numbered by position in the pool: the first texture is "TempBuffer 1", and numbering
    // restarts after a pool reset.
    texture->name = "TempBuffer " + std::to_string(State().entries.size() + 1);
    RenderTexture* out = texture.get();
    State().entries.push_back({std::move(texture), true});
    return out;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    for (Pooled& p : State().entries)
        if (p.texture.get() == texture) p.inUse = false;
}

int RenderTexture::TemporaryInUse() {
    return static_cast<int>(
        std::count_if(State().entries.begin(), State().entries.end(), [](const Pooled& p) { return p.inUse; }));
}

void RenderTexture::ResetPool() {
    // Destroys lent textures as well, so pointers from GetTemporary must not be used after this.
    State().entries.clear();
}

void Graphics::Blit(const Texture2D* source, RenderTexture* dest) {
    Blit(source, dest, nullptr, -1);
}

void Graphics::Blit(const Texture2D* source, RenderTexture* dest, const Material* material, int pass) {
    BlitCall call;
    call.source = source;
    call.dest = dest;
    call.material = material;
    call.pass = pass;
    // Sizes are stored as plain numbers, so the record still tells them once a texture is gone; a
    // null source or target leaves 0 by 0.
    if (source) {
        call.sourceWidth = source->width();
        call.sourceHeight = source->height();
    }
    if (dest) {
        call.destWidth = dest->width();
        call.destHeight = dest->height();
    }
    State().blits.push_back(call);
}

const std::vector<Graphics::BlitCall>& Graphics::blits() {
    return State().blits;
}

void Graphics::ClearBlits() {
    State().blits.clear();
}

}  // namespace engine
