/*
 * Small components that push inspector or animated values into renderer materials. Two of them
 * compare the public value with the last one written in Update and touch the material only on a
 * change. The render-queue component writes once in Awake, and the last class here only registers
 * itself. Property ids are looked up in Awake and turned back into names for each write.
 */
#include "avatar/MaterialDrivers.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Shader.h"

namespace game {

using engine::Shader;

// The cached renderer, ids and last written value stay at their defaults, so a clone resolves its
// own renderer in Awake.
DitherTransparency::DitherTransparency(const DitherTransparency& other) : MonoBehaviour(other), alpha(other.alpha) {}

void DitherTransparency::Register() {
    engine::ComponentRegistry::Register<DitherTransparency>("DitherTransparency");
}

void DitherTransparency::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("alpha", alpha);
}

void DitherTransparency::Awake() {
    engine::Renderer* r = GetComponent<engine::Renderer>();
    renderer_ = r;
    // The shared material is enough to read the shader name; Update asks for material() only when
    // there is a value to write.
    engine::Material* m = r ? r->sharedMaterial.Get() : nullptr;
    if (!m) return;
    const std::string& shader = m->shaderName();
    // At most one id is set, and Update treats 0 as unset. The order matters: a shader name
    // containing both texts gets "_Color".
    if (shader.find("Dither Transparency") != std::string::npos)
        colorId_ = Shader::PropertyToID("_Color");
    else if (shader.find("changjing_") != std::string::npos)
        floatId_ = Shader::PropertyToID("_alpha");
    else
        colorId_ = Shader::PropertyToID("_BaseColor");
}

void DitherTransparency::Update() {
    engine::Renderer* r = renderer_.Get();
    // _alpha starts at -1, so the first Update writes any alpha from 0 to 1, including the default
    // of 1.
    if (!r || alpha == _alpha) return;
    engine::Material* m = r->material();
    if (!m) return;
    if (floatId_) {
        m->SetFloat(Shader::PropertyName(floatId_), alpha);
    } else if (colorId_) {
        const std::string name = Shader::PropertyName(colorId_);
        // Reads the colour first so that only its alpha changes and the tint stays.
        glm::vec4 c = m->GetColor(name);
        c.a = alpha;
        m->SetColor(name, c);
    }
    _alpha = alpha;
}

// The material reference is left out; otherwise a clone would write to the original's material
// until its own Start.
SetDissolveOffset::SetDissolveOffset(const SetDissolveOffset& other)
    : MonoBehaviour(other), offset(other.offset), dissolveDirect(other.dissolveDirect) {}

void SetDissolveOffset::Register() {
    engine::ComponentRegistry::Register<SetDissolveOffset>("SetDissolveOffset");
}

void SetDissolveOffset::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("offset", offset);
    fields.Read("dissolveDirect", dissolveDirect);
}

void SetDissolveOffset::Awake() {
    offsetId_ = Shader::PropertyToID("_DissolveOffset");
    directId_ = Shader::PropertyToID("_DissolveDirect");
    onId_ = Shader::PropertyToID("_DissolveOn");
}

void SetDissolveOffset::Start() {
    engine::Renderer* r = GetComponent<engine::Renderer>();
    engine::Material* m = r ? r->material() : nullptr;
    material_ = m;
    if (!m) return;
    // A zero direction means "not set" and leaves the direction already in the material.
    if (dissolveDirect != glm::vec3(0.0f))
        m->SetVector(Shader::PropertyName(directId_), glm::vec4(dissolveDirect, 0.0f));
    m->SetFloat(Shader::PropertyName(onId_), 1.0f);
    OnApply();
}

void SetDissolveOffset::OnEnable() {
    // On the first enable this does nothing, since material_ is only set in Start, which applies
    // the offset itself. On later enables it writes the current offset again.
    OnApply();
}

void SetDissolveOffset::OnApply() {
    engine::Material* m = material_.Get();
    if (!m) return;
    m->SetFloat(Shader::PropertyName(offsetId_), offset);
    // Recorded only after a real write, so Update does not take a skipped one as done.
    _curOffset = offset;
}

void SetDissolveOffset::Update() {
    if (material_ && offset != _curOffset) OnApply();
}

void ShaderRenderQueue::Register() {
    engine::ComponentRegistry::Register<ShaderRenderQueue>("ShaderRenderQueue");
}

void ShaderRenderQueue::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("RenderQueue", RenderQueue);
}

void ShaderRenderQueue::Awake() {
    // Renderers or materials added to the subtree after Awake keep their own queue.
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>())
        for (engine::Material* m : r->materials())
            if (m) m->SetRenderQueue(RenderQueue);
}

void ShaderCtrl::Register() {
    engine::ComponentRegistry::Register<ShaderCtrl>("ShaderCtrl");
}

}  // namespace game
