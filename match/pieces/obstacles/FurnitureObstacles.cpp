/*
 * Runs four pieces of furniture that each cover a 2 × 2 block and are taken apart hit by hit. The
 * shared base collects the four cells, limits how many flying bombs may aim at the piece and
 * provides the shake and the centre point. In each kind, Awake gathers the part sprites, InitData
 * makes the piece whole again, and the hit methods end in one routine that removes a single part.
 * When the last part goes, that routine calls DestroyBehaviour, which also clears the
 * placeholders. Delayed calls hold a reference instead of a plain pointer, as the piece may be
 * gone by then.
 */
#include "match/pieces/obstacles/FurnitureObstacles.h"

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
#include "match/level/SeededRandom.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/anims/BaseCollectAnim.h"
#include "match/pieces/effects/SplashParticles.h"
#include "match/pieces/obstacles/ObsFrozen.h"

namespace game {

namespace {

void Sound(const std::string& key) {
    LuaFramework::SoundManager::PlaySound(key, 1.0f);
}

engine::GameObject* Effect(const std::string& tag, glm::vec3 at) {
    return PieceHost::Current().PlayParticleEffect(tag, at, 0.0f);
}

/// 1, 2 or 3 from the engine's generator.
std::string OneToThree() {
    return std::to_string(engine::Random::Range(1, 4));
}

}  // namespace

// ---- the 2 × 2 base -----------------------------------------------------------

void FurnitureObstacle::InitData() {
    occupiedSquares.clear();
    if (square) {
        // The block lies wholly on the board, by the level data; a cell off it is left out.
        FieldBoard* board = BoardHost::Current().CurrentBoard();
        const int cols = board ? board->maxCol : 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                Square* sq = nullptr;
                // The column test stops the block from wrapping into the next row. On a board 9
                // wide, cell 12 covers 12, 13, 21 and 22, while a piece in the last column gets no
                // right-hand cells.
                if (board && square->col + j < cols) sq = board->GetSquare(square->index + i * cols + j);
                if (!sq)
                    LogCtrl::EngineError("furniture " + std::to_string(static_cast<int>(elementId)) + " at cell " +
                                         std::to_string(square->index) + " reaches off the board");
                // A missing cell is stored as null, so entry 2 * i + j keeps its place; whoever
                // reads the list has to check for null.
                occupiedSquares.push_back(sq);
            }
    }
    MultiGridObstacle::InitData();
}

void FurnitureObstacle::DestroyBehaviour() {
    // Names Obstacle directly, so a DestroyBehaviour in MultiGridObstacle would not run from here.
    Obstacle::DestroyBehaviour();
    ClearPlaceholders();
}

int FurnitureObstacle::AimedBombs() const {
    // Adds up the bombs aimed at the placeholders only; bombs listed on the piece itself are not
    // in this sum, though AimedBy does look at them.
    int aimed = 0;
    for (const ObsPlaceholder* p : obsPlaceholders) aimed += p->FlyTargetCount();
    return aimed;
}

bool FurnitureObstacle::AimedBy(int id) const {
    for (const ObsPlaceholder* p : obsPlaceholders)
        if (std::find(p->flyBombIds.begin(), p->flyBombIds.end(), id) != p->flyBombIds.end()) return true;
    return std::find(flyBombIds.begin(), flyBombIds.end(), id) != flyBombIds.end();
}

bool FurnitureObstacle::CanBeFlyTarget(int id) {
    // Allows no more bombs than there are parts left, so none flies to a piece that the others
    // will already have finished. With 2 parts left and 2 bombs aimed, a third is refused, but
    // those two still get true because they are known by id.
    return AimedBombs() < PartsLeft() || AimedBy(id);
}

bool FurnitureObstacle::CanBeFlyTarget(Square* /*sq*/, int instaceId) {
    return CanBeFlyTarget(instaceId);
}

void FurnitureObstacle::Shake() {
    // Starts at time 0, so a new hit restarts a shake that is still playing.
    if (obsRootAnim) obsRootAnim->Play("shake", 0, 0.0f);
}

glm::vec3 FurnitureObstacle::Centre(float offset) const {
    // The block extends right and down from the piece's own position: with an offset of 0.5, a
    // piece at (3, 4) has its centre at (3.5, 3.5).
    return transform()->position() + glm::vec3(offset, -offset, 0.0f);
}

// ---- shoe cabinet ---------------------------------------------------------------

void ObsShoeCabinet::Register() {
    engine::ComponentRegistry::Register<ObsShoeCabinet>("Match.ObsShoeCabinet");
}

ObsShoeCabinet::ObsShoeCabinet() {
    elementId = ElementID::ShoeCabinet;
    coverElemId = ElementID::ShoeCabinet;
}

void ObsShoeCabinet::Awake() {
    elementId = ElementID::ShoeCabinet;
    coverElemId = ElementID::ShoeCabinet;
    // The step sprites are collected before Obstacle::Awake runs; their order is the order in
    // which hits remove them.
    attackLayers = LayerSprites(layerRoot.Get());
    Obstacle::Awake();
    obsRootAnim = GetComponent<engine::Animator>();
}

void ObsShoeCabinet::OnDestroy() {
    layerRoot.Reset();
    attackLayers.clear();
    FurnitureObstacle::OnDestroy();
}

void ObsShoeCabinet::InitData() {
    FurnitureObstacle::InitData();
    curAttactTimes = 0;
    for (engine::SpriteRenderer* sr : attackLayers) sr->gameObject()->SetActive(true);
    playingSound = false;
}

bool ObsShoeCabinet::IsDoorStep() const {
    // Steps 0 and 5 open a door; 1 and 6 are the steps right after. Both belong here because the
    // count has already moved on when the same source hits again: a bomb that opens the door at
    // step 0 must still be recognised at step 1.
    return curAttactTimes == 0 || curAttactTimes == 1 || curAttactTimes == 5 || curAttactTimes == 6;
}

int ObsShoeCabinet::PartsLeft() const {
    return static_cast<int>(attackLayers.size()) - curAttactTimes;
}

void ObsShoeCabinet::DestroyBlock(int instanceId) {
    if (IsDoorStep() && instanceId != -1) {
        // Around a door, one source counts once per half second. A bomb reaching several cells of
        // the cabinet opens the door with its first hit, and its further hits are dropped instead
        // of taking what is behind it. On the other steps every hit counts, and an id of -1 is not
        // tracked at all.
        if (std::find(effectInstaceIds.begin(), effectInstaceIds.end(), instanceId) != effectInstaceIds.end()) return;
        Sound("shoebox_door_break");
        effectInstaceIds.push_back(instanceId);
        engine::Ref<ObsShoeCabinet> self(this);
        PieceHost::Current().DelayCall(0.5f, [self, instanceId] {
            if (ObsShoeCabinet* c = self.Get()) std::erase(c->effectInstaceIds, instanceId);
        });
    } else if (IsDoorStep()) {
        Sound("shoebox_door_break");
    }
    DestroyLayer();
}

void ObsShoeCabinet::SideImpact(int elemId) {
    if (IsDoorStep()) {
        // The same rule for side hits, but keyed by element and lasting only 0.02 seconds, so
        // several hits by one element at almost the same moment open a door once.
        if (std::find(sideAttackIds.begin(), sideAttackIds.end(), elemId) != sideAttackIds.end()) return;
        Sound("shoebox_door_break");
        sideAttackIds.push_back(elemId);
        engine::Ref<ObsShoeCabinet> self(this);
        PieceHost::Current().DelayCall(0.02f, [self, elemId] {
            if (ObsShoeCabinet* c = self.Get()) {
                auto it = std::find(c->sideAttackIds.begin(), c->sideAttackIds.end(), elemId);
                if (it != c->sideAttackIds.end()) c->sideAttackIds.erase(it);
            }
        });
    }
    DestroyLayer();
}

void ObsShoeCabinet::DestroyLayer() {
    const int steps = static_cast<int>(attackLayers.size());
    // Hits that arrive after the last step are ignored; this also keeps the index below in range.
    if (curAttactTimes >= steps) return;
    engine::SpriteRenderer* step = attackLayers[static_cast<std::size_t>(curAttactTimes)];
    const glm::vec3 at = step->transform()->position();
    step->gameObject()->SetActive(false);
    Shake();
    // At most one of these sounds in half a second, however many steps fall in that time.
    if (!playingSound) {
        Sound("obs_94");
        playingSound = true;
        engine::Ref<ObsShoeCabinet> self(this);
        PieceHost::Current().DelayCall(0.5f, [self] {
            if (ObsShoeCabinet* c = self.Get()) c->playingSound = false;
        });
    }
    if (curAttactTimes == 0) {
        Effect(PoolObjName::ShoeCabinetUpDoorOpen, at);
    } else if (curAttactTimes == 5) {
        Effect(PoolObjName::ShoeCabinetDownDoorOpen, at);
    } else {
        // Raised before the animation starts and lowered when it ends, so the count covers items
        // still on their way to being collected. The failure path below has to lower it itself.
        SetPlayAnimCount(PlayAnimCount() + 1);
        ObjectPooler* pooler = ObjectPooler::Ins();
        engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::ShoesCollectAnim) : nullptr;
        BaseCollectAnim* anim = go ? go->GetComponent<BaseCollectAnim>() : nullptr;
        if (anim) {
            anim->PlayCollectAnim(this, at, curAttactTimes);
        } else {
            // Counted at once, as the animation's end would.
            LogCtrl::EngineError(std::string("ObsShoeCabinet: pool ") + PoolObjName::ShoesCollectAnim +
                                 " gives no collect animation");
            // An object was only obtained if the pooler exists, so the pointer needs no second
            // check.
            if (go) pooler->PutBack(go);
            SetPlayAnimCount(PlayAnimCount() - 1);
            PieceHost::Current().CheckTarget(this, true);
        }
    }
    // Counted up only now, because the sprite, the choice of effect and the collect animation all
    // use the number of the step being removed.
    ++curAttactTimes;
    if (curAttactTimes == steps) {
        Sound("shoebox_container_break");
        Effect(PoolObjName::ShoeCabinetBroken, Centre(0.5f));
        DestroyBehaviour();
    }
}

void ObsShoeCabinet::SetUIIconTransform(TargetItem& target) {
    IconOverCollectEnd(*this, target);
}

void ObsShoeCabinet::Deserialize(const engine::SerializedObject& fields) {
    FurnitureObstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
}

void ObsShoeCabinet::OnCloned(const engine::CloneMap& map) {
    FurnitureObstacle::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
}

// ---- nail-polish rack -------------------------------------------------------------

void ObsNailPolish::Register() {
    engine::ComponentRegistry::Register<ObsNailPolish>("Match.ObsNailPolish");
}

ObsNailPolish::ObsNailPolish() {
    elementId = ElementID::NailPolish;
    coverElemId = ElementID::NailPolish;
}

void ObsNailPolish::Awake() {
    elementId = ElementID::NailPolish;
    coverElemId = ElementID::NailPolish;
    balls.clear();
    // Takes at most the first four children. A child without a sprite renderer is skipped and
    // moves the later ones down, so bottle numbers match child numbers only if each of them has
    // one.
    if (engine::Transform* root = ballRoot.Get())
        for (int i = 0; i < std::min(4, root->childCount()); ++i)
            if (auto* sr = root->GetChild(i)->gameObject()->GetComponent<engine::SpriteRenderer>()) balls.push_back(sr);
    Obstacle::Awake();
    obsRootAnim = GetComponent<engine::Animator>();
}

void ObsNailPolish::OnDestroy() {
    ballRoot.Reset();
    balls.clear();
    FurnitureObstacle::OnDestroy();
}

void ObsNailPolish::InitData() {
    FurnitureObstacle::InitData();
    if (obsInfo.insideIds.size() != 4) {
        LogCtrl::EngineError("ObsNailPolish at cell " + std::to_string(square ? square->index : -1) + ": " +
                             std::to_string(obsInfo.insideIds.size()) +
                             " bottle colours, 4 expected; the rest take any colour");
        obsInfo.insideIds.resize(4, 0);
    }
    // Holds the numbers of the unbroken bottles; IsBroken means no longer being in this list.
    attackableIndexes = {0, 1, 2, 3};
    for (std::size_t i = 0; i < balls.size(); ++i) balls[i]->gameObject()->SetActive(true);
}

bool ObsNailPolish::IsBroken(int index) const {
    return std::find(attackableIndexes.begin(), attackableIndexes.end(), index) == attackableIndexes.end();
}

int ObsNailPolish::DrawRemaining() {
    if (attackableIndexes.empty()) return -1;
    // Uses the level's generator, not the engine's one that picks the sound variants. Every call
    // advances it, so an added or dropped draw changes the results that follow.
    const int pick = BoardHost::Current().LevelRandom().Next(0, static_cast<int>(attackableIndexes.size()));
    return attackableIndexes[static_cast<std::size_t>(pick)];
}

void ObsNailPolish::DestroyBlockAtIndex(int /*instanceId*/, int index) {
    // A hit on a bottle that is already broken moves to a random remaining one; with none left the
    // draw gives -1 and nothing happens.
    if (IsBroken(index)) index = DrawRemaining();
    if (index >= 0) DestroyBall(index);
}

void ObsNailPolish::SideImpact(int elemId) {
    // Breaks one bottle per call, the first of that colour. With colours 1001, 1003, 1001, 1002, a
    // hit by 1001 takes bottle 0 and the next one takes bottle 2, since a broken bottle's colour
    // is overwritten.
    for (int i = 0; i < 4; ++i)
        if (obsInfo.insideIds[static_cast<std::size_t>(i)] == elemId) {
            DestroyBall(i);
            return;
        }
    // With no matching colour, an entry of 0 (any colour) lets the hit break a random unbroken
    // bottle.
    if (std::find(obsInfo.insideIds.begin(), obsInfo.insideIds.end(), 0) != obsInfo.insideIds.end()) {
        const int index = DrawRemaining();
        if (index >= 0) DestroyBall(index);
    }
}

bool ObsNailPolish::CanBeFlyTarget(Square* sq, int instaceId) {
    // The cell of a broken bottle is no target even while others remain; the other cells follow
    // the shared limit.
    for (const ObsPlaceholder* p : obsPlaceholders)
        if (p->square == sq && IsBroken(p->placeIndex)) return false;
    return FurnitureObstacle::CanBeFlyTarget(instaceId);
}

void ObsNailPolish::DestroyBall(int index) {
    if (index < 0 || index > 3 || IsBroken(index)) return;
    const auto slot = static_cast<std::size_t>(index);
    // Read before the slot is overwritten with -2 below, as the splash still needs the colour.
    const int colour = obsInfo.insideIds[slot];
    glm::vec3 at = transform()->position();
    if (slot < balls.size()) {
        at = balls[slot]->transform()->position();
        balls[slot]->gameObject()->SetActive(false);
    }
    std::erase(attackableIndexes, index);
    obsInfo.insideIds[slot] = -2;
    if (engine::GameObject* fx = Effect(PoolObjName::NailPolishBrokenEffect, at))
        if (auto* splash = fx->GetComponent<SplashParticles>()) splash->SetColor(colour % 1000 - 1);
    Shake();
    // The last bottle also removes the whole rack, but the method goes on, so the bottle sound and
    // the target check follow for this bottle too.
    if (attackableIndexes.empty()) {
        Sound("obs_70");
        Effect(PoolObjName::NailPolishBoxEffect, Centre(0.5f));
        DestroyBehaviour();
    }
    Sound("nail_polish_bottle_break");
    PieceHost::Current().CheckObsTarget(static_cast<int>(ElementID::NailPolish));
}

void ObsNailPolish::Deserialize(const engine::SerializedObject& fields) {
    FurnitureObstacle::Deserialize(fields);
    ballRoot = fields.ReadComponent<engine::Transform>("ballRoot");
}

void ObsNailPolish::OnCloned(const engine::CloneMap& map) {
    FurnitureObstacle::OnCloned(map);
    ballRoot = map.Remap(ballRoot);
}

// ---- sculpture -----------------------------------------------------------------------

void ObsSculpture::Register() {
    engine::ComponentRegistry::Register<ObsSculpture>("Match.ObsSculpture");
}

ObsSculpture::ObsSculpture() {
    elementId = ElementID::Sculpture;
    coverElemId = ElementID::Sculpture;
}

void ObsSculpture::Awake() {
    elementId = ElementID::Sculpture;
    coverElemId = ElementID::Sculpture;
    safesLayers.clear();
    if (engine::Transform* root = layerRoot.Get())
        for (int i = 0; i < root->childCount(); ++i) safesLayers.push_back(root->GetChild(i)->gameObject());
    Obstacle::Awake();
    obsRootAnim = GetComponent<engine::Animator>();
}

void ObsSculpture::OnDestroy() {
    layerRoot.Reset();
    safesLayers.clear();
    FurnitureObstacle::OnDestroy();
}

void ObsSculpture::InitData() {
    FurnitureObstacle::InitData();
    layerCount = 4;
    // Only child 3, the look of the whole sculpture, is visible at 4 layers.
    for (std::size_t i = 0; i < safesLayers.size(); ++i) safesLayers[i]->SetActive(i == 3);
}

void ObsSculpture::RefreshLayer() {
    const auto at = [this](int k) -> engine::GameObject* {
        return k >= 0 && k < static_cast<int>(safesLayers.size()) ? safesLayers[static_cast<std::size_t>(k)] : nullptr;
    };
    // With n layers left, child n - 1 is shown. Going from 4 to 3 hides child 3 and shows child 2;
    // at 0 nothing is shown. Numbers outside the list give null, so fewer children do no harm.
    if (engine::GameObject* gone = at(layerCount)) gone->SetActive(false);
    if (layerCount > 0)
        if (engine::GameObject* shown = at(layerCount - 1)) shown->SetActive(true);
}

void ObsSculpture::DestroyBlock(int /*instanceId*/) {
    DestroyLayer();
}

void ObsSculpture::DestroyLayer() {
    if (layerCount <= 0) return;
    --layerCount;
    RefreshLayer();
    // The sounds run from "obs_76" with 3 layers left to "obs_79" with none. The effects below
    // count the same way, from "diaosu_sui_1" to "diaosu_sui_3", and the final break has its own.
    Sound("obs_" + std::to_string(79 - layerCount));
    if (layerCount > 0) {
        Shake();
        Effect("diaosu_sui_" + std::to_string(4 - layerCount), Centre(0.5f));
        return;
    }
    Effect(PoolObjName::SculptureBroken4, Centre(0.5f));
    // The target check comes before the removal, while the sculpture is still in place.
    PieceHost::Current().CheckTarget(this, true);
    DestroyBehaviour();
}

void ObsSculpture::Deserialize(const engine::SerializedObject& fields) {
    FurnitureObstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
}

void ObsSculpture::OnCloned(const engine::CloneMap& map) {
    FurnitureObstacle::OnCloned(map);
    layerRoot = map.Remap(layerRoot);
}

// ---- wine cooler -------------------------------------------------------------------------

void ObsWineCooler::Register() {
    engine::ComponentRegistry::Register<ObsWineCooler>("Match.ObsWineCooler");
}

ObsWineCooler::ObsWineCooler() {
    elementId = ElementID::WineCooler;
    coverElemId = ElementID::WineCooler;
}

void ObsWineCooler::Awake() {
    elementId = ElementID::WineCooler;
    coverElemId = ElementID::WineCooler;
    srLayers.clear();
    if (engine::Transform* root = layerRoot.Get()) {
        const auto* own = root->gameObject()->GetComponent<engine::SpriteRenderer>();
        for (engine::SpriteRenderer* sr : LayerSprites(root))
            if (sr != own) srLayers.push_back(sr);
    }
    Obstacle::Awake();
    obsRootAnim = GetComponent<engine::Animator>();
}

void ObsWineCooler::OnDestroy() {
    layerRoot.Reset();
    srLayers.clear();
    FurnitureObstacle::OnDestroy();
}

void ObsWineCooler::InitData() {
    FurnitureObstacle::InitData();
    layerCount = 6;
    RefreshLayer();
}

void ObsWineCooler::RefreshLayer() {
    for (std::size_t i = 0; i < srLayers.size(); ++i)
        srLayers[i]->gameObject()->SetActive(static_cast<int>(i) < layerCount);
}

void ObsWineCooler::DestroyBlock(int /*instanceId*/) {
    DestroyLayer();
}

void ObsWineCooler::SideImpact(int /*elemId*/) {
    DestroyLayer();
}

void ObsWineCooler::DestroyLayer() {
    if (layerCount <= 0) return;
    --layerCount;
    RefreshLayer();
    PieceHost::Current().CheckObsTarget(static_cast<int>(ElementID::WineCooler));
    glm::vec3 at = transform()->position();
    // After the decrement the count is the index of the bottle just hidden: going from 6 to 5
    // hides sprite 5, and the effect plays half a unit above it. Without such a sprite the
    // cooler's own position is used.
    if (layerCount < static_cast<int>(srLayers.size()))
        at = srLayers[static_cast<std::size_t>(layerCount)]->transform()->position();
    Effect(PoolObjName::WinBroken, at + glm::vec3(0.0f, 0.5f, 0.0f));
    Sound("obs_65_" + OneToThree());
    if (layerCount > 0) {
        Shake();
        Sound("wine_bottle_clash");
        return;
    }
    // Only the last bottle gets here; the earlier ones shake the cooler and return above.
    DestroyBehaviour();
    Sound("obs_67_" + OneToThree());
    Effect(PoolObjName::WineBoxBroken, Centre(0.545f));
}

void ObsWineCooler::Deserialize(const engine::SerializedObject& fields) {
    FurnitureObstacle::Deserialize(fields);
    layerRoot = fields.ReadComponent<engine::Transform>("layerRoot");
}

void ObsWineCooler::OnCloned(const engine::CloneMap& map) {
    FurnitureObstacle::OnCloned(map);
    // Only the root is remapped. The sprite list holds raw pointers that Awake collects from this
    // root, so on a copy the remap has to come before Awake, or the list would point into the
    // source object.
    layerRoot = map.Remap(layerRoot);
}

}  // namespace game
