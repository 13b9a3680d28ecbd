/*
 * Wears a carpet down layer by layer and shows one display for each layer left. InitData takes the
 * count from the level record and RefreshLayer fits it to the displays. A hit passes
 * DestroyBlock's test of the piece above before DestroyLayer lowers the count. DestroyBehaviour
 * then reports the removal and lets placeholders in the cell check whether they are free.
 */
#include "match/pieces/obstacles/ObsCarpet.h"

#include <string>
#include <vector>

#include "core/pools/PoolObjName.h"
#include "core/sound/SoundManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/SplashParticles.h"
#include "match/pieces/obstacles/CarpetLayer.h"
#include "match/pieces/obstacles/MultiGridObstacle.h"

namespace game {

void ObsCarpet::Register() {
    engine::ComponentRegistry::Register<ObsCarpet>("Match.ObsCarpet");
}

ObsCarpet::ObsCarpet() {
    elementId = ElementID::Carpet;
}

void ObsCarpet::Awake() {
    elementId = ElementID::Carpet;
    ConnectedObstacle::Awake();
}

void ObsCarpet::InitData() {
    ConnectedObstacle::InitData();
    SetLayerCount(obsInfo.layerNum);
}

void ObsCarpet::RefreshLayer() {
    const int displays = static_cast<int>(carpetLayers.size());
    // A record with 5 layers on a carpet with 3 displays is cut to 3. This pass then stops, before
    // touching the displays.
    if (layerCount > displays) {
        SetLayerCount(displays);
        return;
    }
    for (int i = 0; i < displays; ++i)
        if (CarpetLayer* display = carpetLayers[static_cast<std::size_t>(i)])
            display->gameObject()->SetActive(i < layerCount);
    ConnectedObstacle::RefreshLayer();
}

void ObsCarpet::DestroyBlock(int /*instanceId*/) {
    if (!square || layerCount <= 0) return;
    // An empty cell lets the hit through. An intact piece that is neither a bomb nor a colour
    // piece shields the carpet.
    if (const BoardItem* item = square->Item();
        item && !item->destroying && !item->isBomb && !IsColourId(item->elementIntId))
        return;
    DestroyLayer();
}

void ObsCarpet::DestroyLayer() {
    LuaFramework::SoundManager::PlaySound("obs_64_" + std::to_string(engine::Random::Range(1, 4)), 1.0f);
    const glm::vec3 at = transform()->position();
    SetLayerCount(layerCount - 1);
    // The splash colour follows the count after the hit: going from 3 layers to 2 uses 2.
    if (engine::GameObject* fx = PieceHost::Current().PlayParticleEffect(PoolObjName::CarpetBrokenEffect, at, 0.0f))
        if (auto* splash = fx->GetComponent<SplashParticles>()) splash->SetColor(layerCount);
}

bool ObsCarpet::CanBeFlyTarget(int id) {
    BoardObstacle* top = square ? square->GetTopObstacle() : nullptr;
    if (!top || !top->attackable) return false;
    // With two layers and one bomb aimed, another is accepted; with two aimed, the base check
    // decides by id.
    return FlyTargetCount() < layerCount || BaseElement::CanBeFlyTarget(id);
}

void ObsCarpet::DestroyBehaviour() {
    // The cell is saved first, so the check below does not depend on square surviving the base
    // removal. The placeholder list is copied because CheckEscapable could change it during the
    // walk.
    Square* cell = square;
    ConnectedObstacle::DestroyBehaviour();
    PieceHost::Current().CheckTarget(this, true);
    if (!cell) return;
    // What lay under the carpet may now be free.
    const std::vector<BoardObstacle*> held = cell->placeholderObs;
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (auto* p = dynamic_cast<ObsPlaceholder*>(*it)) p->CheckEscapable();
}

bool ObsCarpet::DoClick() {
    if (!ConnectedObstacle::DoClick()) return false;
    PieceHost::Current().PlayParticleEffect(PoolObjName::CarpetClick, transform()->position(), 0.0f);
    return true;
}

}  // namespace game
