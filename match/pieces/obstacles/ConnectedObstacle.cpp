/*
 * Makes neighbouring obstacles of one element look like a single surface. InitAroundCarpet scans
 * the 3 × 3 block into nine slots, and RefreshStyle turns those slots into a sprite choice for
 * every quarter of every layer, which the CarpetLayer displays then show. A change of layer count
 * redraws the linked obstacles, and a removal empties the links on both sides before the
 * neighbours redraw. The slots are raw pointers, so any new way of removing an obstacle has to
 * pass through Unlink.
 */
#include "match/pieces/obstacles/ConnectedObstacle.h"

#include <algorithm>

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/obstacles/CarpetLayer.h"

namespace game {

namespace {

// 1 / 1.1 as the float the templates expect.
constexpr float kJoinScale = 0.90909094f;

// The neighbours touching each quarter, as (side worth 4, side worth 2, diagonal worth 1).
constexpr int kQuarterNeighbours[4][3] = {{3, 1, 0}, {1, 5, 2}, {7, 3, 6}, {5, 7, 8}};

}  // namespace

void ConnectedObstacle::Register() {
    engine::ComponentRegistry::Register<ConnectedObstacle>("Match.ConnectedObstacle");
}

void ConnectedObstacle::Awake() {
    Obstacle::Awake();
    carpetLayers.clear();
    if (engine::Transform* root = layerRoot.Get())
        carpetLayers = root->gameObject()->GetComponentsInChildren<CarpetLayer>(true);
    transform()->SetLocalScale(glm::vec3(kJoinScale));
}

void ConnectedObstacle::OnDestroy() {
    Unlink();
    layerRoot.Reset();
    carpetLayers.clear();
    Obstacle::OnDestroy();
}

void ConnectedObstacle::InitData() {
    Obstacle::InitData();
    aroundCarpets.fill(nullptr);
}

void ConnectedObstacle::RefreshLayer() {
    if (layerCount == 0) {
        DestroyBehaviour();
        return;
    }
    // Works on a copy, so a redraw that changed the links could not disturb the loop. This
    // obstacle redraws itself through slot 4, which InitAroundCarpet fills when it finds the
    // obstacle in its own cell.
    const auto around = aroundCarpets;
    for (ConnectedObstacle* c : around)
        if (c) c->RefreshStyle();
}

void ConnectedObstacle::DestroyBehaviour() {
    Obstacle::DestroyBehaviour();
    Unlink();
}

// Empties its own slots before telling the neighbours, so that nothing called from here finds the
// old links. A second call, such as OnDestroy after DestroyBehaviour, finds empty slots and does
// nothing.
void ConnectedObstacle::Unlink() {
    const auto around = aroundCarpets;
    aroundCarpets.fill(nullptr);
    for (ConnectedObstacle* c : around)
        if (c && c != this) c->RemoveAroundCarpet(this);
}

void ConnectedObstacle::InitAroundCarpet() {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (board && square && board->maxCol > 0) {
        const int cols = board->maxCol;
        const int n = square->index;
        const int row = (n - 1) / cols;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                // Cell indexes start at 1. With 9 columns, cell 9 is in row 0 and its right-hand
                // candidate 10 is in row 1, so it is refused. The test for below 1 is needed as
                // well: for cell 1 the left candidate is 0, and (0 - 1) / 9 truncates to 0, which
                // would pass as row 0.
                const int index = n + dr * cols + dc;
                // A neighbour across a row end is not one.
                if (index < 1 || (index - 1) / cols != row + dr) continue;
                Square* cell = board->GetSquare(index);
                if (!cell) continue;
                if (ConnectedObstacle* c = IsConnectable(cell))
                    aroundCarpets[static_cast<std::size_t>(3 * (dr + 1) + (dc + 1))] = c;
            }
    }
    RefreshStyle();
}

void ConnectedObstacle::AddObstacleToSquare() {
    Obstacle::AddObstacleToSquare();
    FieldBoard* board = square ? square->field : nullptr;
    if (board && !board->initComplete) board->AddConnectObs(this);
}

ConnectedObstacle* ConnectedObstacle::IsConnectable(Square* arSquare) {
    if (!arSquare) return nullptr;
    BoardObstacle* last = nullptr;
    // If several obstacles in the cell share the element, the last in the list wins.
    for (BoardObstacle* o : arSquare->obstacles)
        if (o->elementIntId == elementIntId) last = o;
    return dynamic_cast<ConnectedObstacle*>(last);
}

void ConnectedObstacle::AddAroundCarpet(ConnectedObstacle* arCarpet, int index, bool refreshStyle) {
    if (index >= 0 && index < 9 && !aroundCarpets[static_cast<std::size_t>(index)])
        aroundCarpets[static_cast<std::size_t>(index)] = arCarpet;
    if (refreshStyle) RefreshStyle();
}

void ConnectedObstacle::RemoveAroundCarpet(ConnectedObstacle* arCarpet) {
    auto it = std::find(aroundCarpets.begin(), aroundCarpets.end(), arCarpet);
    if (it != aroundCarpets.end()) *it = nullptr;
    RefreshStyle();
}

bool ConnectedObstacle::IsExistSameLayerCarpet(int dire, int layer) const {
    if (dire < 0 || dire >= 9) return false;
    const ConnectedObstacle* c = aroundCarpets[static_cast<std::size_t>(dire)];
    return c && c->layerCount >= layer;
}

void ConnectedObstacle::RefreshStyle() {
    // Layers without a display are skipped, and displays above the current layer count are left
    // untouched.
    const int layers = std::min(layerCount, static_cast<int>(carpetLayers.size()));
    for (int layer = 1; layer <= layers; ++layer) {
        std::array<int, 4> codes{};
        std::array<int, 4> extras{};
        for (int q = 0; q < 4; ++q) {
            const int* nb = kQuarterNeighbours[q];
            // Quarter 0 looks at slots 3 (left), 1 (above) and 0 (diagonal). With both sides but
            // no diagonal the code is 4 + 2 = 6, giving part 20 and, if extras are on, extra piece
            // 24. Codes 0 and 1 share a part, so a diagonal alone changes nothing.
            const int code = 4 * IsExistSameLayerCarpet(nb[0], layer) + 2 * IsExistSameLayerCarpet(nb[1], layer) +
                             IsExistSameLayerCarpet(nb[2], layer);
            codes[static_cast<std::size_t>(q)] = code;
            partIds[static_cast<std::size_t>(q)] = kBasePartIds[static_cast<std::size_t>(8 * q + code)];
            extras[static_cast<std::size_t>(q)] =
                code == 6 && withExtra ? kExtraPartIds[static_cast<std::size_t>(q)] : 0;
        }
        if (CarpetLayer* display = carpetLayers[static_cast<std::size_t>(layer - 1)])
            display->SetSprite(partIds, GetImageHeader(), extras, elemInfo);
    }
}

void ConnectedObstacle::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
    fields.Read("withExtra", withExtra);
}

void ConnectedObstacle::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
}

}  // namespace game
