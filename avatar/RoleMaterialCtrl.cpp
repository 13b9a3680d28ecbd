/*
 * Recolours and retextures a character's skinned meshes by looking for fragments in their material
 * names. Start looks up the shader property ids, the first setter that needs the name map fills
 * it, and SetMaterial then runs a callback on each matching entry. Colour and texture setters that
 * use those ids have to wait for Start, because the ids are 0 before it. An animated texture swap
 * keeps one load of its texture until its fades have ended. Fur changes bypass the map and go
 * straight to the ShellControllerTest components.
 */
#include "avatar/RoleMaterialCtrl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "avatar/RoleShaderTween.h"
#include "avatar/ShellControllerTest.h"
#include "core/log/LogCtrl.h"
#include "core/resources/ResManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Shader.h"

namespace game {

using engine::Material;
using ResManager = LuaFramework::ResManager;

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a non-ASCII byte in a plain char can be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string ColorText(const glm::vec4& c) {
    char text[96];
    // Very large components can exceed the buffer; snprintf then cuts the text at 95 characters
    // plus the terminator.
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r), static_cast<double>(c.g),
                  static_cast<double>(c.b), static_cast<double>(c.a));
    return text;
}

// Fills in for the colours that the shorter SetColor forms do not take. It is written like any
// other colour: eye shadow set through SetColor1 gives _EyeColor2 white with alpha 0.
const glm::vec4 kNoColor{1.0f, 1.0f, 1.0f, 0.0f};

// Walks the active skinned renderers under `root` (its own included), adding
// each shared material under its name unless the name is taken.
template <class Add>
void WalkMaterials(engine::GameObject* root, Add&& add) {
    if (!root) return;
    for (engine::SkinnedMeshRenderer* r : root->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        for (Material* m : r->sharedMaterials()) {
            // An empty slot is logged and passed over, so the renderer's remaining materials are
            // still reached.
            if (!m) {
                LogCtrl::LogError(engine::lua::Value(r->name() + " sharedMaterials is empty"));
                continue;
            }
            add(m);
        }
    }
}

}  // namespace

std::string ShaderNameOf(const Material& m) {
    return m.shader() ? m.shader()->name : m.shaderName();
}

void SetColorById(Material& m, int id, const glm::vec4& value) {
    const std::string name = engine::Shader::PropertyName(id);
    if (!name.empty()) m.SetColor(name, value);
}

// A copy (a cloned avatar) makes its own tween component and map.
RoleMaterialCtrl::RoleMaterialCtrl(const RoleMaterialCtrl& other)
    : engine::MonoBehaviour(other), _shaderType(other._shaderType) {}

void RoleMaterialCtrl::Register() {
    engine::ComponentRegistry::Register<RoleMaterialCtrl>("RoleMaterialCtrl");
}

void RoleMaterialCtrl::Awake() {
    // A derived Awake has to call this one, as RoleCtrl does; otherwise _shaderTw stays empty and
    // SetColor skips its animations.
    _shaderTw = gameObject()->AddComponent<RoleShaderTween>();
}

void RoleMaterialCtrl::Start() {
    using engine::Shader;
    // A derived Start has to call this one as well. Until it has run, TextureProperty returns 0
    // for each slot and _SetTexture refuses the call.
    ids_.baseColor = Shader::PropertyToID("_BaseColor");
    ids_.baseMap = Shader::PropertyToID("_BaseMap");
    ids_.bumpMap = Shader::PropertyToID("_BumpMap");
    ids_.sssIntensity = Shader::PropertyToID("_SSSIntensity");
    ids_.dyeColor0 = Shader::PropertyToID("_DyeColor0");
    ids_.eyeColor2 = Shader::PropertyToID("_EyeColor2");
    ids_.dyeColor1 = Shader::PropertyToID("_DyeColor1");
    ids_.dyeColor1_1 = Shader::PropertyToID("_DyeColor1_1");
    ids_.dyeColor2 = Shader::PropertyToID("_DyeColor2");
    ids_.dyeColor2_1 = Shader::PropertyToID("_DyeColor2_1");
    ids_.dyeColor2_2 = Shader::PropertyToID("_DyeColor2_2");
    ids_.eyeTex = Shader::PropertyToID("_EyeTex");
    ids_.dyeTex = Shader::PropertyToID("_DyeTex");
    ids_.dyeTex_1 = Shader::PropertyToID("_DyeTex_1");
}

void RoleMaterialCtrl::OnDestroy() {
    OnDestroyMaterial(gameObject());
}

// Material map -------------------------------------------------------------

void RoleMaterialCtrl::InitMaterialMap(bool bForce) {
    // Forcing walks the renderers again and adds names that are not yet in the map; entries
    // already there stay as they are.
    if (!bForce && !_mats.empty()) return;
    WalkMaterials(gameObject(), [this](Material* m) {
        const bool known = std::any_of(_mats.begin(), _mats.end(), [m](const auto& e) { return e.first == m->name; });
        if (!known) _mats.emplace_back(m->name, m);
    });
}

void RoleMaterialCtrl::SetMaterial(const MaterialCallback& callback, const FilterCallback& filter) {
    // Only an empty map is filled here. Parts attached later are found after
    // InitMaterialMap(true), which SetBodyColor and SetHairColor call first.
    if (_mats.empty()) InitMaterialMap(false);
    if (!callback) return;
    // A copy: a callback may refresh the map.
    const auto entries = _mats;
    for (const auto& [name, ref] : entries) {
        Material* m = ref.Get();
        if (!m) continue;
        if (!filter || filter(name)) callback(m);
    }
}

void RoleMaterialCtrl::SetMaterialByPartName(const std::string& partName, const MaterialCallback& callback) {
    // Only the material name is lowered, so partName must be lower case: "_skinc" finds
    // "Body_SkinC", but "_SkinC" finds nothing. An empty fragment matches every material.
    SetMaterial(callback, [&partName](const std::string& name) { return Contains(Lower(name), partName); });
}

void RoleMaterialCtrl::SetMaterialColorByPartName(const std::string& partName, const glm::vec4& color, int proName) {
    // The forced walk brings in materials of renderers added since the map was last filled.
    InitMaterialMap(true);
    SetMaterialByPartName(partName, [&](Material* m) { SetColorById(*m, proName, color); });
}

// Colours ------------------------------------------------------------------

void RoleMaterialCtrl::SetColor(int type, const glm::vec4& color, const glm::vec4& color2, const glm::vec4& color3,
                                bool bShaderAnim) {
    LogCtrl::Log("SetColor--------{0},{1},{2}", type, ColorText(color), bShaderAnim);
    // This lambda and those in the cases below capture the colour parameters by reference, which
    // works because SetMaterial runs its callbacks before it returns.
    const auto base = [this, &color](Material* m) { SetColorById(*m, ids_.baseColor, color); };
    // A code outside the enum is still a valid cast and lands in default, where no material is
    // touched.
    switch (static_cast<RoleColorType>(type)) {
        case RoleColorType::Skin:
            SetMaterialByPartName("_skinc", base);
            break;
        case RoleColorType::Hair:
            // Hair is the one case here that refreshes the map before recolouring; the others use
            // the map as it stands unless it is empty.
            SetMaterialColorByPartName("hairc", color, ids_.baseColor);
            break;
        case RoleColorType::EyeShadow:
            SetMaterialByPartName("_facec", [&](Material* m) { SetEyeShadowColor(m, color, color2, color3); });
            // The colours are already written at this point, so a missing tween component costs
            // only the animation.
            if (bShaderAnim && _shaderTw) _shaderTw->PlayEyeColorAnim(5.0f);
            break;
        case RoleColorType::Blusher:
            SetMaterialByPartName("_facec", [&](Material* m) { SetBlusherColor(m, color, color2, color3); });
            if (bShaderAnim && _shaderTw) _shaderTw->PlayColorAnim("_DyeColor1", 4.0f);
            break;
        case RoleColorType::Lipstick:
            SetMaterialByPartName("_facec", [&](Material* m) { SetLipstickColor(m, color, color2, color3); });
            if (bShaderAnim && _shaderTw) _shaderTw->PlayColorAnim("_DyeColor2", 5.0f);
            break;
        case RoleColorType::Eye:
            SetMaterialByPartName("_eyec", base);
            break;
        default:
            break;
    }
}

void RoleMaterialCtrl::SetColor(int type, const glm::vec4& color, const glm::vec4& color2, bool bShaderAnim) {
    SetColor(type, color, color2, kNoColor, bShaderAnim);
}

void RoleMaterialCtrl::SetColor1(int type, const glm::vec4& color, bool bShaderAnim) {
    SetColor(type, color, kNoColor, kNoColor, bShaderAnim);
}

void RoleMaterialCtrl::SetBodyColor(const glm::vec4& color, float, float) {
    InitMaterialMap(true);
    SetColor1(static_cast<int>(RoleColorType::Skin), color, false);
}

void RoleMaterialCtrl::SetHairColor(const glm::vec4& color, float) {
    InitMaterialMap(true);
    SetColor1(static_cast<int>(RoleColorType::Hair), color, false);
}

void RoleMaterialCtrl::SetEyeColor(const glm::vec4& color, float) {
    SetColor1(static_cast<int>(RoleColorType::Eye), color, false);
}

void RoleMaterialCtrl::SetEyeShadowColor(Material* mat, const glm::vec4& color, const glm::vec4& color1,
                                         const glm::vec4&) {
    if (!mat) return;
    SetColorById(*mat, ids_.dyeColor0, color);
    SetColorById(*mat, ids_.eyeColor2, color1);
}

void RoleMaterialCtrl::SetBlusherColor(Material* mat, const glm::vec4& color, const glm::vec4& color1,
                                       const glm::vec4&) {
    if (!mat) return;
    SetColorById(*mat, ids_.dyeColor1, color);
    // The second blusher colour goes only to shaders with "toonfacesss1" in their name, in upper
    // or lower case; other shaders get just the first. SetLipstickColor applies the same test to
    // its two extra colours.
    if (Contains(Lower(ShaderNameOf(*mat)), "toonfacesss1")) SetColorById(*mat, ids_.dyeColor1_1, color1);
}

void RoleMaterialCtrl::SetLipstickColor(Material* mat, const glm::vec4& color, const glm::vec4& color1,
                                        const glm::vec4& color2) {
    LogCtrl::Log("SetLipstickColor {0}", _shaderType);
    if (!mat) return;
    SetColorById(*mat, ids_.dyeColor2, color);
    if (Contains(Lower(ShaderNameOf(*mat)), "toonfacesss1")) {
        SetColorById(*mat, ids_.dyeColor2_1, color1);
        SetColorById(*mat, ids_.dyeColor2_2, color2);
    }
}

void RoleMaterialCtrl::SetSSSIntensity(float intensity) {
    // The name is looked up once, outside the walk. Two filters then apply: the material name must
    // contain "_skinc" and the shader name "sss", so skin on another shader is left alone.
    const std::string property = engine::Shader::PropertyName(ids_.sssIntensity);
    SetMaterialByPartName("_skinc", [&](Material* m) {
        if (!property.empty() && Contains(Lower(ShaderNameOf(*m)), "sss")) m->SetFloat(property, intensity);
    });
}

// Textures -----------------------------------------------------------------

std::vector<std::string> RoleMaterialCtrl::NewStringArray(int len) {
    // A negative length gives an empty array; converted directly to size_t it would become a huge
    // size and the vector constructor would throw. New slots are empty strings, which
    // SetMatTexture skips.
    return std::vector<std::string>(static_cast<std::size_t>(std::max(0, len)));
}

void RoleMaterialCtrl::SetMatTexture(const std::string& path, const std::vector<std::string>& names) {
    // A fresh local list is built on each call, so the renderers present now are the ones
    // searched, and _mats is neither read nor changed.
    std::vector<std::pair<std::string, engine::Ref<Material>>> local;
    WalkMaterials(gameObject(), [&local](Material* m) {
        const bool known = std::any_of(local.begin(), local.end(), [m](const auto& e) { return e.first == m->name; });
        if (!known) local.emplace_back(m->name, m);
    });
    LogCtrl::Log("SetMatTexture {0}", static_cast<int>(local.size()));
    engine::Texture2D* tex = ResManager::LoadTexture(path, false);
    if (!tex) return;
    // This match is case-sensitive, unlike SetMaterialByPartName. Empty parts have to be skipped
    // because an empty fragment is found in every name.
    for (const auto& [name, ref] : local)
        for (const std::string& part : names)
            if (!part.empty() && Contains(name, part)) _SetMatTexture(ref.Get(), ids_.baseMap, tex);
    // Balances the single load above, after the last material has been given the texture; a failed
    // load has already returned and releases nothing.
    ResManager::UnloadResAsset(path);
}

// Two slots share the base map. A slot without a property here, FurMask included, gives 0, which
// makes _SetTexture return false.
int RoleMaterialCtrl::TextureProperty(int index) const {
    switch (static_cast<RoleTextureSlot>(index)) {
        case RoleTextureSlot::Eye:
            return ids_.eyeTex;
        case RoleTextureSlot::Dye:
            return ids_.dyeTex;
        case RoleTextureSlot::Dye1:
            return ids_.dyeTex_1;
        case RoleTextureSlot::Base:
        case RoleTextureSlot::Base1:
            return ids_.baseMap;
        default:
            return 0;
    }
}

bool RoleMaterialCtrl::SetTexture(int index, const std::string& tex_path, int animIndex, const std::string& filterName,
                                  const std::string& tex_N_path) {
    LogCtrl::Log("SetTexture index={0},tex_path={1}", index, tex_path);
    // The bump map goes on first, with animation index 0, so it never fades. Its result is
    // dropped: the return value speaks for the main texture alone, and a bump map already set
    // stays even if that one fails.
    if (!tex_N_path.empty()) _SetTexture(ids_.bumpMap, tex_N_path, filterName, 0);
    // The fur mask is handed to the shell components instead of a material property, so filterName
    // and animIndex play no part, and the result is true even when the texture could not be
    // loaded.
    if (index == static_cast<int>(RoleTextureSlot::FurMask)) {
        ChangeFurMatTexture(tex_path);
        return true;
    }
    return _SetTexture(TextureProperty(index), tex_path, filterName, animIndex);
}

bool RoleMaterialCtrl::SetTexture(int index, const std::string& tex_path, const std::string& filterName,
                                  const std::string& tex_N_path) {
    // The 0 makes this form swap at once, without a fade.
    return SetTexture(index, tex_path, 0, filterName, tex_N_path);
}

bool RoleMaterialCtrl::SetFaceTexture(int index, const std::string& tex_path) {
    // The defaults supply the rest: materials containing "_facec", no fade and no bump map.
    return SetTexture(index, tex_path);
}

// Owns one load of a texture and releases it in the destructor. Fades share it through shared_ptr;
// copying is deleted because a second object would release the same load twice.
struct RoleMaterialCtrl::TextureHold {
    explicit TextureHold(std::string p) : path(std::move(p)) {}
    TextureHold(const TextureHold&) = delete;
    TextureHold& operator=(const TextureHold&) = delete;
    ~TextureHold() { ResManager::UnloadResAsset(path); }
    std::string path;
};

// Fades still running give their holds back.
RoleMaterialCtrl::~RoleMaterialCtrl() = default;

bool RoleMaterialCtrl::_SetTexture(int key, const std::string& tex_path, const std::string& filterName, int animIndex) {
    // Refusing id 0 before the load means there is nothing to release on this path.
    if (key == 0) return false;
    engine::Texture2D* tex = ResManager::LoadTexture(tex_path, false);
    if (!tex) return false;
    if (animIndex == 0) {
        // The result reports the load, not a match: true also comes back when no material name
        // contains the filter. Lowering the filter meets SetMaterialByPartName's need for a
        // lower-case fragment.
        SetMaterialByPartName(Lower(filterName), [&](Material* m) { _SetMatTexture(m, key, tex); });
        return true;
    }
    // One load, one release: the hold goes back when the last material's swap has ended.
    auto hold = std::make_shared<TextureHold>(tex_path);
    // Each matching material's fade takes a share of the hold. With two matches there are three
    // owners here and two after the return, and the texture is released when the second lets go.
    // With no match, the local pointer is the sole owner and releases it on return.
    SetMaterialByPartName(Lower(filterName), [&](Material* m) { AnimatedSwap(m, key, tex, hold); });
    return true;
}

void RoleMaterialCtrl::_SetMatTexture(Material* m, int key, engine::Texture2D* tex) {
    if (!m || !tex) return;
    const std::string property = engine::Shader::PropertyName(key);
    // A material with no texture in this property is left alone, so a swap replaces an existing
    // texture but does not fill an empty slot.
    if (property.empty() || !m->GetTexture(property)) return;
    m->SetTexture(property, tex);
}

// Fur ----------------------------------------------------------------------

void RoleMaterialCtrl::ChangeFurMat(const std::string& path) {
    LogCtrl::Log(engine::lua::Value("ChangeFurMat " + path));
    Material* mat = ResManager::LoadMaterialSyn(path);
    for (ShellControllerTest* shell : gameObject()->GetComponentsInChildren<ShellControllerTest>())
        shell->ChangeBaseMat(mat);
}

void RoleMaterialCtrl::ChangeFurMat(const std::string& path, const std::string& texPath) {
    ChangeFurMat(path);
    ChangeFurMatTexture(texPath);
}

void RoleMaterialCtrl::ChangeFurMatTexture(const std::string& path) {
    LogCtrl::Log(engine::lua::Value("ChangeFurMatTexture " + path));
    // An empty path is not loaded; the shells then receive null, just as they do after a failed
    // load.
    engine::Texture2D* tex = path.empty() ? nullptr : ResManager::LoadTexture(path, false);
    for (ShellControllerTest* shell : gameObject()->GetComponentsInChildren<ShellControllerTest>())
        shell->ChangeBaseMatTexture(tex);
    // The release waits until each shell has been handed the texture, and runs only if a load
    // succeeded.
    if (tex) ResManager::UnloadResAsset(path);
}

void RoleMaterialCtrl::OnDestroyMaterial(engine::GameObject* go) {
    if (!go) return;
    // Destroys just the copies that each renderer reports as its own. Shared materials are left
    // out because other renderers may still use them.
    for (engine::SkinnedMeshRenderer* r : go->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        for (Material* copy : r->ownMaterialCopies()) engine::Destroy(copy);
}

}  // namespace game
