// The cup holder: cups break one by one, the saucers of a group together.
// It leaves the controller's group registry when its object is destroyed
// from outside (a pooled member going with an object it was parented to).
#include "match/pieces/obstacles/ObsCupHolder.h"

#include <string>

#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/level/Element.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/CarpetLayer.h"

namespace game {

// A hit, a side impact or an ungrouped break goes through DestroyLayer, which swaps the cup object
// for the saucer and then either asks the controller about the group or takes the holder off at
// once. The cup object's active flag is the only record of whether the cup is still whole, so
// impacts, targeting and the break all depend on it. The group number in `obsInfo.status` decides
// joining, click animation and removal. Decorations are rebuilt from the neighbour scan and need
// the base class's layers to exist first.
void ObsCupHolder::Register() {
    engine::ComponentRegistry::Register<ObsCupHolder>("Match.ObsCupHolder");
}

ObsCupHolder::ObsCupHolder() {
    elementId = ElementID::CupHolder;
}

void ObsCupHolder::Awake() {
    elementId = ElementID::CupHolder;
    ConnectedObstacle::Awake();
    obsRootAnim = GetComponent<engine::Animator>();
}

// Undoes what DestroyLayer did to the two objects, so a holder set up again starts with a whole
// cup.
void ObsCupHolder::InitData() {
    ConnectedObstacle::InitData();
    layerCount = 1;
    if (engine::GameObject* c = cup.Get()) c->SetActive(true);
    if (engine::GameObject* p = plate.Get()) p->SetActive(false);
    RefreshStyle();
}

void ObsCupHolder::AddObstacleToSquare() {
    ConnectedObstacle::AddObstacleToSquare();
    PieceHost::Current().AddCupHolderObsToDic(this);
}

// The base scan has to run first: the decorations read `aroundCarpets` and copy a sprite from the
// first entry of `carpetLayers`.
void ObsCupHolder::InitAroundCarpet() {
    ConnectedObstacle::InitAroundCarpet();
    InitDecoration();
}

// The base class picks the candidate; the cast turns another kind of joining obstacle into null.
// Status 0 gets no exception here, so two ungrouped holders compare as equal.
ConnectedObstacle* ObsCupHolder::IsConnectable(Square* arSquare) {
    auto* other = dynamic_cast<ObsCupHolder*>(ConnectedObstacle::IsConnectable(arSquare));
    return other && other->obsInfo.status == obsInfo.status ? other : nullptr;
}

bool ObsCupHolder::IsCupExist() const {
    const engine::GameObject* go = cup.Get();
    return go && go->activeSelf();
}

void ObsCupHolder::PlayCupSwayAnim() {
    if (engine::Animator* anim = GetComponent<engine::Animator>()) anim->Play("cup_sway", 0, 0.0f);
}

void ObsCupHolder::PlayCupClickAnim() {
    if (engine::Animator* anim = GetComponent<engine::Animator>()) anim->SetTrigger("press");
}

// With the cup gone a hit changes nothing: a bare saucer waits for its group to be cleared.
void ObsCupHolder::DestroyBlock(int /*instanceId*/) {
    if (IsCupExist()) DestroyLayer();
}

void ObsCupHolder::SideImpact(int /*elemId*/) {
    if (IsCupExist()) DestroyLayer();
}

// While the cup stands, an empty `flyBombIds` is enough to accept; otherwise the base class
// decides by `id`.
bool ObsCupHolder::CanBeFlyTarget(int id) {
    return (IsCupExist() && flyBombIds.empty()) || BaseElement::CanBeFlyTarget(id);
}

bool ObsCupHolder::DoClick() {
    if (!ConnectedObstacle::DoClick()) return false;
    PieceHost::Current().PlaySameInGroup(obsInfo.status, [](ObsCupHolder* h) { h->PlayCupClickAnim(); });
    return true;
}

void ObsCupHolder::DestroyLayer() {
    PieceHost& host = PieceHost::Current();
    host.CheckObsTarget(static_cast<int>(ElementID::CupHolder));
    LuaFramework::SoundManager::PlaySound(SoundKey::coffee_cup_break, 1.0f);
    host.PlayParticleEffect(PoolObjName::CoffeeCupBroken, transform()->position(), 0.0f);
    // The cup is hidden before the group check below, so IsCupExist already answers false for this
    // holder when its group is examined.
    if (engine::GameObject* c = cup.Get()) c->SetActive(false);
    if (engine::GameObject* p = plate.Get()) p->SetActive(true);
    if (obsInfo.status != 0) {
        // Clearing the group can take this holder with it, so a weak reference is tested before
        // `flyBombIds` is touched again.
        engine::Ref<ObsCupHolder> self(this);
        host.CheckCupClear(obsInfo.status);
        if (!self) return;
    } else {
        DestroyHolder();
    }
    flyBombIds.clear();
}

void ObsCupHolder::DestroyHolder() {
    LuaFramework::SoundManager::PlaySound("cup_saucer_break", 1.0f);
    PieceHost::Current().PlayParticleEffect(PoolObjName::CoffeeMatsBroken, transform()->position(), 0.0f);
    ConnectedObstacle::DestroyBehaviour();
}

// Index 7 is the neighbour below, 3 left, 5 right and 8 below right. Old decorations go first, so
// a repeated scan doesn't pile them up, and without a neighbour below none are made.
void ObsCupHolder::InitDecoration() {
    engine::Transform* root = otherRoot.Get();
    if (!root) return;
    CSExtention::RemoveAllChildren(root);
    if (!aroundCarpets[7]) return;
    const bool left = aroundCarpets[3] != nullptr;
    const bool right = aroundCarpets[5] != nullptr;
    if (engine::SpriteRenderer* under = AddDecoration(25, 2)) {
        // The strip narrows for each side neighbour: 2.0 with none, 1.8 with both, both centred.
        // With one it is 1.9 and shifts 0.03 towards that neighbour, so left alone gives x =
        // -0.03.
        const float s = left == right ? (left ? 1.8f : 2.0f) : 1.9f;
        const float x = left == right ? 0.0f : (left ? -0.03f : 0.03f);
        under->transform()->SetLocalScale(glm::vec3(s, 1.0f, 1.0f));
        under->transform()->SetLocalPosition(glm::vec3(x, -0.55f, 0.0f));
    }
    // The corner piece needs right, below and below right. In a two by two block just the top left
    // holder meets that, so the block's centre is covered once.
    if (right && aroundCarpets[8])
        if (engine::SpriteRenderer* corner = AddDecoration(26, 3)) {
            corner->transform()->SetLocalScale(glm::vec3(1.0f));
            corner->transform()->SetLocalPosition(glm::vec3(0.55f, -0.55f, 0.0f));
        }
}

// Returns null without a root, a first layer or its clone object, so callers must test the result.
// Id 25 loads the sprite "coffeemat_1_25".
engine::SpriteRenderer* ObsCupHolder::AddDecoration(int id, int order) {
    engine::Transform* root = otherRoot.Get();
    CarpetLayer* first = carpetLayers.empty() ? nullptr : carpetLayers.front();
    engine::GameObject* original = first ? first->GetCloneObject() : nullptr;
    if (!root || !original) return nullptr;
    engine::GameObject* copy = engine::Instantiate(original, root);
    auto* sr = copy->GetComponent<engine::SpriteRenderer>();
    if (!sr) return nullptr;
    const std::string atlas = elemInfo ? elemInfo->atlasName : std::string();
    sr->sprite = LuaFramework::ResManager::LoadSprite(atlas, GetImageHeader() + "_1_" + std::to_string(id), true);
    sr->sortingOrder = order;
    return sr;
}

void ObsCupHolder::OnDestroy() {
    PieceHost::Current().RemoveCupHolderObs(this);
    otherRoot.Reset();
    cup.Reset();
    plate.Reset();
    ConnectedObstacle::OnDestroy();
}

void ObsCupHolder::Deserialize(const engine::SerializedObject& fields) {
    ConnectedObstacle::Deserialize(fields);
    otherRoot = fields.ReadComponent<engine::Transform>("otherRoot");
    cup = fields.ReadObject("cup");
    plate = fields.ReadObject("plate");
}

void ObsCupHolder::OnCloned(const engine::CloneMap& map) {
    ConnectedObstacle::OnCloned(map);
    otherRoot = map.Remap(otherRoot);
    cup = map.Remap(cup);
    plate = map.Remap(plate);
}

}  // namespace game
