/*
 * Turns materials transparent or opaque and widens the camera on narrow screens. The material
 * functions form a chain: one gives a renderer its own copy, the next writes the surface and blend
 * choice as shader properties, and the last derives keywords, blend factors, depth writing, queue
 * and shadow pass from those properties. The camera part is separate and computes a field of view
 * from the screen's aspect. The class holds no state.
 */
#include "avatar/PublicFuntion.h"

#include <cstdio>
#include <string>

#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Shader.h"

namespace game {

// Only material slot 0 is replaced. A renderer without a material gets a newly made one, and a
// null renderer returns null.
engine::Material* PublicFuntion::ChangeTransparentMat(engine::Renderer* render, BlendMode b) {
    if (!render) return nullptr;
    engine::Material* source = render->sharedMaterial.Get();
    auto* copy = source ? new engine::Material(*source) : new engine::Material();
    if (source) copy->name = source->name;
    if (engine::Shader* lit = LuaFramework::ResManager::GetShader("Shader/Lit"))
        copy->SetShader(lit);
    else
        engine::Debug::LogWarning("ChangeTransparentMat: Shader/Lit is not loaded; the copy keeps its shader");
    render->SetSharedMaterial(0, copy);
    // Hands the new material to the renderer, so callers must not delete the returned pointer.
    render->AdoptCopy(copy);
    ChangeWallTransparency(copy, true, b);
    return copy;
}

// Going opaque leaves "_Blend" and "_AlphaClip" as they are, so a cut-out material stays cut out.
// Going transparent turns alpha clipping off.
void PublicFuntion::ChangeWallTransparency(engine::Material* mat, bool transparent, BlendMode b) {
    if (!mat) return;
    if (transparent) {
        mat->SetFloat("_Surface", 1.0f);
        mat->SetFloat("_Blend", static_cast<float>(b));
        mat->SetFloat("_AlphaClip", 0.0f);
    } else {
        mat->SetFloat("_Surface", 0.0f);
    }
    SetupMaterialBlendMode(mat);
}

// Reads its input from the material itself, so "_Surface", "_Blend" and "_AlphaClip" must be
// written before the call.
void PublicFuntion::SetupMaterialBlendMode(engine::Material* material) {
    if (!material) return;
    if (material->GetFloat("_AlphaClip") == 1.0f)
        material->EnableKeyword("_ALPHATEST_ON");
    else
        material->DisableKeyword("_ALPHATEST_ON");

    if (static_cast<int>(material->GetFloat("_Surface")) == 0) {
        material->SetOverrideTag("RenderType", "");
        // Factors 1 and 0 let the source replace what is behind it, so depth is written and
        // shadows are cast.
        material->SetFloat("_SrcBlend", 1.0f);
        material->SetFloat("_DstBlend", 0.0f);
        material->SetFloat("_ZWrite", 1.0f);
        material->DisableKeyword("_ALPHAPREMULTIPLY_ON");
        material->SetRenderQueue(-1);
        material->SetShaderPassEnabled("ShadowCaster", true);
        return;
    }
    struct Rule {
        float src, dst;
        bool premultiply;
    };
    // Indexed by BlendMode, so the rows must keep the enum's order: Premultiply is 1 and picks {1,
    // 10, true}.
    static constexpr Rule rules[] = {{5, 10, false}, {1, 10, true}, {1, 1, false}, {2, 0, false}};
    const int blend = static_cast<int>(material->GetFloat("_Blend"));
    // An unknown blend value leaves everything but the alpha-test keyword as it was.
    if (blend < 0 || blend > 3) return;
    const Rule& r = rules[blend];
    material->SetOverrideTag("RenderType", "Transparent");
    material->SetFloat("_SrcBlend", r.src);
    material->SetFloat("_DstBlend", r.dst);
    material->SetFloat("_ZWrite", 0.0f);
    if (r.premultiply)
        material->EnableKeyword("_ALPHAPREMULTIPLY_ON");
    else
        material->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material->SetRenderQueue(3000);
    material->SetShaderPassEnabled("ShadowCaster", false);
}

// At 4:3 the aspect is 1.333, so the result is 26 + 0.444 * 13 = 31.8. Both branches give 26 at
// exactly 16:9, so there is no jump there.
float PublicFuntion::FieldOfViewFor(float aspect) {
    if (aspect >= defaultRadio) return defaultValue;
    return defaultValue + (defaultRadio - aspect) * 13.0f;
}

void PublicFuntion::SetCameraFieldofView(engine::Transform* tran) {
    if (!tran) return;
    auto* camera = tran->gameObject()->GetComponent<engine::Camera>();
    // The height check keeps the division below from dividing by zero.
    if (!camera || engine::Screen::height <= 0) return;
    const float aspect = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(aspect));
    engine::Debug::Log("SetCameraFieldofView radio=" + std::string(text) + "  " +
                       std::to_string(engine::Screen::width));
    camera->fieldOfView = FieldOfViewFor(aspect);
}

}  // namespace game
