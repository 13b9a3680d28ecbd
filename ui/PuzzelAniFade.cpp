/*
 * Ramps one float, "_Radius", on the materials of the listed images. Awake collects those
 * materials from mig, so the images must be in place before it runs. StartDoFade then lets Update
 * raise the value frame by frame until it stays at the target.
 */
#include "ui/PuzzelAniFade.h"

#include <algorithm>

#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"

namespace game {

void PuzzelAniFade::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("time", time);
    fields.Read("targetVaule", targetVaule);
    for (engine::GameObject* go : fields.ReadObjects("mig"))
        if (auto* image = go->GetComponent<engine::Image>()) mig.emplace_back(image);
}

void PuzzelAniFade::OnCloned(const engine::CloneMap& map) {
    for (engine::Ref<engine::Image>& image : mig) image = map.Remap(image);
}

void PuzzelAniFade::Awake() {
    LightMaterial.clear();
    for (const engine::Ref<engine::Image>& image : mig)
        if (const engine::Image* i = image.Get()) LightMaterial.push_back(i->material);
}

void PuzzelAniFade::OnEnable() {
    Intensity = 0.0f;
    SetRadius(0.0f);
}

void PuzzelAniFade::Update() {
    if (!isStart) return;
    // With 3000 in 0.9 s, a frame of 0.018 s adds 60; a time of 0 or less reaches the target in
    // one update.
    const float step = time > 0.0f ? engine::Time::deltaTime() * targetVaule / time : targetVaule;
    currentVaule = std::min(targetVaule, currentVaule + step);
    SetRadius(currentVaule);
}

void PuzzelAniFade::SetRadius(float radius) const {
    for (const engine::Ref<engine::Material>& material : LightMaterial)
        if (engine::Material* m = material.Get()) m->SetFloat("_Radius", radius);
}

}  // namespace game
