// The visible side of a cell: its own sprites' drawing order, the board's
// border outline, the spawn mask above spawners, and the tutorial lift.
#include <algorithm>
#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteMask.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/BoardObstacle.h"
#include "match/board/BoardPortal.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"

namespace game {

namespace {

engine::GameObject* Pooled(const char* key) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    return pooler->GetPooledObject(key);
}

engine::Transform* Child(engine::Transform* t, const char* name) {
    // Accepts null and searches direct children only, so lookups can be nested: Child(Child(b,
    // "left"), "up") gives null when either level is missing.
    if (!t) return nullptr;
    for (engine::Transform* c : t->Children())
        if (c->gameObject()->name == name) return c;
    return nullptr;
}

}  // namespace

void Square::Awake() {
    // The default squareSize of 109 gives a scale of about 0.917. A squareSize of zero would
    // divide by zero.
    const float s = 100.0f / squareSize;
    transform()->SetLocalScale({s, s, s});
    SprRenderer = gameObject()->GetComponents<engine::SpriteRenderer>();
    // Must follow the renderer lookup, since the saved orders are matched to SprRenderer by index.
    SaveInitOrder();
}

void Square::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("squareSize", squareSize);
    // Without this field borderRoot stays null and SetOutline parents the border pieces to the
    // cell itself.
    if (engine::GameObject* root = fields.ReadObject("borderRoot")) borderRoot = root->transform();
}

// Records the baseline that ResetOrder and SetSortingOrder work from. Calling it while the cell is
// lifted would make the lifted state the new baseline.
void Square::SaveInitOrder() {
    originOrders.clear();
    originLayerIds.clear();
    for (const engine::SpriteRenderer* r : SprRenderer) {
        // A null renderer still gets an entry, which keeps the three lists aligned.
        originOrders.push_back(r ? r->sortingOrder : 0);
        originLayerIds.push_back(r ? engine::SortingLayer::NameToID(r->sortingLayerName) : 0);
    }
}

void Square::ResetOrder() {
    for (std::size_t i = 0; i < SprRenderer.size() && i < originOrders.size(); ++i) {
        if (!SprRenderer[i]) continue;
        SprRenderer[i]->sortingOrder = originOrders[i];
        SprRenderer[i]->sortingLayerName = engine::SortingLayer::IDToName(originLayerIds[i]);
    }
}

void Square::SetSortingOrder(int order) {
    if (SprRenderer.empty() || originOrders.empty()) return;
    // Offsets come from the saved orders, not the current ones, so repeated calls don't add up.
    // With saved orders 5 and 7, order 0 gives 0 and 2.
    for (std::size_t i = 0; i < SprRenderer.size() && i < originOrders.size(); ++i)
        if (SprRenderer[i]) SprRenderer[i]->sortingOrder = order - originOrders[0] + originOrders[i];
}

void Square::SetSortingLayer(const std::string& layerName) {
    const std::string name = engine::SortingLayer::Canonical(layerName);
    for (engine::SpriteRenderer* r : SprRenderer)
        if (r) r->sortingLayerName = name;
}

std::string Square::GetSortingLayerName() const {
    return SprRenderer.empty() || !SprRenderer[0] ? "" : SprRenderer[0]->sortingLayerName;
}

int Square::GetIndexBySortingName(const std::string& name) {
    static const std::map<std::string, int> ranks{{"Rug", 1},      {"Item mask", 2}, {"Default", 3},
                                                  {"Obstacle", 4}, {"FlyItem", 5},   {"UI", 6}};
    auto it = ranks.find(engine::SortingLayer::Canonical(name));
    return it == ranks.end() ? 0 : it->second;
}

int Square::GetBorderAngle(glm::ivec2 pos) {
    if (pos == glm::ivec2(1, 0)) return 90;
    if (pos == glm::ivec2(-1, 0)) return 270;
    if (pos == glm::ivec2(0, 1)) return 0;
    if (pos == glm::ivec2(0, -1)) return 180;
    // Reached only by vectors that are not one of the four unit steps.
    return pos.x == 0 ? 180 : 270;
}

// Walks the open sides, those facing a hole or the board's edge, and looks at the side 90 degrees
// further round and the diagonal between them. A real diagonal cell gives an inner corner, and the
// straight edge stays. If neither is real, one outer corner covers both sides. For the up side (0,
// 1), the next side is right (1, 0) and the diagonal is (1, 1).
void Square::SetOutline() {
    if (!field) return;
    auto real = [this](int c, int r) {
        const Square* s = field->GetSquare(c, r, false);
        return s && !s->isSqNone;
    };
    std::vector<glm::ivec2> open;
    for (glm::ivec2 d : field->crossSquareSize)
        if (!real(col + d.x, row + d.y)) open.push_back(d);
    if (open.empty()) return;
    // Kept apart from `open` because the loop below erases covered sides while still iterating
    // over `open`.
    std::vector<glm::ivec2> remaining = open;
    std::map<int, engine::Transform*> corners;
    engine::Transform* parent = borderRoot ? borderRoot : transform();
    auto place = [&](const char* pool, int angle) -> engine::Transform* {
        engine::GameObject* piece = Pooled(pool);
        if (!piece) return nullptr;
        engine::Transform* t = piece->transform();
        t->SetParent(parent, false);
        // The parent may sit elsewhere, so the world position is set after parenting to put the
        // piece on this cell.
        t->SetPosition(transform()->position());
        t->SetLocalScale(glm::vec3(1.0f));
        t->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(angle)});
        return t;
    };
    for (glm::ivec2 d : open) {
        const int angle = GetBorderAngle(d);
        const glm::ivec2 next(d.y, -d.x);
        if (real(col + d.x + d.y, row + d.y - d.x)) {
            place(PoolObjName::InCorner, angle);
        } else if (real(col + next.x, row + next.y)) {
            // the straight edge of d is drawn below
        } else {
            engine::Transform* corner = place(PoolObjName::OutCorner, angle);
            if (corner) {
                // A pooled corner may still carry the cropping from earlier use.
                ResetOutBorder(corner);
                corner->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(angle)});
                corners[angle] = corner;
                // Outer corners 90 degrees apart share a side, so one is trimmed against the
                // other. Both neighbours are looked up because either may have been placed first;
                // the corner further round is always passed first. The modulo wraps 270 + 90 to 0.
                if (auto it = corners.find((angle + 90) % 360); it != corners.end()) CropOutBorder(it->second, corner);
                if (auto it = corners.find((angle + 270) % 360); it != corners.end()) CropOutBorder(corner, it->second);
            }
            std::erase(remaining, next);
            std::erase(remaining, d);
        }
    }
    for (glm::ivec2 d : remaining) place(PoolObjName::Border, GetBorderAngle(d));
}

// Undoes both halves of CropOutBorder: the hidden "left" part and the shortened "up" part. The two
// methods must be changed together.
void Square::ResetOutBorder(engine::Transform* border) {
    engine::Transform* left = Child(border, "left");
    if (left) left->gameObject()->SetActive(true);
    if (engine::Transform* up = Child(left, "up")) {
        up->SetLocalPosition({0.72f, 0.1024973f, 0.0f});
        up->SetLocalScale({4.42502f, 1.0f, 1.0f});
    }
}

void Square::CropOutBorder(engine::Transform* border1, engine::Transform* border2) {
    if (engine::Transform* left = Child(border1, "left")) left->gameObject()->SetActive(false);
    if (engine::Transform* up = Child(Child(border2, "left"), "up")) {
        const glm::vec3 p = up->localPosition();
        up->SetLocalPosition({p.x, 0.0f, p.z});
        up->SetLocalScale({3.4f, 1.0f, 1.0f});
    }
}

// Neighbouring spawners must be handled left to right, since each takes its count from the left
// one and hides that mask. In a run of three the counts become 1, 2 and 3, and only the last mask
// stays active, stretched over the run.
void Square::SetMask() {
    if (!isEnterPoint || !field) return;
    if (Square* left = GetNeighborLeft(); left && left->isEnterPoint) {
        sameRowCount = left->sameRowCount + 1;
        if (engine::GameObject* mask = left->maskNode.Get()) mask->SetActive(false);
    }
    engine::GameObject* prefab = field->maskPrefab.Get();
    if (!prefab) return;
    const float cell = BoardHost::Current().Tuning().squareWidth;
    engine::GameObject* mask = engine::Instantiate(prefab, transform());
    if (!mask) return;
    engine::Transform* t = mask->transform();
    const glm::vec3 templateScale = prefab->transform()->localScale();
    const glm::vec3 cellPos = transform()->position();
    t->SetPosition({cellPos.x, cellPos.y + templateScale.y * 0.5f + cell * 0.5f, cellPos.z});
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 scale = t->localScale();
    t->SetLocalScale({static_cast<float>(sameRowCount), scale.y, scale.z});
    const float ownScaleX = transform()->localScale().x;
    const glm::vec3 local = t->localPosition();
    // Shifts the mask back to the middle of the run; dividing by the cell's own scale cancels its
    // effect on the child. For three spawners at scale 0.917 the local x is about -1.09. It
    // follows the world placement above because it keeps the resulting y and z.
    t->SetLocalPosition({(sameRowCount - 1) * -0.5f / ownScaleX, local.y, local.z});
    if (auto* sm = mask->GetComponent<engine::SpriteMask>()) {
        sm->isCustomRangeActive = true;
        sm->backSortingLayerName = sm->frontSortingLayerName = "Item mask";
        // Each row gets its own band of ten orders: row 2 covers -20 to -10.
        sm->backSortingOrder = -row * 10;
        sm->frontSortingOrder = 10 - row * 10;
    }
    maskNode = mask;
}

// Built afresh on each call from what the cell holds then, so ResetOrderFromGuide resets the
// pieces present at that time, not a list remembered from the lift.
std::vector<BaseElement*> Square::LiftedPieces() const {
    std::vector<BaseElement*> pieces;
    auto add = [&](BaseElement* e) {
        if (e) pieces.push_back(e);
    };
    add(item_);
    for (BoardObstacle* o : obstacles) add(o);
    for (BoardObstacle* p : placeholderObs)
        if (!p->attackable) add(p->belongToObs);
    if (isCollectionPort) add(bathtub);
    add(PortalPieceOf(obsPortalEnterance));
    add(PortalPieceOf(obsPortalExit));
    add(rug);
    return pieces;
}

void Square::SetHighlightInGuide() {
    SetSortingLayer("UI");
    SetSortingOrder(0);
    // The first renderer leaves the lifted layer again but keeps order 0.
    if (!SprRenderer.empty() && SprRenderer[0]) SprRenderer[0]->sortingLayerName = "Board";
    // The backdrop comes with the tutorial's cell outline; it is placed when
    // the board has a template for it.
    if (field && field->guideBg) guideBackdrop_ = engine::Instantiate(field->guideBg.Get(), transform());
    for (BaseElement* piece : LiftedPieces()) {
        // The rank must be read before the layer changes, or every piece would count as "UI". Once
        // all share one layer, the added order keeps the old layer stacking: "Default" adds 30 and
        // "Obstacle" 40.
        piece->AddSortingOrder(10 * GetIndexBySortingName(piece->GetSortingLayerID()));
        piece->SetSortingLayer("UI");
    }
}

void Square::ResetOrderFromGuide() {
    ResetOrder();
    // The null check lets this run on a cell that has no backdrop.
    if (engine::GameObject* backdrop = guideBackdrop_.Get()) engine::Destroy(backdrop);
    guideBackdrop_.Reset();
    guideSquareBg = nullptr;
    for (BaseElement* piece : LiftedPieces()) piece->ResetOrder();
}

}  // namespace game
