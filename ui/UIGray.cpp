/*
 * Swaps the material on graphics to show or clear the grey look, with one lazily made material
 * shared by all instances.
 */
#include "ui/UIGray.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Shader.h"

namespace game {

engine::Material* UIGray::GrayMaterial() {
    // Shared by every greyed element for the whole run, as the design asks.
    static std::unique_ptr<engine::Material> gray;
    if (!gray) {
        gray = std::make_unique<engine::Material>(engine::Shader::Find("UI/Gray"));
        gray->name = "UI/Gray";
    }
    return gray.get();
}

void UIGray::SetIsGray(bool gray) {
    // The flag starts false, so a first call with false leaves the materials alone. Graphics added
    // under a greyed element stay as they are until the state changes.
    if (gray == _isGray) return;
    _isGray = gray;
    engine::Material* material = gray ? GrayMaterial() : nullptr;
    if (OnlySelf) {
        if (auto* own = GetComponent<engine::Graphic>()) own->material = material;
        return;
    }
    for (engine::Graphic* graphic : gameObject()->GetComponentsInChildren<engine::Graphic>())
        graphic->material = material;
}

}  // namespace game
