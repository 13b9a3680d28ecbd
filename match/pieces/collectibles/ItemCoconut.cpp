/*
 * Breaks a coconut into two flying halves and breaks those halves when they are hit in turn. A hit
 * on either piece goes through DestroyCor into an IBreak coroutine, which hides the sprite, plays
 * an effect, waits the tuned elimination time and then calls DestroyBehaviour. Only the half
 * reports to the target count. The split effect waits for its animation event, reserves up to two
 * cells and launches a pooled flyer to each. The reservation lives on the cell and its piece, so
 * another split running meanwhile can see it.
 */
#include "match/pieces/collectibles/ItemCoconut.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/Item.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/BagGenItem.h"

namespace game {

namespace {

// 100 / 109: a half lands at a piece's scale.
constexpr float kHalfScale = 0.917f;

}  // namespace

// ---- coconut ---------------------------------------------------------------

void ItemCoconut::Register() {
    engine::ComponentRegistry::Register<ItemCoconut>("Match.ItemCoconut");
}

void ItemCoconut::Awake() {
    elementId = ElementID::Coconut;
    DropItem::Awake();
}

void ItemCoconut::SideImpact(int /*elemId*/) {
    DestroyItem(true, false);
}

// The destroying flag is the guard against double breaks: IBreak sets it before its wait, so a hit
// that lands during the wait starts no second coroutine.
void ItemCoconut::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    if (!destroying) StartCoroutine(IBreak());
}

engine::Routine ItemCoconut::IBreak() {
    destroying = true;
    LuaFramework::SoundManager::PlaySound("coconut_break", 1.0f);
    HideSprite();
    PieceHost& host = PieceHost::Current();
    // The effect is placed on the cell when there is one, since the piece itself may be off the
    // cell's centre; a coconut without a cell falls back to its own position.
    const glm::vec3 at = square ? square->transform()->position() : transform()->position();
    host.PlayParticleEffect(PoolObjName::CoconutCut, at, 0.0f);
    co_await engine::WaitForSeconds{host.Tuning().eliminateTime};
    DestroyBehaviour();
}

// ---- half coconut ----------------------------------------------------------

void ItemCoconutHalf::Register() {
    engine::ComponentRegistry::Register<ItemCoconutHalf>("Match.ItemCoconutHalf");
}

void ItemCoconutHalf::Awake() {
    elementId = ElementID::CoconutHalf;
    DropItem::Awake();
}

void ItemCoconutHalf::SideImpact(int /*elemId*/) {
    DestroyItem(true, false);
}

void ItemCoconutHalf::DestroyCor(bool /*isBombArea*/, bool /*attacked*/) {
    if (!destroying) StartCoroutine(IBreak());
}

// Unlike the whole coconut, this reports CoconutHalf to the target. The report comes before the
// wait and behind the destroying guard, so one half counts once.
engine::Routine ItemCoconutHalf::IBreak() {
    destroying = true;
    LuaFramework::SoundManager::PlaySound("half_coconut_break", 1.0f);
    HideSprite();
    PieceHost& host = PieceHost::Current();
    host.CheckObsTarget(IdOf(ElementID::CoconutHalf));
    host.PlayParticleEffect(PoolObjName::CoconutBroken, transform()->position(), 0.0f);
    co_await engine::WaitForSeconds{host.Tuning().eliminateTime};
    DestroyBehaviour();
}

// ---- split effect ----------------------------------------------------------

void CutCoconut::Register() {
    engine::ComponentRegistry::Register<CutCoconut>("Match.CutCoconut");
}

// The event name must match the one in the animation clip; without that event no halves are
// launched.
void CutCoconut::Awake() {
    if (auto* a = gameObject()->GetComponent<engine::Animator>())
        a->AddEventHandler("CoconutCutted", this, &CutCoconut::CoconutCutted);
}

// Builds a list of landing cells, then draws one per half and removes it, so the two halves get
// different cells. With a single candidate the first half takes it and the second is counted on
// the spot; with no board the list stays empty and both are counted.
void CutCoconut::CreateTwoCoconut() {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    std::vector<Square*> cells;
    if (board) {
        for (Square* sq : board->nonEmtpySquares) {
            const BoardItem* item = sq->Item();
            // Pieces already turning are skipped, which keeps out cells that another half has
            // claimed, because a claim sets turning below.
            if (item && item->isNormalItem && !item->turning && !item->destroying && sq->CanGoOutAndTouch())
                cells.push_back(sq);
        }
        // Empty cells join only when normal pieces cannot serve both halves. With one normal piece
        // and three empty cells the draw is among four. An empty cell has no piece to mark, so its
        // effect counter shows whether it is taken.
        if (cells.size() <= 1)
            for (Square* sq : board->nonEmtpySquares)
                if (!sq->Item() && sq->PlayingEffects() <= 0 && sq->CanGoOutAndTouch()) cells.push_back(sq);
    }
    PieceHost& host = PieceHost::Current();
    const float flyTime = host.Tuning().coconutFlySpeed;
    SeededRandom& rnd = BoardHost::Current().LevelRandom();
    for (std::size_t half = 0; half < coconuts.size(); ++half) {
        if (cells.empty()) {
            // No cell to land on: the half counts as collected so the target stays reachable.
            LogCtrl::Log("coconut: no cell for a half; it is counted where it split");
            host.CheckObsTarget(IdOf(ElementID::CoconutHalf));
            continue;
        }
        // The pick comes from the level's seeded generator and indexes the list in board order.
        // Changing the number of draws or the order of the cells changes the outcome for a given
        // seed.
        const int pick = rnd.Next(0, static_cast<int>(cells.size()));
        Square* sq = cells[static_cast<std::size_t>(pick)];
        cells.erase(cells.begin() + pick);
        auto* piece = dynamic_cast<Item*>(sq->Item());
        // Claims the cell before the flyer starts: turning marks the piece, and the effect counter
        // marks the cell even when it is empty and piece is null.
        if (piece) piece->turning = true;
        sq->SetPlayingEffects(sq->PlayingEffects() + 1);
        ObjectPooler* pooler = ObjectPooler::Ins();
        engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::GenCoconut) : nullptr;
        BagGenItem* flyer = go ? go->GetComponent<BagGenItem>() : nullptr;
        if (!flyer) {
            // The claim is already made here, so a failed launch has to hand the cell back, and a
            // pooled object without the flyer component returns to its pool.
            LogCtrl::EngineError(std::string("CutCoconut: pool ") + PoolObjName::GenCoconut + " gives no flyer");
            if (go) pooler->PutBack(go);
            GiveBackChosenCell(sq);
            continue;
        }
        // A missing pose is allowed: the half then starts at the effect's own position and keeps
        // the pooled object's rotation and scale.
        engine::Transform* pose = coconuts[half].Get();
        const glm::vec3 start = pose ? pose->position() : transform()->position();
        if (pose) {
            go->transform()->SetRotation(pose->rotation());
            go->transform()->SetLocalScale(pose->localScale());
        }
        flyer->SetTarget(start, sq, "", flyTime, piece);
        // Scaling takes the same time as the flight, so the half reaches piece size as it arrives.
        engine::Tween::DOScale(go->transform(), glm::vec3(kHalfScale), flyTime);
    }
}

// Reads at most two poses; surplus entries are ignored, and a null or absent entry leaves that
// reference empty, which CreateTwoCoconut handles.
void CutCoconut::Deserialize(const engine::SerializedObject& fields) {
    engine::MonoBehaviour::Deserialize(fields);
    const std::vector<engine::GameObject*> poses = fields.ReadObjects("coconuts");
    for (std::size_t i = 0; i < poses.size() && i < coconuts.size(); ++i)
        coconuts[i] = engine::Ref<engine::Transform>(poses[i] ? poses[i]->transform() : nullptr);
}

void CutCoconut::OnCloned(const engine::CloneMap& map) {
    engine::MonoBehaviour::OnCloned(map);
    for (auto& c : coconuts) c = map.Remap(c);
}

}  // namespace game
