#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Texture2D.h"

namespace engine {

class Material;

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
/// The formats the game names (the engine's numbers); Default is the platform's colour format.
enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7 };
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };

/// A texture a camera or a blit draws into. Headless: its size and settings,
/// no pixels. Temporary ones come from a pool and go back to it.
class RenderTexture : public Texture2D {
public:
    RenderTexture(int w, int h, int depthBits = 0, RenderTextureFormat fmt = RenderTextureFormat::Default);

    int depth = 0;
    RenderTextureFormat renderFormat = RenderTextureFormat::Default;
    RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default;
    /// Samples of multisampling (1: none).
    int antiAliasing = 1;
    FilterMode filterMode = FilterMode::Bilinear;

    /// A pooled texture of that description, free for the caller until
    /// ReleaseTemporary; the pool owns it.
    static RenderTexture* GetTemporary(int w, int h, int depthBits = 0,
                                       RenderTextureFormat fmt = RenderTextureFormat::Default,
                                       RenderTextureReadWrite rw = RenderTextureReadWrite::Default,
                                       int antiAliasing = 1);
    /// Hands a temporary texture back; nothing for null or one not lent out.
    static void ReleaseTemporary(RenderTexture* texture);
    /// Temporary textures lent out and not yet handed back.
    static int TemporaryInUse();
    /// Frees the pool (engine reset).
    static void ResetPool();
};

/// Copies between textures, recorded headless: each blit is kept with its
/// material and pass.
class Graphics {
public:
    struct BlitCall {
        Ref<Texture2D> source;
        /// Null: the camera's target.
        Ref<Texture2D> dest;
        Ref<Material> material;
        /// -1 for every pass (and for a plain copy).
        int pass = -1;
        int sourceWidth = 0, sourceHeight = 0;
        int destWidth = 0, destHeight = 0;
    };

    static void Blit(const Texture2D* source, RenderTexture* dest);
    static void Blit(const Texture2D* source, RenderTexture* dest, const Material* material, int pass = -1);
    /// Every blit since the last reset, oldest first.
    static const std::vector<BlitCall>& blits();
    static void ClearBlits();
};

}  // namespace engine
