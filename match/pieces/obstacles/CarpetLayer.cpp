/*
 * Draws one layer of a joined surface from four quarter sprites, plus an extra piece wherever a
 * quarter asks for one. SetSprite does the work: it empties the extras root, loads each quarter's
 * sprite by name and clones the quarter when an extra is wanted. The serialized layer number goes
 * into the sprite names, so two displays given the same ids load different sprites.
 */
#include "match/pieces/obstacles/CarpetLayer.h"

#include "core/resources/ResManager.h"
#include "core/util/CSExtention.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/level/Element.h"

namespace game {

namespace {

constexpr float kExtraOffset = 0.825f;

std::string PartName(const std::string& header, int layer, int id) {
    return header + "_" + std::to_string(layer) + "_" + std::to_string(id);
}

}  // namespace

void CarpetLayer::Register() {
    engine::ComponentRegistry::Register<CarpetLayer>("Match.CarpetLayer");
}

void CarpetLayer::SetSprite(const std::array<int, 4>& baseIds, const std::string& header,
                            const std::array<int, 4>& extrasIds, const Element* info) {
    engine::Transform* extras = extrasRoot.Get();
    // Old extras go first; otherwise each redraw would pile new clones on top of them. Without an
    // extras root only the four quarters are drawn.
    if (extras) CSExtention::RemoveAllChildren(extras);
    const std::string atlas = info ? info->atlasName : std::string();
    for (std::size_t i = 0; i < 4; ++i) {
        engine::SpriteRenderer* part = baseParts[i].Get();
        if (!part) continue;
        part->sprite = LuaFramework::ResManager::LoadSprite(atlas, PartName(header, layer, baseIds[i]), true);
        if (extrasIds[i] <= 0 || !extras) continue;
        engine::GameObject* copy = engine::Instantiate(part->gameObject(), extras);
        if (auto* r = copy->GetComponent<engine::SpriteRenderer>())
            r->sprite = LuaFramework::ResManager::LoadSprite(atlas, PartName(header, layer, extrasIds[i]), true);
        const glm::vec3 at = part->transform()->localPosition();
        // The clone keeps only the signs of its quarter's position: a quarter at (-0.4, 0.4) puts
        // the extra at (-0.825, 0.825). A coordinate of exactly 0 counts as negative.
        copy->transform()->SetLocalPosition(
            {at.x > 0.0f ? kExtraOffset : -kExtraOffset, at.y > 0.0f ? kExtraOffset : -kExtraOffset, 0.0f});
    }
}

engine::GameObject* CarpetLayer::GetCloneObject() const {
    engine::SpriteRenderer* part = baseParts[0].Get();
    return part ? part->gameObject() : nullptr;
}

void CarpetLayer::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("layer", layer);
    const char* names[] = {"part0", "part1", "part2", "part3"};
    // Slot i must stay the quarter that entry i of SetSprite's id arrays describes.
    for (std::size_t i = 0; i < 4; ++i) baseParts[i] = fields.ReadComponent<engine::SpriteRenderer>(names[i]);
    extrasRoot = fields.ReadComponent<engine::Transform>("extrasRoot");
}

void CarpetLayer::OnDestroy() {
    for (auto& part : baseParts) part.Reset();
    extrasRoot.Reset();
}

void CarpetLayer::OnCloned(const engine::CloneMap& map) {
    baseParts[0] = map.Remap(baseParts[0]);
    baseParts[1] = map.Remap(baseParts[1]);
    baseParts[2] = map.Remap(baseParts[2]);
    baseParts[3] = map.Remap(baseParts[3]);
    extrasRoot = map.Remap(extrasRoot);
}

}  // namespace game
