// The nail: one hit takes it, a short delay later it leaves and the piece it
// held lands. It leaves the controller's nail list when hit, and also when it
// is disabled (back to its pool, or destroyed from outside), so the list
// never points at a nail that is gone.
#include "match/pieces/obstacles/ObsNail.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/events/MessageCenter.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/Element.h"
#include "match/level/ElementID.h"
#include "match/level/LevelData.h"
#include "match/pieces/PieceHost.h"

namespace game {

namespace {

constexpr int kNail = IdOf(ElementID::Nail);

engine::Sprite* AtlasSprite(const BaseElement& element, const std::string& name) {
    const std::string atlas = element.elemInfo ? element.elemInfo->atlasName : std::string();
    return LuaFramework::ResManager::LoadSprite(atlas, name, true);
}

}  // namespace

void ObsNail::Register() {
    engine::ComponentRegistry::Register<ObsNail>("Match.ObsNail");
}

ObsNail::ObsNail() {
    elementId = ElementID::Nail;
}

void ObsNail::Awake() {
    elementId = ElementID::Nail;
    ConnectedObstacle::Awake();
}

void ObsNail::InitData() {
    ConnectedObstacle::InitData();
    layerCount = obsInfo.layerNum;
    ConnectedObstacle::RefreshLayer();
    destroyed = false;
    for (engine::SpriteRenderer* r : SprRenderer())
        if (r) {
            // An interrupted fade can leave a renderer half transparent, so a nail set up again
            // starts enabled and fully opaque.
            r->enabled = true;
            r->color = glm::vec4(1.0f);
        }
}

// Works in two ways. While the board is being built it registers the nail, picks the sequin and
// stops. On a finished board it also joins the neighbours, plays the spread effect, keeps the nail
// hidden for nailAppearDelayTime and adds one to the level's nail target.
void ObsNail::AddObstacleToSquare() {
    ConnectedObstacle::AddObstacleToSquare();
    PieceHost& host = PieceHost::Current();
    host.AddObsNail(this);
    if (engine::SpriteRenderer* sequin = srSequin.Get()) {
        // Four chances in ten.
        if (engine::Random::Range(0, 10) > 5) {
            sequin->enabled = true;
            // The upper bound isn't drawn, so the sprite is NailRandom_1_1 or NailRandom_1_2;
            // likewise only 6 to 9 pass the test above.
            sequin->sprite = AtlasSprite(*this, "NailRandom_1_" + std::to_string(engine::Random::Range(1, 3)));
        } else {
            sequin->enabled = false;
        }
    }
    FieldBoard* board = square ? square->field : nullptr;
    if (!board || !board->initComplete) return;  // the board's pass joins it
    InitAroundCarpet();
    // Only the links are made now. IFadeIn calls this again with false once the nail is visible,
    // and the neighbours' looks follow then.
    RefreshAroundStyle(true);
    host.PlayParticleEffect(PoolObjName::NailSpread, transform()->position(), 0.0f);
    HideSprite();
    engine::Ref<ObsNail> self(this);
    host.DelayCall(host.Tuning().nailAppearDelayTime, [self] {
        ObsNail* nail = self.Get();
        if (nail && nail->square && nail->gameObject()->activeInHierarchy()) nail->ShowSprite();
    });
    LevelData* level = BoardHost::Current().CurrentLevel();
    // A level without a nail target is left alone; where there is one, a target of 12 becomes 13
    // and the message announces it.
    if (int* target = level ? level->target.Find(kNail) : nullptr) {
        ++*target;
        MessageCenter::Dispatch("AddTargetCount", kNail);
    }
}

void ObsNail::DestroyBlock(int /*instanceId*/) {
    DestroyLayer();
}

void ObsNail::SideImpact(int /*elemId*/) {
    DestroyLayer();
}

void ObsNail::DestroyLayer() {
    // The flag is set at the first hit while the nail stays on its cell until the delayed removal,
    // so hits in between do nothing. One hit is enough whatever layerCount holds.
    if (destroyed) return;
    LuaFramework::SoundManager::PlaySound("obs_89", 1.0f);
    destroyed = true;
    PieceHost& host = PieceHost::Current();
    host.SetDestroyedNailInRound(true);
    host.RemoveObsNail(this);
    host.PlayParticleEffect(PoolObjName::NailBroken, transform()->position(), 0.0f);
    engine::Ref<ObsNail> self(this);
    host.DelayCall(host.Tuning().obsDestroyDelay, [self] {
        ObsNail* nail = self.Get();
        // Not when the nail went back to its pool meanwhile (and maybe came out again).
        if (nail && nail->destroyed && nail->square && nail->gameObject()->activeInHierarchy())
            nail->DestroyBehaviour();
    });
}

void ObsNail::DestroyBehaviour() {
    // Kept because the base removal may clear square. The covered sprites are shown before it for
    // the same reason: SetCoveredSpritesShown does nothing without a square.
    Square* cell = square;
    SetCoveredSpritesShown(true);
    StopAllCoroutines();
    ConnectedObstacle::DestroyBehaviour();
    PieceHost& host = PieceHost::Current();
    host.CheckObsTarget(kNail);
    if (!cell) return;
    engine::Ref<Square> at(cell);
    // Waits obsDestroyDelay once more, so after a hit the piece checks for combinations two such
    // delays later. The item is looked up only then, since the cell's content may have changed.
    host.DelayCall(host.Tuning().obsDestroyDelay, [at] {
        Square* sq = at.Get();
        if (BoardItem* item = sq ? sq->Item() : nullptr) item->CheckCombines();
    });
}

bool ObsNail::CanBeFlyTarget(int flyId) {
    return flyBombIds.empty() || BaseElement::CanBeFlyTarget(flyId);
}

bool ObsNail::DoClick() {
    if (!ConnectedObstacle::DoClick()) return false;
    PieceHost::Current().PlayParticleEffect(PoolObjName::NailClick, transform()->position(), 0.0f);
    return true;
}

void ObsNail::RefreshStyle() {
    ConnectedObstacle::RefreshStyle();
    if (engine::SpriteRenderer* light = srLight.Get()) {
        // Part 1 of quarter 0: nothing left or above; part 3 of quarter 1: nothing above or right.
        const char* corner = partIds[0] == 1 ? "NailLight_1_1" : partIds[1] == 3 ? "NailLight_1_2" : nullptr;
        light->enabled = corner != nullptr;
        if (corner) light->sprite = AtlasSprite(*this, corner);
    }
    FieldBoard* board = square ? square->field : nullptr;
    // During board set-up the covered obstacles are hidden here; a nail added later leaves them
    // alone until its fade ends and RefreshAroundStyle(false) hides them.
    if (board && !board->initComplete) SetCoveredSpritesShown(false);
}

void ObsNail::ShowSprite() {
    StartCoroutine(IFadeIn());
}

engine::Routine ObsNail::IFadeIn() {
    ResearchSprRenderer();
    // A copy, so the same set of renderers is used across all frames of the fade.
    const std::vector<engine::SpriteRenderer*> renderers = SprRenderer();
    for (engine::SpriteRenderer* r : renderers)
        if (r) {
            r->enabled = true;
            r->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        }
    const float fadeTime = PieceHost::Current().Tuning().nailFadeInTime;
    float alpha = 0.0f;
    while (alpha < 1.0f) {
        // No fade time: shown at once.
        alpha = fadeTime > 0.0f ? std::min(1.0f, alpha + engine::Time::deltaTime() / fadeTime) : 1.0f;
        for (engine::SpriteRenderer* r : renderers)
            if (r) r->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
        co_await engine::NextFrame{};
    }
    // A nail hit during its fade must not link itself to its neighbours again or hide what it
    // covers.
    if (!destroyed) RefreshAroundStyle(false);
}

void ObsNail::RefreshAroundStyle(bool onlyLogic) {
    const auto around = aroundCarpets;
    // Slots run row by row through a 3 × 3 block, so a neighbour sees this nail at 8 - i: the one
    // above, in slot 1, files it under 7, below.
    for (int i = 0; i < 9; ++i)
        if (ConnectedObstacle* n = around[static_cast<std::size_t>(i)]) n->AddAroundCarpet(this, 8 - i, !onlyLogic);
    if (!onlyLogic) SetCoveredSpritesShown(false);
}

bool ObsNail::RandomSpread() {
    FieldBoard* board = square ? square->field : nullptr;
    if (!board) return false;
    // Up, left, right, down, where no nail joins this one.
    constexpr struct { int slot, dx, dy; } kDirections[] = {{1, 0, -1}, {3, -1, 0}, {5, 1, 0}, {7, 0, 1}};
    PieceHost& host = PieceHost::Current();
    std::vector<std::pair<int, Square*>> candidates;
    for (const auto& d : kDirections) {
        if (aroundCarpets[static_cast<std::size_t>(d.slot)]) continue;
        // Drawn for each open side before its cell is looked at, so the number of keys used
        // depends on the joined sides and not on board edges or blocked cells.
        const int key = host.NextNailKey();
        candidates.emplace_back(key, board->GetSquare(square->col + d.dx, square->row + d.dy, false));
    }
    // Keys of 7 for up, 2 for right and 5 for down give the order right, down, up; equal keys keep
    // the order of kDirections.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, cell] : candidates) {
        if (!cell || !cell->CanSpreadNail()) continue;
        // The first cell that accepts a nail ends the search, even if no obstacle comes out of it.
        return cell->GenObstacle(ObstacleInfo(elementIntId)) != nullptr;
    }
    return false;
}

void ObsNail::SetCoveredSpritesShown(bool shown) {
    if (!square) return;
    // Copied, so the loop stays valid should a sprite call change the cell's list.
    const std::vector<BoardObstacle*> covered = square->obstacles;
    for (BoardObstacle* o : covered) {
        if (o == this || !o->hideInCover) continue;
        shown ? o->ShowSprite() : o->HideSprite();
    }
}

// A nail destroyed while enabled is disabled first, so this covers that too.
void ObsNail::OnDisable() {
    // A hit nail has already been taken off the list by DestroyLayer, so this call must cope with
    // one that is no longer there.
    PieceHost::Current().RemoveObsNail(this);
    ConnectedObstacle::OnDisable();
}

void ObsNail::OnDestroy() {
    srLight.Reset();
    srSequin.Reset();
    ConnectedObstacle::OnDestroy();
}

void ObsNail::Deserialize(const engine::SerializedObject& fields) {
    ConnectedObstacle::Deserialize(fields);
    srLight = fields.ReadComponent<engine::SpriteRenderer>("srLight");
    srSequin = fields.ReadComponent<engine::SpriteRenderer>("srSequin");
}

void ObsNail::OnCloned(const engine::CloneMap& map) {
    ConnectedObstacle::OnCloned(map);
    srLight = map.Remap(srLight);
    srSequin = map.Remap(srSequin);
}

}  // namespace game
