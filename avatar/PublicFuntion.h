#pragma once

namespace engine {
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace game {

/// Material operations of the dress-part effects and the camera
/// field-of-view rule.
class PublicFuntion {
public:
    enum class BlendMode { Alpha = 0, Premultiply = 1, Additive = 2, Multiply = 3 };
    enum class SurfaceType { Opaque = 0, Transparent = 1 };

    static constexpr float defaultRadio = 16.0f / 9.0f;
    static constexpr float defaultValue = 26.0f;

    /// Gives `render` a transparent copy of its material drawn with
    /// "Shader/Lit" (kept by the renderer) and returns the copy.
    static engine::Material* ChangeTransparentMat(engine::Renderer* render, BlendMode b = BlendMode::Alpha);
    /// Switches a lit material between opaque and transparent with blend `b`.
    static void ChangeWallTransparency(engine::Material* wallMaterial, bool transparent,
                                       BlendMode b = BlendMode::Alpha);
    /// Applies the blend rules of the material's "_Surface", "_Blend" and "_AlphaClip".
    static void SetupMaterialBlendMode(engine::Material* material);
    /// Field of view for the screen's aspect on the camera of `tran`.
    static void SetCameraFieldofView(engine::Transform* tran);
    /// 26 at 16:9 and wider, growing by 13 per unit of aspect below it.
    static float FieldOfViewFor(float aspect);
};

}  // namespace game
