/*
 * Turns hits into shakes, shakes into thrown boxes, and the final hit into boxes left on the
 * covered cells. SideImpact and DestroyBlock both end in DestroyLayer, which starts StartPlayAni
 * while the counter is above kBreakCount and otherwise breaks the machine. A second finished shake
 * lowers layerCount and lets BlindBoxAni choose a piece to replace. InitData has to run before the
 * first hit, because it resets the counters and fills mPlace, which BornBlindBox later reads. The
 * broken_ flag is shared by hits and waiting shakes, so neither acts after the break.
 */
#include "match/pieces/obstacles/ObsBlindMach.h"

#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/AtlasName.h"
#include "match/level/ElementID.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/BlindBoxGenItem.h"

namespace game {

namespace {

constexpr float kShakeTime = 0.28f;
constexpr float kThrowStartScale = 0.5f;
constexpr float kThrowGrowTime = 0.5f;

// Leaves out a renderer on the root itself, so index 0 is the first child's renderer. RefreshLayer
// and RefrishhLight depend on these indices.
std::vector<engine::SpriteRenderer*> RenderersUnder(engine::Transform* root) {
    std::vector<engine::SpriteRenderer*> out;
    if (!root) return out;
    for (engine::SpriteRenderer* sr : root->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (sr->gameObject() != root->gameObject()) out.push_back(sr);
    return out;
}

}  // namespace

void ObsBlindMach::Register() {
    engine::ComponentRegistry::Register<ObsBlindMach>("Match.ObsBlindMach");
}

ObsBlindMach::ObsBlindMach() {
    elementId = ElementID::BlindBoxMach;
    coverElemId = ElementID::BlindBoxMach;
}

void ObsBlindMach::Awake() {
    elementId = ElementID::BlindBoxMach;
    coverElemId = ElementID::BlindBoxMach;
    srLayers = RenderersUnder(ballRoot.Get());
    ani = gameObject()->GetComponent<engine::Animator>();
    mLights = RenderersUnder(lightRoot.Get());
    // The listener is bound to this instance here because OnEnable registers it and OnDisable
    // removes the same one.
    shake_ = MsgListener::Bind(this, &ObsBlindMach::AniCallBack);
    MultiGridObstacle::Awake();
}

void ObsBlindMach::OnEnable() {
    MultiGridObstacle::OnEnable();
    MessageCenter::Add("BlindMachShake", shake_);
}

void ObsBlindMach::OnDisable() {
    MessageCenter::Remove("BlindMachShake", shake_);
    MultiGridObstacle::OnDisable();
}

void ObsBlindMach::OnDestroy() {
    MessageCenter::Remove("BlindMachShake", shake_);
    mLights.clear();
    mPlace.clear();
    ani = nullptr;
    MultiGridObstacle::OnDestroy();
}

void ObsBlindMach::InitData() {
    broken_ = false;
    occupiedSquares.clear();
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (square) {
        occupiedSquares.push_back(square);
        // Offsets are (column, row). A cell that is absent or marked isSqNone is logged and
        // skipped, so a machine at the board's edge covers fewer than four cells and later leaves
        // fewer boxes.
        for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            Square* sq = board ? board->GetSquare(square->col + dc, square->row + dr) : nullptr;
            if (!sq || sq->isSqNone) {
                LogCtrl::LogError("blind-box machine: cell {0} has no room for its 2 x 2 block", square->index);
                continue;
            }
            occupiedSquares.push_back(sq);
        }
    }
    MultiGridObstacle::InitData();
    // Set after the base set-up, so the count starts at 7 whatever the base put there. The
    // qualified name calls the Obstacle version directly, past any override.
    Obstacle::SetLayerCount(kFullCount);
    attackNum = 0;
    RefrishNum(layerCount);
    RefrishhLight(false);
    // Everything after the machine's own cell. The size test keeps begin() + 1 from being formed
    // on an empty list, which is the case when square is null.
    mPlace.assign(occupiedSquares.size() > 1 ? occupiedSquares.begin() + 1 : occupiedSquares.end(),
                  occupiedSquares.end());
    LogCtrl::Log("当前占位数量{0}", static_cast<int>(mPlace.size()));
}

void ObsBlindMach::RefreshLayer() {
    for (std::size_t i = 0; i < srLayers.size(); ++i)
        if (engine::SpriteRenderer* sr = srLayers[i]) sr->enabled = static_cast<int>(i) < layerCount;
}

void ObsBlindMach::RefrishNum(int value) {
    engine::SpriteRenderer* digit = num.Get();
    if (!digit) return;
    // Keeps the sprite name within blind_Num_4 to blind_Num_7; a value of 3 would still show 4.
    const int shown = std::clamp(value, kBreakCount, kFullCount);
    digit->sprite = LuaFramework::ResManager::LoadSprite(AtlasName::StaticItems, "blind_Num_" + std::to_string(shown));
}

void ObsBlindMach::RefrishhLight(bool open) {
    // With open true, lights 0, 2, 4 are lit; with false, 1, 3, 5. Calling it with alternating
    // values makes the lights swap.
    for (std::size_t i = 0; i < mLights.size(); ++i)
        if (engine::SpriteRenderer* light = mLights[i]) light->enabled = (i % 2 == 0) == open;
}

void ObsBlindMach::SideImpact(int elemId) {
    MultiGridObstacle::SideImpact(elemId);
    DestroyLayer();
}

void ObsBlindMach::DestroyBlock(int instanceId) {
    MultiGridObstacle::DestroyBlock(instanceId);
    DestroyLayer();
}

// From 7, hits one and two bring the counter to 6, three and four to 5, five and six to 4, and the
// seventh breaks the machine, provided each shake finishes before the next hit. The counter
// changes only when a shake ends, so a hit during a shake is still judged by the old value and
// starts a shake of its own.
void ObsBlindMach::DestroyLayer() {
    if (broken_) return;
    if (layerCount > kBreakCount) {
        if (ani) ani->Play(attackNum == 0 ? "BlindBoxMach_1" : "BlindBoxMach", 0, 0.0f);
        StartCoroutine(StartPlayAni());
        return;
    }
    // Set before anything else so that a further hit, or a shake still waiting, cannot count the
    // target or drop the boxes a second time.
    broken_ = true;
    PieceHost::Current().CheckObsTarget(IdOf(ElementID::BlindBoxMach));
    DestroyBehaviour();
}

void ObsBlindMach::DestroyBehaviour() {
    // The position is read before the base removal, so the broken effect does not depend on what
    // that does to the object. Placeholders are cleared before the boxes are born, since the boxes
    // take over those cells.
    const glm::vec3 at = transform()->position();
    MultiGridObstacle::DestroyBehaviour();
    ClearPlaceholders();
    BornBlindBox();
    PieceHost::Current().PlayParticleEffect(PoolObjName::BlindMachBroken, at, 0.0f);
}

engine::Routine ObsBlindMach::StartPlayAni() {
    co_await engine::WaitForSeconds{kShakeTime};
    // The machine may have been broken during the wait; going on would throw a box from a machine
    // that is already gone.
    if (broken_) co_return;
    ++attackNum;
    RefrishhLight(true);
    // The first shake of a pair only switches the lights to the open pattern. The second resets
    // the pair, lowers the counter and throws.
    if (attackNum < 2) co_return;
    attackNum = 0;
    Obstacle::SetLayerCount(layerCount - 1);
    RefrishhLight(false);
    RefrishNum(layerCount);
    BlindBoxAni();
}

void ObsBlindMach::BlindBoxAni() {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    std::vector<Square*> cells;
    if (board)
        for (Square* sq : board->nonEmtpySquares) {
            const BoardItem* item = sq->Item();
            // Pieces already turning or being destroyed are passed over, as are blind boxes
            // themselves (targetId), so a throw does not pick a cell that an earlier one has
            // claimed.
            if (item && item->isNormalItem && !item->turning && !item->destroying && item->elementIntId != targetId &&
                sq->CanGoOutAndTouch())
                cells.push_back(sq);
        }
    // The counter was lowered before this call, so a throw without a candidate still uses up its
    // step.
    if (cells.empty()) {
        LogCtrl::Log("blind-box machine: no plain piece to throw a box onto; the box stays in");
        return;
    }
    // The draw comes from the level's generator and indexes the list in nonEmtpySquares order, so
    // changing the filter or the order changes which cell a given draw selects.
    Square* sq =
        cells[static_cast<std::size_t>(BoardHost::Current().LevelRandom().Next(0, static_cast<int>(cells.size())))];
    BoardItem* item = sq->Item();
    // Claims the piece at once, before the delayed launch. The turning flag keeps the next throw
    // off it, and the cell's effect count is raised for the flight.
    item->turning = true;
    item->NextType = ElementID::BlindBox;
    sq->SetPlayingEffects(sq->PlayingEffects() + 1);
    PieceHost& host = PieceHost::Current();
    // The launch happens later, when the cell or the out point may be gone, so both are held as
    // references and checked again. The position read now serves as the start if the out point has
    // vanished.
    engine::Ref<Square> cell(sq);
    engine::Ref<engine::Transform> start(outPoint.Get() ? outPoint.Get() : transform());
    const glm::vec3 from = start.Get()->position();
    const float flySpeed = host.Tuning().bagItemFlySpeed;
    host.DelayCall(host.Tuning().bagItemIntervalTime, [cell, start, from, flySpeed] {
        Square* target = cell.Get();
        if (!target) return;
        ObjectPooler* pooler = ObjectPooler::Ins();
        engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::FlyBlinBox) : nullptr;
        auto* box = go ? go->GetComponent<BlindBoxGenItem>() : nullptr;
        if (!box) {
            LogCtrl::EngineError(std::string("ObsBlindMach: pool ") + PoolObjName::FlyBlinBox + " gives no box");
            if (go) pooler->PutBack(go);
            // No box will arrive, so the claim made on the cell above is given up here.
            GiveBackChosenCell(target);
            return;
        }
        box->SetTarget(start.Get() ? start.Get()->position() : from, target, PoolObjName::FlyBlinBoxAniPool, flySpeed);
        go->transform()->SetLocalScale(glm::vec3(kThrowStartScale));
        engine::Tween::DOScale(go->transform(), glm::vec3(1.0f), kThrowGrowTime);
    });
}

void ObsBlindMach::BornBlindBox() {
    Square* own = square;
    if (!own) return;
    PieceHost& host = PieceHost::Current();
    const float delay = host.Tuning().obsDestroyDelay;
    // The box is held by reference because it may be gone when the delay ends; then nothing falls.
    auto fallLater = [&host, delay](BoardItem* box) {
        engine::Ref<BoardItem> ref(box);
        host.DelayCall(delay, [ref] {
            if (BoardItem* b = ref.Get()) b->CheckFallingDown(0.0f);
        });
    };
    for (Square* sq : mPlace) {
        if (!sq) continue;
        if (sq->Item()) {
            LogCtrl::LogError("blind-box machine: cell {0} under it holds a piece; no box is left there", sq->index);
            continue;
        }
        // Boxes for the other cells are made through the machine's own cell, then moved: position,
        // back link and the cell's item all have to be set here by hand.
        BoardItem* box = own->GenItem(targetId, false, true);
        if (!box) continue;
        box->transform()->SetPosition(sq->transform()->position());
        box->square = sq;
        sq->SetItem(box);
        fallLater(box);
    }
    // The own cell comes last and gets a box only if it is still empty.
    if (!own->Item())
        if (BoardItem* box = own->GenItem(targetId, false, false)) fallLater(box);
    mPlace.clear();
}

// Adds up the bombs aimed at all placeholders and compares them with the counter. With the counter
// at 5 and 2 + 1 + 2 bombs aimed, a new bomb is refused, while an id already listed on a
// placeholder is still accepted.
bool ObsBlindMach::CanBeFlyTarget(int id) {
    int aimed = 0;
    for (const ObsPlaceholder* p : obsPlaceholders) aimed += p->FlyTargetCount();
    if (aimed < layerCount) return true;
    return std::any_of(obsPlaceholders.begin(), obsPlaceholders.end(), [id](const ObsPlaceholder* p) {
        return std::find(p->flyBombIds.begin(), p->flyBombIds.end(), id) != p->flyBombIds.end();
    });
}

bool ObsBlindMach::CanBeFlyTarget(Square* /*sq*/, int instaceId) {
    return CanBeFlyTarget(instaceId);
}

void ObsBlindMach::AniCallBack(BaseMsg& /*msg*/) {}

void ObsBlindMach::Deserialize(const engine::SerializedObject& fields) {
    MultiGridObstacle::Deserialize(fields);
    ballRoot = fields.ReadComponent<engine::Transform>("ballRoot");
    lightRoot = fields.ReadComponent<engine::Transform>("lightRoot");
    num = fields.ReadComponent<engine::SpriteRenderer>("num");
    outPoint = fields.ReadComponent<engine::Transform>("outPoint");
}

// Only the serialized references are remapped; the renderer lists and the animator are gathered in
// Awake.
void ObsBlindMach::OnCloned(const engine::CloneMap& map) {
    MultiGridObstacle::OnCloned(map);
    ballRoot = map.Remap(ballRoot);
    lightRoot = map.Remap(lightRoot);
    num = map.Remap(num);
    outPoint = map.Remap(outPoint);
}

}  // namespace game
