#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Texture2D.h"

namespace engine {
class GameObject;
}

namespace game {

class RoleShaderTween;

/// Colour codes of SetColor.
enum class RoleColorType { Skin = 1, Hair = 2, EyeShadow = 3, Blusher = 4, Lipstick = 5, Eye = 6 };

/// Texture slot codes of SetTexture.
enum class RoleTextureSlot { Eye = 3, Dye = 4, Dye1 = 5, Base = 10, Base1 = 11, FurMask = 20 };

/// The avatar's material controller: recolours and retextures the dressed
/// character by material name fragment ("_skinc", "hairc", "_facec",
/// "_eyec") among the shared materials of the skinned renderers under it.
/// It owns only its name map; the materials belong to the renderers or the
/// asset system. Scene type name "RoleMaterialCtrl".
class RoleMaterialCtrl : public engine::MonoBehaviour {
public:
    using FilterCallback = std::function<bool(const std::string&)>;
    using MaterialCallback = std::function<void(engine::Material*)>;

    RoleMaterialCtrl() = default;
    RoleMaterialCtrl(const RoleMaterialCtrl& other);
    ~RoleMaterialCtrl() override;

    static void Register();

    /// Material name -> the first material met under it, in the order met.
    std::vector<std::pair<std::string, engine::Ref<engine::Material>>> _mats;
    engine::Ref<RoleShaderTween> _shaderTw;
    int _shaderType = -1;

    void InitMaterialMap(bool bForce);
    void SetMaterial(const MaterialCallback& callback, const FilterCallback& filter = {});
    void SetMaterialByPartName(const std::string& partName, const MaterialCallback& callback);
    void SetMaterialColorByPartName(const std::string& partName, const glm::vec4& color, int proName);

    void SetColor(int type, const glm::vec4& color, const glm::vec4& color2, const glm::vec4& color3, bool bShaderAnim);
    void SetColor(int type, const glm::vec4& color, const glm::vec4& color2, bool bShaderAnim);
    void SetColor1(int type, const glm::vec4& color, bool bShaderAnim);
    void SetBodyColor(const glm::vec4& color, float intensity, float sssIntensity);
    void SetHairColor(const glm::vec4& color, float intensity);
    void SetEyeColor(const glm::vec4& color, float intensity);
    void SetEyeShadowColor(engine::Material* mat, const glm::vec4& color, const glm::vec4& color1,
                           const glm::vec4& color2);
    void SetBlusherColor(engine::Material* mat, const glm::vec4& color, const glm::vec4& color1,
                         const glm::vec4& color2);
    void SetLipstickColor(engine::Material* mat, const glm::vec4& color, const glm::vec4& color1,
                          const glm::vec4& color2);
    void SetSSSIntensity(float intensity);

    static std::vector<std::string> NewStringArray(int len);
    void SetMatTexture(const std::string& path, const std::vector<std::string>& names);
    bool SetTexture(int index, const std::string& tex_path, int animIndex = 0, const std::string& filterName = "_facec",
                    const std::string& tex_N_path = "");
    bool SetTexture(int index, const std::string& tex_path, const std::string& filterName,
                    const std::string& tex_N_path);
    bool SetFaceTexture(int index, const std::string& tex_path);
    bool _SetTexture(int key, const std::string& tex_path, const std::string& filterName, int animIndex);
    void _SetMatTexture(engine::Material* m, int key, engine::Texture2D* tex);

    void ChangeFurMat(const std::string& path);
    void ChangeFurMat(const std::string& path, const std::string& texPath);
    void ChangeFurMatTexture(const std::string& path);
    void OnDestroyMaterial(engine::GameObject* go);

    // The alpha fade of texture swaps (RoleMaterialCtrl_Alpha.cpp).
    /// Seconds of one fade.
    static constexpr float kFadeSeconds = 0.8f;
    /// Fades `mat` from `from` to `to`; `com` runs with the material at the end.
    /// A fade still running on the same material is killed without its end.
    void AlphaAnim(engine::Material* mat, float from, float to, MaterialCallback com = {});
    static void SetMatAlpha(engine::Material* m, float alpha);
    /// Kills every running fade of this controller without its end.
    void OnKillTween();
    /// Fades still running.
    int RunningFades() const { return static_cast<int>(fades_.size()); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Property ids, looked up before the first frame (0 until then).
    struct PropertyIds {
        int baseColor = 0, baseMap = 0, bumpMap = 0, sssIntensity = 0;
        int dyeColor0 = 0, eyeColor2 = 0, dyeColor1 = 0, dyeColor1_1 = 0;
        int dyeColor2 = 0, dyeColor2_1 = 0, dyeColor2_2 = 0;
        int eyeTex = 0, dyeTex = 0, dyeTex_1 = 0;
    };
    PropertyIds ids_;

private:
    /// One load hold of a texture, given back when the last swap using it ends.
    struct TextureHold;
    struct Fade {
        engine::Ref<engine::Material> material;
        int sequence = 0;
        std::shared_ptr<TextureHold> hold;
    };

    void AnimatedSwap(engine::Material* m, int key, engine::Texture2D* tex, const std::shared_ptr<TextureHold>& hold);
    Fade* FadeOf(const engine::Material* m);
    void EndFade(const engine::Material* m, int sequence);
    int TextureProperty(int index) const;

    std::vector<Fade> fades_;
};

/// The name of a material's shader (the bound shader's, else the name it was made for).
std::string ShaderNameOf(const engine::Material& m);
/// Sets a colour, float or texture by property id; nothing for id 0.
void SetColorById(engine::Material& m, int id, const glm::vec4& value);

}  // namespace game
