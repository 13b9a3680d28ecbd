/*
 * Reuses the burst of SimpleItemPSCtrl, adding one loaded setting and a ShowParticle that needs
 * only the colour and passes it to SetColor.
 */
#include "match/pieces/effects/ToyCarPSCtrl.h"

#include "engine/ComponentRegistry.h"
#include "engine/SerializedObject.h"

namespace game {

void ToyCarPSCtrl::Register() {
    engine::ComponentRegistry::Register<ToyCarPSCtrl>("Match.ToyCarPSCtrl");
}

void ToyCarPSCtrl::Deserialize(const engine::SerializedObject& fields) {
    SimpleItemPSCtrl::Deserialize(fields);
    fields.Read("startIndex", startIndex);
}

void ToyCarPSCtrl::ShowParticle(int color) {
    SetColor(color);
}

}  // namespace game
