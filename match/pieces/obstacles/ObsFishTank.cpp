/*
 * Runs a layered tank whose fish moves on when the tank is hit. Both hit handlers lead to
 * DestroyLayer, which takes a layer and, with a fish inside, schedules JumpToFreeTank. That step
 * hands the fish to a neighbour through an arrival callback, keeps it, or collects it from a
 * broken tank. Collecting checks the remaining target, and once that is used up the tanks on the
 * board break themselves step by step. The record's status decides which steps are open, so it
 * changes before a delay or flight starts, and the cell held at the hit has to be freed when the
 * jump is settled.
 */
#include "match/pieces/obstacles/ObsFishTank.h"

#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/level/IntMap.h"
#include "match/level/SeededRandom.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/obstacles/FishJump.h"

namespace game {

namespace {

constexpr int kFishTankId = static_cast<int>(ElementID::FishTank);
constexpr float kJumpDelay = 0.1f;
constexpr float kBreakInterval = 0.3f;
constexpr float kStruggleMin = 4.5f;
constexpr float kStruggleMax = 6.5f;

// Neighbours a fish may jump to, in the order they are tried: below, above, left, right.
constexpr int kJumpOffsets[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

std::string OneToThree() {
    return std::to_string(engine::Random::Range(1, 4));
}

void PlaySound(const std::string& clip) {
    LuaFramework::SoundManager::PlaySound(clip, 1.0f);
}

bool IsActive(const engine::Component& c) {
    return c.gameObject() && c.gameObject()->activeInHierarchy();
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

engine::Animator* FishAnimator(const engine::Ref<engine::GameObject>& fish) {
    engine::GameObject* go = fish.Get();
    return go ? go->GetComponent<engine::Animator>() : nullptr;
}

// Most layers first. Tanks of equal count then take a random order among
// themselves, drawn once from the fish generator (a level without one keeps
// the neighbour order).
void OrderCandidates(std::vector<ObsFishTank*>& tanks) {
    std::stable_sort(tanks.begin(), tanks.end(),
                     [](const ObsFishTank* a, const ObsFishTank* b) { return a->LayerCount() > b->LayerCount(); });
    SeededRandom* rnd = PieceHost::Current().FishRandom();
    if (!rnd) return;
    for (std::size_t first = 0; first < tanks.size();) {
        std::size_t end = first + 1;
        while (end < tanks.size() && tanks[end]->LayerCount() == tanks[first]->LayerCount()) ++end;
        // Shuffles the group from its end, with one draw for each place but the first. Later
        // groups are drawn too although the caller takes only the front tank, so leaving them out
        // would shift the numbers that later jumps get from the same generator.
        for (std::size_t i = end - 1; i > first; --i) {
            const auto pick = first + static_cast<std::size_t>(rnd->Next(0, static_cast<int>(i - first) + 1));
            std::swap(tanks[i], tanks[pick]);
        }
        first = end;
    }
}

}  // namespace

void ObsFishTank::Register() {
    engine::ComponentRegistry::Register<ObsFishTank>("Match.ObsFishTank");
}

ObsFishTank::ObsFishTank() {
    elementId = ElementID::FishTank;
}

void ObsFishTank::Awake() {
    elementId = ElementID::FishTank;
    Obstacle::Awake();
    // RefreshLayer only switches the renderers on and off, so a layer whose object is inactive
    // would stay invisible whatever the count.
    for (const auto& layer : srTankLayers)
        if (engine::SpriteRenderer* sr = layer.Get(); sr && !sr->gameObject()->activeSelf())
            sr->gameObject()->SetActive(true);
}

// Both timers stop, but the held cell stays held: the fish of a broken tank may still be jumping,
// and its arrival frees the cell.
void ObsFishTank::OnDisable() {
    fishTimerHandle.Cancel();
    breakHandle_.Cancel();
    Obstacle::OnDisable();
}

void ObsFishTank::OnDestroy() {
    fishTimerHandle.Cancel();
    breakHandle_.Cancel();
    FreeJumpCell(false);
    fish.Reset();
    waterStains.Reset();
    waveEffect.Reset();
    qipaoEffect.Reset();
    for (auto& layer : srTankLayers) layer.Reset();
    layerRoot.Reset();
    Obstacle::OnDestroy();
}

void ObsFishTank::InitData() {
    Obstacle::InitData();
    // A hold of an earlier placing belongs to a board that was reset since.
    jumpCell_.Reset();
    int layers = obsInfo.layerNum;
    // A count of 0 would make RefreshLayer remove the tank, so a record with 0 or less starts with
    // one layer.
    if (layers < 1) {
        LogCtrl::LogError("fish tank: layerNum {0} on cell {1}; 1 is used", layers, square ? square->index : 0);
        layers = 1;
    }
    SetLayerCount(layers);
    RefreshFish();
}

void ObsFishTank::SideImpact(int elemId) {
    Obstacle::SideImpact(elemId);
    DestroyLayer();
}

void ObsFishTank::DestroyBlock(int instanceId) {
    Obstacle::DestroyBlock(instanceId);
    DestroyLayer();
}

// A tank of 3 with its fish goes to 2 on a hit, plays obs_100, marks the fish as leaving and lets
// it jump 0.1 s later. A count still above 2 after the hit takes the first effect and no sound.
void ObsFishTank::DestroyLayer() {
    // A broken tank off the board takes no more hits (its count would go below 0 and be counted twice).
    if (layerCount <= 0) return;
    const glm::vec3 at = transform()->position();
    SetLayerCount(layerCount - 1);
    const char* effect = PoolObjName::FishTankBroken1;
    switch (layerCount) {
        case 0:
            effect = Status() != kEmpty ? PoolObjName::FishTankBroken3 : PoolObjName::FishTankBroken3_nowater;
            PlaySound("obs_97_" + OneToThree());
            break;
        case 1:
            effect = PoolObjName::FishTankBroken2;
            PlaySound("obs_98");
            break;
        case 2:
            PlaySound("obs_100");
            break;
        default:
            break;
    }
    PieceHost& host = PieceHost::Current();
    host.PlayParticleEffect(effect, at, 0.0f);
    // The status changes at once, so a second hit within the delay takes a layer but starts no
    // second jump.
    if (Status() == kWithFish) {
        obsInfo.status = kFishLeaving;
        HoldJumpCell();
        engine::Ref<ObsFishTank> self(this);
        host.DelayCall(kJumpDelay, [self] {
            if (ObsFishTank* tank = self.Get()) tank->JumpToFreeTank(tank);
        });
    }
    if (layerCount <= 0)
        if (FieldBoard* board = BoardHost::Current().CurrentBoard()) board->AddCount(kFishTankId, -1);
}

void ObsFishTank::JumpToFreeTank(ObsFishTank* curFishTank) {
    if (curFishTank != this) {
        LogCtrl::LogError("fish tank: a jump is asked of another tank");
        return;
    }
    std::vector<ObsFishTank*> candidates;
    FieldBoard* board = square ? square->field : nullptr;
    if (!board) board = BoardHost::Current().CurrentBoard();
    if (square && board) {
        for (const auto& offset : kJumpOffsets) {
            Square* sq = board->GetSquare(square->col + offset[0], square->row + offset[1]);
            if (!sq || !sq->CanTouch()) continue;
            for (BoardObstacle* obs : sq->obstacles) {
                auto* tank = dynamic_cast<ObsFishTank*>(obs);
                // Only status 0 qualifies: a tank already promised a fish, or about to lose its
                // own, is passed over. One match is enough for a cell.
                if (tank && tank != this && tank->LayerCount() > 0 && tank->Status() == kEmpty) {
                    candidates.push_back(tank);
                    break;
                }
            }
        }
    }
    if (candidates.empty()) {
        // With nowhere to go, the status returns to 1, so the fish is shown again and can jump at
        // the next hit. If the tank is already broken, the fish is collected instead and the
        // status ends at 0.
        obsInfo.status = kWithFish;
        RefreshFish();
        if (layerCount <= 0) {
            ColletcFish();
            obsInfo.status = kEmpty;
        }
        FreeJumpCell();
        return;
    }
    OrderCandidates(candidates);
    ObsFishTank* target = candidates.front();
    // Reserves the target before the flight, so no other fish picks it, and a hit on it meanwhile
    // starts no jump for a fish that has not landed.
    target->obsInfo.status = kFishComing;
    obsInfo.status = kEmpty;
    RefreshFish();

    // The flight can outlast either tank, so the callback looks both up again on landing instead
    // of keeping bare pointers.
    engine::Ref<ObsFishTank> from(this);
    engine::Ref<ObsFishTank> into(target);
    auto arrival = [from, into] {
        ObsFishTank* start = from.Get();
        ObsFishTank* dest = into.Get();
        if (!dest || !IsActive(*dest) || dest->LayerCount() <= 0) {
            if (start) start->ColletcFish();
        } else {
            PlaySound("obs_99_" + OneToThree());
            dest->obsInfo.status = kWithFish;
            dest->RefreshFish();
        }
        if (start) start->FreeJumpCell();
    };
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::Fish) : nullptr;
    FishJump* jump = go ? go->GetComponent<FishJump>() : nullptr;
    if (!jump) {
        // Without the effect the fish still arrives.
        LogCtrl::LogError(std::string("fish tank: pool ") + PoolObjName::Fish + " gives no jumping fish");
        if (go) pooler->PutBack(go);
        arrival();
        return;
    }
    go->transform()->SetPosition(transform()->position());
    jump->SetDirection(this, target, arrival);
}

void ObsFishTank::ColletcFish() {
    PieceHost& host = PieceHost::Current();
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::Fish) : nullptr;
    if (!go) {
        LogCtrl::LogError(std::string("fish tank: pool ") + PoolObjName::Fish + " gives no fish to collect");
    } else {
        if (auto* anim = go->GetComponent<engine::Animator>()) {
            anim->Play("collect", 0, 0.0f);
            anim->SetEnabled(true);
        }
        // A fish that does not count has nowhere to fly: it goes back to its pool.
        if (!host.CheckSpecialTarget(this, go->transform(), transform()->position())) pooler->PutBack(go);
    }
    CheckLeftFishCount();
}

void ObsFishTank::CheckLeftFishCount() {
    const IntMap<int>* targets = PieceHost::Current().LevelTargets();
    const int* left = targets ? targets->Find(kFishTankId) : nullptr;
    // A level without a fish target has no entry here and leaves its tanks alone; only an entry at
    // 0 or below starts the breaking.
    if (!left || *left > 0) return;
    // The list is a separate copy, so tanks that leave their cells while breaking do not disturb
    // this loop.
    for (ObsFishTank* tank : TanksOnBoard()) tank->DestroyEmptyFishTank();
}

void ObsFishTank::DestroyEmptyFishTank() {
    // One chain a tank: a second start while one runs would break it twice as fast.
    if (breakHandle_.Active()) return;
    BreakStep();
}

// The first layer goes at once: a tank of 3 loses its layers at about 0, 0.3 and 0.6 s when
// nothing else hits it. The second test keeps a tank that this step has just broken from starting
// another timer.
void ObsFishTank::BreakStep() {
    if (layerCount <= 0 || !square || !IsActive(*this)) return;
    DestroyLayer();
    if (layerCount <= 0 || !IsActive(*this)) return;
    engine::Ref<ObsFishTank> self(this);
    PieceHost::Current().DelayCall(
        kBreakInterval,
        [self] {
            if (ObsFishTank* tank = self.Get()) tank->BreakStep();
        },
        breakHandle_);
}

// Only status 1 shows the fish, so one that is coming or leaving is hidden when this runs. A fish
// on the last layer struggles, and an empty tank of two or more layers shows the wave. Leaving the
// struggling state has to cancel the timer, or it would play "struggle" over the swimming.
void ObsFishTank::RefreshFish() {
    const bool withFish = Status() == kWithFish;
    SetShown(fish.Get(), withFish);
    engine::Animator* anim = FishAnimator(fish);
    if (withFish && layerCount < 2) {
        if (anim) anim->Play("struggle", 0, 0.0f);
        PlayStruggleAnim();
    } else {
        if (anim) anim->Play("swimming");
        fishTimerHandle.Cancel();
    }
    if (engine::SpriteRenderer* stains = waterStains.Get()) stains->enabled = withFish;
    SetShown(waveEffect.Get(), !withFish && layerCount >= 2);
}

void ObsFishTank::PlayStruggleAnim() {
    // A tank off the board has no fish to show.
    if (!IsActive(*this)) return;
    engine::Ref<ObsFishTank> self(this);
    PieceHost::Current().DelayCall(
        engine::Random::Range(kStruggleMin, kStruggleMax),
        [self] {
            if (ObsFishTank* tank = self.Get()) tank->PlayStruggle();
        },
        fishTimerHandle);
}

void ObsFishTank::PlayStruggle() {
    if (engine::Animator* anim = FishAnimator(fish)) anim->Play("struggle", 0, 0.0f);
    PlayStruggleAnim();
}

void ObsFishTank::RefreshLayer() {
    if (layerCount == 0) {
        DestroyBehaviour();
        return;
    }
    // Count 1 shows only slot 0, count 2 only slot 1, and count 3 or more shows slots 1 and 2
    // together.
    const bool shown[3] = {layerCount == 1, layerCount != 1, layerCount > 2};
    for (std::size_t i = 0; i < srTankLayers.size(); ++i)
        if (engine::SpriteRenderer* sr = srTankLayers[i].Get()) sr->enabled = shown[i];
    SetShown(qipaoEffect.Get(), layerCount > 1);
    // This step only hides the wave; showing it also depends on the status and is left to
    // RefreshFish.
    if (layerCount <= 1) SetShown(waveEffect.Get(), false);
}

void ObsFishTank::ShowSprite() {
    RefreshLayer();
    RefreshFish();
}

bool ObsFishTank::IsEmptyTarget() const {
    return Status() == kEmpty && FlyTargetCount() < layerCount;
}

bool ObsFishTank::CanBeFlyTarget(int id) {
    if ((Status() == kWithFish || Status() == kFishComing) && FlyTargetCount() < layerCount) return true;
    return BaseElement::CanBeFlyTarget(id);
}

int ObsFishTank::GetAttackValue() const {
    const int worth = Obstacle::GetAttackValue();
    // This is whole-number division: a worth of 10 becomes 3 and a worth of 2 becomes 0. A fish
    // about to leave counts as none.
    return Status() == kWithFish || Status() == kFishComing ? worth : worth / 3;
}

void ObsFishTank::SetUIIconTransform(TargetItem& target) {
    if (engine::Transform* root = target.otherRoot.Get()) root->SetLocalScale(glm::vec3(2.0f));
}

void ObsFishTank::HoldJumpCell() {
    if (jumpCell_ || !square) return;
    square->SetPlayingEffects(square->PlayingEffects() + 1);
    jumpCell_ = engine::Ref<Square>(square);
}

void ObsFishTank::FreeJumpCell(bool lookAgain) {
    Square* sq = jumpCell_.Get();
    // The reference is emptied first, so nothing the checks below set off can free the cell twice.
    // The count also has to fall before those checks, or they would find this cell still busy.
    jumpCell_.Reset();
    if (!sq) return;
    sq->SetPlayingEffects(sq->PlayingEffects() - 1);
    if (!lookAgain) return;
    // The board may have settled meanwhile: nothing else would look again.
    PieceHost& host = PieceHost::Current();
    if (host.IsGameOver())
        host.CheckWinLose("fishtank");
    else
        host.CheckPossibleCombines(true);
}

std::vector<ObsFishTank*> ObsFishTank::TanksOnBoard() {
    std::vector<ObsFishTank*> tanks;
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board) return tanks;
    for (Square* sq : board->nonEmtpySquares)
        for (BoardObstacle* obs : sq->obstacles)
            if (auto* tank = dynamic_cast<ObsFishTank*>(obs); tank && IsActive(*tank)) tanks.push_back(tank);
    return tanks;
}

void ObsFishTank::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    fish = engine::Ref<engine::GameObject>(fields.ReadObject("fish"));
    waterStains = fields.ReadComponent<engine::SpriteRenderer>("waterStains");
    waveEffect = engine::Ref<engine::GameObject>(fields.ReadObject("waveEffect"));
    qipaoEffect = engine::Ref<engine::GameObject>(fields.ReadObject("qipaoEffect"));
    const std::vector<engine::GameObject*> layers = fields.ReadObjects("srTankLayers");
    // Slot order matters because RefreshLayer picks the looks by index. Extra entries are ignored
    // and missing ones leave their slot as it was.
    for (std::size_t i = 0; i < layers.size() && i < srTankLayers.size(); ++i)
        srTankLayers[i] = engine::Ref<engine::SpriteRenderer>(
            layers[i] ? layers[i]->GetComponent<engine::SpriteRenderer>() : nullptr);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
}

void ObsFishTank::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    // The copied references still point at the source tank's parts until they are remapped; one
    // left out would make the clone drive the source's objects.
    fish = map.Remap(fish);
    waterStains = map.Remap(waterStains);
    waveEffect = map.Remap(waveEffect);
    qipaoEffect = map.Remap(qipaoEffect);
    for (auto& layer : srTankLayers) layer = map.Remap(layer);
    layerRoot = map.Remap(layerRoot);
}

}  // namespace game
