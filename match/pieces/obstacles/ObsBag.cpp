/*
 * Runs an obstacle that charges over three hits and then sends pieces to the board from a supply
 * shared between bags. Side impacts and direct hits both go through DestroyLayer, which raises
 * `bagState`; an animation event then calls GenTargetItems, which picks cells, lowers the host's
 * count and schedules the flyers. The state then returns to 0 for another round, or the bags close
 * once the supply is used up. The fly-bomb and hammer checks weigh releases already on the way
 * against that same supply.
 */
#include "match/pieces/obstacles/ObsBag.h"

#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolBehaviour.h"
#include "core/pools/PoolObjName.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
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

// The state at which the bag releases. 0 to 2 count the hits taken so far, and −1 means closed.
constexpr int kSpurtState = 3;
// A release needs at least this many cells to choose from.
constexpr int kMinReleaseCells = 3;
constexpr int kReleasedId = IdOf(ElementID::Normal_6);

// `turning` marks a piece that something has already chosen, so it is not taken twice. A null item
// gives false.
bool ChoosablePiece(const BoardItem* item) {
    return item && item->isNormalItem && !item->turning && !item->destroying;
}

}  // namespace

void ObsBag::Register() {
    engine::ComponentRegistry::Register<ObsBag>("Match.ObsBag");
}

ObsBag::ObsBag() {
    elementId = ElementID::Incubator;
}

void ObsBag::Awake() {
    elementId = ElementID::Incubator;
    Obstacle::Awake();
    effectSystems_.clear();
    // Particle systems are gathered once and keyed by root pointer, so playing an effect needs no
    // search. The references must already point to this object's own effects here: a root changed
    // later would not be found in the map.
    for (const engine::Ref<engine::GameObject>& ref : {effect1, effect2, effectClose}) {
        engine::GameObject* root = ref.Get();
        if (!root) continue;
        auto& systems = effectSystems_[root];
        for (engine::ParticleSystem* ps : root->GetComponentsInChildren<engine::ParticleSystem>(false))
            systems.emplace_back(ps);
    }
    if (obsRootAnim) {
        obsRootAnim->AddEventHandler("GenTargetItems", this, &ObsBag::GenTargetItems);
        obsRootAnim->AddEventHandler("ShowEffect", this, &ObsBag::ShowEffect);
        obsRootAnim->AddEventHandler("HideEffect", this, &ObsBag::HideEffect);
        obsRootAnim->AddEventHandler("ShowCloseEffect", this, &ObsBag::ShowCloseEffect);
        obsRootAnim->AddEventHandler("HideCloseEffect", this, &ObsBag::HideCloseEffect);
    }
}

void ObsBag::OnDestroy() {
    effectSystems_.clear();
    effect1.Reset();
    effect2.Reset();
    effectClose.Reset();
    outPoint.Reset();
    Obstacle::OnDestroy();
}

void ObsBag::InitData() {
    Obstacle::InitData();
    bagState = 0;
    if (obsRootAnim) obsRootAnim->Play("Idle", 0, 0.0f);
    for (auto& [root, systems] : effectSystems_)
        for (const auto& ps : systems)
            if (engine::ParticleSystem* p = ps.Get()) p->Stop();
}

// The state is stored even without an animator. Each attack restarts its clip from the beginning,
// so the second hit shows although the same clip may still be running; 0 starts no clip.
void ObsBag::SetBagState(int value) {
    bagState = value;
    if (!obsRootAnim) return;
    if (value == 1 || value == 2) obsRootAnim->Play("attack", 0, 0.0f);
    if (value == kSpurtState) obsRootAnim->Play("spurt", 0, 0.0f);
}

void ObsBag::SideImpact(int elemId) {
    Obstacle::SideImpact(elemId);
    DestroyLayer();
}

void ObsBag::DestroyBlock(int instanceId) {
    Obstacle::DestroyBlock(instanceId);
    DestroyLayer();
}

void ObsBag::DestroyLayer() {
    // Hits on a closed bag, or on one already at the release state, are ignored, so one charge
    // cannot trigger a second release.
    if (bagState < 0 || bagState >= kSpurtState) return;
    SetBagState(bagState + 1);
}

// Up to three passes widen the choice, each later one running only while fewer than three cells
// are found: pieces other than the released element, then empty cells with no effect playing, then
// pieces of the released element too. With 2 pieces and 4 empty cells the list ends at 6 and the
// third pass is skipped; with 1 and 1 it runs.
std::vector<Square*> ObsBag::ReleaseCandidates() {
    std::vector<Square*> cells;
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board) return cells;
    for (Square* sq : board->nonEmtpySquares) {
        const BoardItem* item = sq->Item();
        if (ChoosablePiece(item) && item->elementIntId != kReleasedId && sq->CanGoOutAndTouch()) cells.push_back(sq);
    }
    if (cells.size() <= 2)
        for (Square* sq : board->nonEmtpySquares)
            if (!sq->Item() && sq->PlayingEffects() <= 0 && sq->CanGoOutAndTouch()) cells.push_back(sq);
    // The last pass lets colour 6 in; a cell already taken stays in once.
    if (cells.size() <= 2)
        for (Square* sq : board->nonEmtpySquares)
            if (ChoosablePiece(sq->Item()) && sq->CanGoOutAndTouch() &&
                std::find(cells.begin(), cells.end(), sq) == cells.end())
                cells.push_back(sq);
    return cells;
}

void ObsBag::GenTargetItems() {
    PieceHost& host = PieceHost::Current();
    const int left = host.IncubateLeftCount();
    // The last release may be smaller than `incCount`: with 3 per release and 5 left, the bag
    // sends 3 and then 2.
    int count = std::min(obsInfo.incCount, left);
    // Another bag may have used up the supply while this one was charging; then there is nothing
    // to send and the bags close.
    if (count <= 0) {
        for (ObsBag* bag : AllBags()) bag->CloseBag();
        return;
    }
    std::vector<Square*> cells = ReleaseCandidates();
    // Applies even when fewer pieces are due: with 1 left and 2 cells, nothing is sent.
    if (static_cast<int>(cells.size()) < kMinReleaseCells) {
        // Nothing leaves, so the supply stays and the bag waits for the next spurt.
        LogCtrl::Log("bag: " + std::to_string(cells.size()) + " cells to release into, the supply stays");
        bagState = 0;
        return;
    }
    count = std::min(count, static_cast<int>(cells.size()));
    // The supply drops at once, not when the flyers land, so another bag releasing in the meantime
    // sees the reduced count.
    host.SetIncubateLeftCount(left - count);
    if (left - count <= 0) {
        for (ObsBag* bag : AllBags()) bag->CloseBag();
    } else {
        bagState = 0;
    }
    const PieceTuning& tuning = host.Tuning();
    SeededRandom& rnd = BoardHost::Current().LevelRandom();
    const glm::vec3 from = outPoint.Get() ? outPoint.Get()->position() : transform()->position();
    for (int i = 0; i < count; ++i) {
        const int pick = rnd.Next(0, static_cast<int>(cells.size()));
        Square* sq = cells[static_cast<std::size_t>(pick)];
        // Removing the drawn cell keeps it from being drawn twice. `count` is capped at the list
        // size, so the list is not empty at any draw.
        cells.erase(cells.begin() + pick);
        if (BoardItem* item = sq->Item()) {
            // Marked now rather than at the delayed launch, so that another release in between
            // does not choose the same piece.
            item->turning = true;
            item->NextType = ElementID::Normal_6;
        }
        // Marks the cell as busy, which matters most for an empty one: the second pass of
        // ReleaseCandidates skips it while the count is above 0.
        sq->SetPlayingEffects(sq->PlayingEffects() + 1);
        engine::Ref<Square> cell(sq);
        engine::Ref<engine::Transform> start(outPoint.Get() ? outPoint.Get() : transform());
        const float flySpeed = tuning.bagItemFlySpeed;
        // Launches are staggered: at an interval of 0.1 s, three flyers leave after 0, 0.1 and 0.2
        // s. The callback captures checked references and plain values instead of the bag, which
        // may be gone by then.
        host.DelayCall(tuning.bagItemIntervalTime * static_cast<float>(i), [cell, start, from, flySpeed] {
            Square* target = cell.Get();
            if (!target) return;
            engine::GameObject* go =
                ObjectPooler::Ins() ? ObjectPooler::Ins()->GetPooledObject(PoolObjName::GenBagItem) : nullptr;
            BagGenItem* flyer = go ? go->GetComponent<BagGenItem>() : nullptr;
            if (!flyer) {
                // Without a flyer the cell must not stay busy nor its piece chosen.
                LogCtrl::EngineError(std::string("ObsBag: pool ") + PoolObjName::GenBagItem + " gives no flyer");
                if (go) ObjectPooler::Ins()->PutBack(go);
                GiveBackChosenCell(target);
                return;
            }
            go->transform()->SetLocalScale(glm::vec3(0.0f));
            // The start point is read again at launch in case the bag has moved; the position
            // saved at release serves if the transform no longer exists.
            const glm::vec3 at = start.Get() ? start.Get()->position() : from;
            flyer->SetTarget(at, target, PoolObjName::BagItemReplaceEffect, flySpeed,
                             dynamic_cast<Item*>(target->Item()));
        });
    }
}

// What this bag will take from the supply once the bombs aimed at it have hit. At state 1 with two
// bombs aimed, 1 + 2 reaches 3 and a full release is counted; with one bomb it counts 0.
int ObsBag::LaterGenCount() const {
    return bagState + FlyTargetCount() < kSpurtState ? 0 : obsInfo.incCount;
}

void ObsBag::CloseBag() {
    // The negative state makes DestroyLayer and AcceptsFlyBomb refuse from here on, until InitData
    // resets it.
    bagState = -1;
    if (obsRootAnim) obsRootAnim->SetTrigger("close");
}

// A bomb already aimed here is accepted first, so it keeps its target when asked again. A new one
// is refused if the hits taken and aimed already make three, or if pending releases cover the
// supply: with 3 left and one bag due to release 3, 3 < 3 fails and the other bags refuse too.
bool ObsBag::AcceptsFlyBomb(int id) const {
    if (std::find(flyBombIds.begin(), flyBombIds.end(), id) != flyBombIds.end()) return true;
    if (bagState < 0 || bagState + FlyTargetCount() > 2) return false;
    const int left = PieceHost::Current().IncubateLeftCount();
    if (left <= 0) return false;
    int later = 0;
    for (const ObsBag* bag : AllBags()) later += bag->LaterGenCount();
    return later < left;
}

bool ObsBag::CanBeFlyTarget(int id) {
    return AcceptsFlyBomb(id);
}

bool ObsBag::CanBeHammerTarget() const {
    // The hammer has no bomb id, so −1 is passed and the charge and supply tests decide.
    return Obstacle::CanBeHammerTarget() && AcceptsFlyBomb(-1);
}

// Finds the bags through the pool entry for this prefab. This bag is added if the pool does not
// list it, so the result holds at least one entry and closing or counting includes the caller.
std::vector<ObsBag*> ObsBag::AllBags() const {
    std::vector<ObsBag*> bags;
    ObjectPooler* pooler = ObjectPooler::Ins();
    if (pooler && elemInfo) {
        auto it = pooler->pooledObjects.find(elemInfo->prefabName);
        if (it != pooler->pooledObjects.end())
            for (const auto& member : it->second)
                if (PoolBehaviour* p = member.Get())
                    if (auto* bag = p->gameObject()->GetComponent<ObsBag>()) bags.push_back(bag);
    }
    auto* self = const_cast<ObsBag*>(this);
    if (std::find(bags.begin(), bags.end(), self) == bags.end()) bags.push_back(self);
    return bags;
}

// A root that was null or missing in Awake has no map entry, so the call does nothing.
void ObsBag::PlayEffect(const engine::GameObject* root) {
    auto it = effectSystems_.find(root);
    if (it == effectSystems_.end()) return;
    for (const auto& ps : it->second)
        if (engine::ParticleSystem* p = ps.Get()) p->Play();
}

void ObsBag::StopEffect(const engine::GameObject* root) {
    auto it = effectSystems_.find(root);
    if (it == effectSystems_.end()) return;
    for (const auto& ps : it->second)
        if (engine::ParticleSystem* p = ps.Get()) p->Stop();
}

// The first hit plays one effect and the second replaces it with the other; in any other state the
// event changes nothing.
void ObsBag::ShowEffect() {
    if (bagState == 2) {
        StopEffect(effect1.Get());
        PlayEffect(effect2.Get());
    } else if (bagState == 1) {
        PlayEffect(effect1.Get());
    }
}

void ObsBag::HideEffect() {
    StopEffect(effect1.Get());
    StopEffect(effect2.Get());
}

void ObsBag::ShowCloseEffect() {
    // The charging effects are stopped first so that they do not run on beneath the closing one.
    HideEffect();
    PlayEffect(effectClose.Get());
}

void ObsBag::HideCloseEffect() {
    StopEffect(effectClose.Get());
}

void ObsBag::Deserialize(const engine::SerializedObject& fields) {
    Obstacle::Deserialize(fields);
    fields.Read("targetId", targetId);
    effect1 = engine::Ref<engine::GameObject>(fields.ReadObject("effect1"));
    effect2 = engine::Ref<engine::GameObject>(fields.ReadObject("effect2"));
    effectClose = engine::Ref<engine::GameObject>(fields.ReadObject("effectClose"));
    outPoint = fields.ReadComponent<engine::Transform>("outPoint");
}

void ObsBag::OnCloned(const engine::CloneMap& map) {
    Obstacle::OnCloned(map);
    // Without the remap the clone's references would still point to the source object's effects
    // and exit point.
    effect1 = map.Remap(effect1);
    effect2 = map.Remap(effect2);
    effectClose = map.Remap(effectClose);
    outPoint = map.Remap(outPoint);
}

}  // namespace game
