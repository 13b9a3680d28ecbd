/*
 * Runs a layered box that shows a prize picture and turns into that prize when its last layer
 * breaks. InitData sets the layers and draws the first prize, and later "RoundOver" messages can
 * draw another. Side impacts and direct hits both lead to BreakLayer, which removes a layer, plays
 * a numbered effect and converts the piece at zero. The prize in randomType is shared by the
 * picture and the conversion, so the box becomes what it last drew.
 */
#include "match/pieces/collectibles/ItemBlindBox.h"

#include <algorithm>
#include <string>

#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"

namespace game {

void ItemBlindBox::Register() {
    engine::ComponentRegistry::Register<ItemBlindBox>("Match.ItemBlindBox");
}

// Maps a prize's element id to its picture name. An id added to the draw in RandomBomb needs a
// case here as well.
const char* ItemBlindBox::PrizeSprite(int elemId) {
    switch (elemId) {
        case 1101:
            return "q_7";
        case 1102:
            return "q_5";
        case 1103:
            return "q_6";
        case 1104:
            return "q_4";
        case 1105:
            return "q_8";
        default:
            return "";
    }
}

void ItemBlindBox::Awake() {
    elementId = ElementID::BlindBox;
    srLayers.clear();
    if (engine::Transform* root = layerRoot.Get())
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* sr = root->GetChild(i)->gameObject()->GetComponent<engine::SpriteRenderer>())
                srLayers.push_back(sr);
    // Bound once and kept, because OnEnable and OnDisable must add and remove the same handler.
    roundOver_ = MsgListener::Bind(this, &ItemBlindBox::RandomType);
    DropItem::Awake();
}

void ItemBlindBox::OnEnable() {
    DropItem::OnEnable();
    MessageCenter::Add("RoundOver", roundOver_);
}

void ItemBlindBox::OnDisable() {
    MessageCenter::Remove("RoundOver", roundOver_);
    DropItem::OnDisable();
}

void ItemBlindBox::OnDestroy() {
    MessageCenter::Remove("RoundOver", roundOver_);
    srLayers.clear();
    layerRoot.Reset();
    bombChangeEffect.Reset();
    DropItem::OnDestroy();
}

void ItemBlindBox::SetLayerCount(int value) {
    const int pictures = static_cast<int>(srLayers.size());
    // Capped at the number of pictures found in Awake, which keeps the indexing in RefrishSp
    // within srLayers.
    layerCount = std::min(pictures, value);
    for (int i = 0; i < pictures; ++i)
        if (engine::SpriteRenderer* sr = srLayers[static_cast<std::size_t>(i)])
            sr->gameObject()->SetActive(i == layerCount - 1);
}

void ItemBlindBox::InitData() {
    DropItem::InitData();
    // The layer count must be set before RefrishSp, which loops over it.
    SetLayerCount(defalutLayerCount);
    randomType = RandomBomb();
    RefrishSp();
    showEffectIndex = 0;
}

int ItemBlindBox::RandomBomb() const {
    int pick = randomType;
    while (pick == randomType) pick = mBomb[static_cast<std::size_t>(engine::Random::Range(0, 5))];
    return pick;
}

void ItemBlindBox::RefrishSp() {
    // The layer numbered defalutLayerCount gets no prize picture. With a default of 3, a full box
    // updates layers 0 and 1 and stops at 2; with a default of 1 nothing is updated.
    for (int i = 0; i < layerCount && i + 1 != defalutLayerCount; ++i) {
        engine::SpriteRenderer* layer = srLayers[static_cast<std::size_t>(i)];
        engine::Transform* t = layer ? layer->transform() : nullptr;
        if (!t || t->childCount() == 0) continue;
        auto* picture = t->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
        if (!picture) continue;
        if (engine::ParticleSystem* ps = bombChangeEffect.Get()) ps->Play();
        picture->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::StaticItems, PrizeSprite(randomType));
    }
}

void ItemBlindBox::SideImpact(int elemId) {
    DropItem::SideImpact(elemId);
    BreakLayer();
}

void ItemBlindBox::DestroyCor(bool /*isBombArea*/, bool attacked) {
    // Hits flagged as attacked, and hits on a box already being destroyed, take no layer.
    if (!destroying && !attacked) BreakLayer();
}

void ItemBlindBox::BreakLayer() {
    SetLayerCount(layerCount - 1);
    // Counts breaks since InitData and picks the effect: a box of 2 layers plays effect 1, then
    // effect 2 as it opens.
    ++showEffectIndex;
    PieceHost::Current().PlayParticleEffect(std::string(PoolObjName::BlindBroken) + std::to_string(showEffectIndex),
                                            transform()->position(), 0.0f);
    if (layerCount != 0) return;
    // Set before the change of type, so a DestroyCor call arriving during the change is ignored.
    destroying = true;
    ChangeBombType();
}

void ItemBlindBox::ChangeBombType() {
    ChangeItemTypeByElementID(randomType);
}

void ItemBlindBox::RandomType(BaseMsg& /*msg*/) {
    // While isInit is false, a message only sets it, so the prize drawn in InitData survives that
    // first round.
    if (!isInit) {
        isInit = true;
        return;
    }
    // Later rounds redraw only when the host's AttackBlindBox() returns true.
    if (!PieceHost::Current().AttackBlindBox()) return;
    randomType = RandomBomb();
    RefrishSp();
}

void ItemBlindBox::Deserialize(const engine::SerializedObject& fields) {
    DropItem::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
    bombChangeEffect = fields.ReadComponent<engine::ParticleSystem>("bombChangeEffect");
}

void ItemBlindBox::OnCloned(const engine::CloneMap& map) {
    DropItem::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
    bombChangeEffect = map.Remap(bombChangeEffect);
}

}  // namespace game
