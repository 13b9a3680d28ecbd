/*
 * Copies an animated value into a material float, using the material that Start fetches.
 */
#include "ui/TiltParam.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/RawImage.h"
#include "engine/SerializedObject.h"

namespace game {

void TiltParam::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("key", key);
    fields.Read("value", value);
}

void TiltParam::Start() {
    if (const auto* image = GetComponent<engine::RawImage>()) material = image->material;
}

void TiltParam::Update() {
    engine::Material* m = material.Get();
    // lastValue starts at 0, so a value of 0 is not written until another has been.
    if (!m || value == lastValue) return;
    m->SetFloat(key, value);
    lastValue = value;
}

}  // namespace game
