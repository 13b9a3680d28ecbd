/*
 * Small null-tolerant helpers over scene elements. The public functions test their elements first,
 * then pass the work on, so the result of a failed lookup can be handed straight to a setter. The
 * two recursive walkers, FindDeep and SetLayerDeep, make no such test themselves and rely on their
 * callers for it.
 */
#include "ui/UIUtil.h"

#include <nlohmann/json.hpp>

#include "core/resources/ResManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "ui/EffectUIDepthAnchor.h"
#include "ui/UICommonTool.h"

namespace game {
namespace {

// Depth first: the whole subtree of one child is searched before its next sibling. With children A
// and X, where A also holds an X, the X inside A is returned. The parent's own name is not
// compared.
engine::Transform* FindDeep(const engine::Transform* parent, const std::string& name) {
    for (engine::Transform* child : parent->Children()) {
        if (child->gameObject()->name == name) return child;
        if (engine::Transform* below = FindDeep(child, name)) return below;
    }
    return nullptr;
}

void SetLayerDeep(engine::GameObject* go, int layer) {
    go->layer = layer;
    for (engine::Transform* child : go->transform()->Children()) SetLayerDeep(child->gameObject(), layer);
}

}  // namespace

engine::GameObject* UIUtil::GetUIEffect(const std::string& path, engine::Transform* parent, engine::Graphic* target,
                                        int offset) {
    engine::GameObject* effect = LuaFramework::ResManager::SpawnPrefabAlone(path, parent);
    // Without a target the effect is still returned, just not anchored.
    if (effect && target) EffectUIDepthAnchor::AddAnchor(effect, target, offset);
    return effect;
}

void UIUtil::AddEffectAnchor(engine::GameObject* go, engine::Graphic* target, int offset) {
    if (go) EffectUIDepthAnchor::AddAnchor(go, target, offset);
}

void UIUtil::SetLocalPos(engine::Transform* t, float x, float y, float z) {
    if (t) t->SetLocalPosition({x, y, z});
}

void UIUtil::SetPos(engine::Transform* t, float x, float y, float z) {
    if (t) t->SetPosition({x, y, z});
}

void UIUtil::SetPos(engine::Transform* t, const engine::Transform* reference, float x, float y, float z) {
    if (t && reference) t->SetPosition(reference->position() + glm::vec3(x, y, z));
}

void UIUtil::SetLocalRotation(engine::Transform* t, float x, float y, float z) {
    if (t) t->SetLocalEulerAngles({x, y, z});
}

engine::Transform* UIUtil::GetChildByName(const engine::Transform* parent, const std::string& name) {
    return parent ? parent->Find(name) : nullptr;
}

engine::Component* UIUtil::GetChildByName(const engine::Transform* parent, const std::string& typeName,
                                          const std::string& name, bool deep) {
    if (!parent) return nullptr;
    // The deep search compares whole object names, so a slash-separated path works only with deep
    // off.
    const engine::Transform* child = deep ? FindDeep(parent, name) : parent->Find(name);
    return child ? UICommonTool::GetComponent(child, typeName) : nullptr;
}

float UIUtil::ScaleParticleSystem(engine::GameObject* go, bool local) {
    if (!go) return 0.0f;
    const std::vector<engine::ParticleSystem*> systems = go->GetComponentsInChildren<engine::ParticleSystem>(true);
    if (systems.empty()) return 1.0f;
    const float s = local ? go->transform()->localScale().x : go->transform()->lossyScale().x;
    // The factor is applied to the current size, so calls add up: at scale 2, a start size of 1
    // becomes 2, then 4.
    for (engine::ParticleSystem* system : systems) system->startSizeMultiplier *= s;
    return s;
}

void UIUtil::SetLayer(engine::GameObject* go, int layer) {
    if (go) SetLayerDeep(go, layer);
}

glm::vec2 UIUtil::GetMousePosition() {
    return glm::vec2(engine::Input::mousePosition());
}

std::vector<std::string> UIUtil::AsStringArray(const std::string& jsonArray) {
    std::vector<std::string> out;
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so takes the same error branch.
    const nlohmann::json parsed = nlohmann::json::parse(jsonArray, nullptr, false);
    if (!parsed.is_array()) {
        engine::Debug::LogError("UIUtil.AsStringArray: not a JSON array");
        return out;
    }
    // For example, ["a", 1, null] gives the texts a, 1 and null.
    for (const nlohmann::json& element : parsed)
        out.push_back(element.is_string() ? element.get<std::string>() : element.dump());
    return out;
}

}  // namespace game
