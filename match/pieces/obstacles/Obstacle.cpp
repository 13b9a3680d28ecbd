/*
 * Supplies what the obstacle kinds share: layer display, removal, and the bookkeeping of running
 * collect animations. A changed layer count goes through RefreshLayer, which shows one sprite and
 * calls DestroyBehaviour once nothing is left. DestroyBehaviour frees the cell, then pools the
 * object. SetPlayAnimCount feeds the level's collecting count, and its return to zero leads to
 * CheckAfterCollecting, which picks the check that suits the state of the game.
 */
#include "match/pieces/obstacles/Obstacle.h"

#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/Obstacles_private.h"

namespace game {

namespace {

// 100 / 109 as the float the templates expect.
constexpr float kUnitScale = 0.9174312f;

}  // namespace

void Obstacle::Register() {
    engine::ComponentRegistry::Register<Obstacle>("Match.Obstacle");
}

Obstacle::Obstacle() {
    canMoveOut = false;
    attackable = true;
    canTouch = true;
    layerCount = 1;
}

void Obstacle::Awake() {
    engine::Transform* t = transform();
    // Only a scale of exactly 1 is replaced; a template with its own scale keeps it, and an object
    // already scaled is not shrunk again.
    if (t->localScale() == glm::vec3(1.0f)) t->SetLocalScale(glm::vec3(kUnitScale));
    obsRootAnim = gameObject()->GetComponent<engine::Animator>();
    BoardObstacle::Awake();
}

void Obstacle::OnDestroy() {
    collectAnimEndPos.Reset();
    srLayers.clear();
    obsRootAnim = nullptr;
    BoardObstacle::OnDestroy();
}

void Obstacle::InitData() {
    playAnimCount = 0;
    BaseElement::InitData();
}

void Obstacle::SetLayerCount(int value) {
    layerCount = value;
    RefreshLayer();
}

void Obstacle::SetPlayAnimCount(int value) {
    PieceHost& host = PieceHost::Current();
    // The difference must be taken before the new value is stored: going from 2 to 0 adds -2 to
    // the level's count.
    host.AddCollectingCount(value - playAnimCount);
    playAnimCount = value < 0 ? 0 : value;
    if (playAnimCount == 0) CheckAfterCollecting("obstacle");
}

void CheckAfterCollecting(const char* info) {
    PieceHost& host = PieceHost::Current();
    if (!host.IsGameOver()) {
        host.CheckPossibleCombines(true);
    } else {
        // The lambda keeps only the pointer, so the text must still exist a frame later. String
        // literals meet this.
        host.DelayFrameCall([info] { PieceHost::Current().CheckWinLose(info); });
        // Once the obstacles left after a win are cleared, only the settle
        // check starts bonus time (the win/lose check answers only while
        // playing): ask for it too.
        if (host.GameStatus() == GameState::ClearComplete) host.CheckPossibleCombines(true);
    }
}

bool Obstacle::DoClick() {
    const bool allowed = BaseElement::DoClick();
    if (allowed && obsRootAnim) obsRootAnim->SetTrigger("press");
    return allowed;
}

void Obstacle::RefreshLayer() {
    const int sprites = static_cast<int>(srLayers.size());
    // A count above the number of sprites is cut down to it: 5 layers with 3 sprites become 3.
    // This also keeps the index below in range.
    if (layerCount > sprites) layerCount = sprites;
    for (engine::SpriteRenderer* r : srLayers)
        if (r) r->enabled = false;
    if (layerCount >= 1) {
        if (engine::SpriteRenderer* r = srLayers[static_cast<std::size_t>(layerCount - 1)]) r->enabled = true;
    }
    if (layerCount == 0) DestroyBehaviour();
}

void Obstacle::DestroyBehaviour() {
    PieceHost& host = PieceHost::Current();
    // The call runs later, when the object may be gone, so it holds a Ref and tests it instead of
    // keeping a bare pointer.
    engine::Ref<Obstacle> self(this);
    host.DelayCall(host.Tuning().obsDestroyDelay, [self] {
        Obstacle* o = self.Get();
        if (o && o->square) o->square->CheckItemIsNull(false);
    });
    Square* sq = square;
    if (sq) {
        sq->ForgetElement(this);
        if (ForAnchor() && !sq->isSqNone && sq->CanGoOut()) MessageCenter::Dispatch("ObstacleCleared", sq->index);
        if (!canMoveOut) sq->UnicomEnterPoint();
    }
    // Pooling comes last, since the steps above still work with this piece and its cell.
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(gameObject());
}

engine::Routine Obstacle::IDelayCheck() {
    co_await engine::WaitForSeconds{PieceHost::Current().Tuning().obsDestroyDelay};
    if (square) square->CheckItemIsNull(false);
}

void Obstacle::Deserialize(const engine::SerializedObject& fields) {
    BoardObstacle::Deserialize(fields);
}

}  // namespace game
