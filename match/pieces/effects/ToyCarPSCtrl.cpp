#include "match/pieces/effects/ToyCarPSCtrl.h"

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "match/pieces/effects/SimpleItemPSCtrl.h"

namespace game {

void ToyCarPSCtrl::Register() {
    engine::ComponentRegistry::Register<ToyCarPSCtrl>("Match.ToyCarPSCtrl");
}

void ToyCarPSCtrl::Deserialize(const engine::SerializedObject& fields) {
    BaseParticle::Deserialize(fields);
    fields.Read("startIndex", startIndex);
    psRefs_.clear();
    for (engine::GameObject* go : fields.ReadObjects("multiPs"))
        if (auto* ps = go ? go->GetComponent<engine::ParticleSystem>() : nullptr) psRefs_.emplace_back(ps);
}

void ToyCarPSCtrl::OnCloned(const engine::CloneMap& map) {
    for (auto& ref : psRefs_) ref = map.Remap(ref);
}

void ToyCarPSCtrl::Awake() {
    BaseParticle::Awake();
    multiPs.clear();
    for (const auto& ref : psRefs_)
        if (engine::ParticleSystem* ps = ref.Get()) multiPs.push_back(ps);
}

void ToyCarPSCtrl::OnDestroy() {
    BaseParticle::OnDestroy();
    multiPs.clear();
}

void ToyCarPSCtrl::ShowParticle(int color) {
    SetColor(color);
}

void ToyCarPSCtrl::SetColor(int index) {
    ShowColourFrames(multiPs, index);
    PlayEffect(nullptr);
}

}  // namespace game
