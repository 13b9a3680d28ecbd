/*
 * Colours a burst by limiting the texture sheet animation of its systems to the frames of one
 * colour, then plays it. Deserialize collects the systems as references, OnCloned remaps them and
 * Awake builds from them the pointer list that SetColor walks. Entries without a particle system
 * are dropped on loading.
 */
#include "match/pieces/effects/SimpleItemPSCtrl.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"

namespace game {

namespace {

constexpr float kSheetFrames = 36.0f;
constexpr int kFramesPerColor = 4;

}  // namespace

void SimpleItemPSCtrl::Register() {
    engine::ComponentRegistry::Register<SimpleItemPSCtrl>("Match.SimpleItemPSCtrl");
}

void SimpleItemPSCtrl::Deserialize(const engine::SerializedObject& fields) {
    BaseParticle::Deserialize(fields);
    fields.Read("isDouble", isDouble);
    psRefs_.clear();
    for (engine::GameObject* go : fields.ReadObjects("multiPs"))
        if (auto* ps = go ? go->GetComponent<engine::ParticleSystem>() : nullptr) psRefs_.emplace_back(ps);
}

// Must run before Awake, or the clone's multiPs would hold the template's systems and SetColor
// would recolour those.
void SimpleItemPSCtrl::OnCloned(const engine::CloneMap& map) {
    for (auto& ref : psRefs_) ref = map.Remap(ref);
}

void SimpleItemPSCtrl::Awake() {
    BaseParticle::Awake();
    multiPs.clear();
    for (const auto& ref : psRefs_)
        if (engine::ParticleSystem* ps = ref.Get()) multiPs.push_back(ps);
}

void SimpleItemPSCtrl::OnDestroy() {
    multiPs.clear();
    BaseParticle::OnDestroy();
}

void SimpleItemPSCtrl::ShowParticle(int color, bool /*isDouble*/) {
    SetColor(color);
}

void SimpleItemPSCtrl::SetColor(int index) {
    for (engine::ParticleSystem* ps : multiPs) {
        engine::MinMaxCurve& curve = ps->textureSheetAnimation.frameOverTime;
        curve.mode = engine::MinMaxCurve::Mode::TwoConstants;
        // The curve takes fractions of the sheet, not frame numbers: index 2 gives 8/36 to 12/36,
        // about 0.222 to 0.333. Indices 0 to 8 stay within the sheet, as 36 frames hold 9 groups
        // of 4.
        curve.constantMin = static_cast<float>(kFramesPerColor * index) / kSheetFrames;
        curve.constantMax = static_cast<float>(kFramesPerColor * index + kFramesPerColor) / kSheetFrames;
    }
    PlayEffect(nullptr);
}

}  // namespace game
