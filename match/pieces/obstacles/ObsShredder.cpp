/*
 * Turns hits into a queue of sheets that one coroutine works off. DestroyLayer takes a placeholder
 * from the end of obsPlaceholders and puts it on clearList; IMovePaper then handles the entries
 * one by one, while Update moves the paper. layerCount falls at the hit but clearList shrinks
 * after the slide, and the two together tell which picture is being fed. Once both are used up,
 * the coroutine removes the machine.
 */
#include "match/pieces/obstacles/ObsShredder.h"

#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/SpriteMask.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/ElementID.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/effects/BaseParticle.h"

namespace game {

namespace {

// One cell in the shredder's own units.
constexpr float kCellUnits = 1.09f;
// Counted from the end of a slide to the fed picture being switched off.
constexpr float kHideSheetDelay = 0.1f;
// A hit that comes within this time of the last slide keeps the running paper effect.
constexpr float kStopEffectDelay = 0.5f;
constexpr float kAlignTime = 0.1f;

// Column and row step from the machine along the strip, by direction.
constexpr glm::ivec2 kStripStep[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
// The paper moves the other way (+y up the screen).
const glm::vec3 kMoveDire[4] = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
// Pictures for the sheets before the last one; the last is named after the direction in
// SetLayerCount.
const char* const kSheetSprite[4] = {"paper_c", "paper_r", "paper_c", "paper_l"};

}  // namespace

void ObsShredder::Register() {
    engine::ComponentRegistry::Register<ObsShredder>("Match.ObsShredder");
}

ObsShredder::ObsShredder() {
    elementId = ElementID::Shredder;
}

void ObsShredder::Awake() {
    elementId = ElementID::Shredder;
    MultiGridObstacle::Awake();
}

void ObsShredder::OnDestroy() {
    stopPsHandle.Cancel();
    clearList.clear();
    MultiGridObstacle::OnDestroy();
}

void ObsShredder::InitData() {
    direction_ = obsInfo.direction;
    if (direction_ < 0 || direction_ > 3) {
        LogCtrl::LogError("shredder: direction {0} is not 0 to 3; 0 is used", direction_);
        direction_ = 0;
    }
    int sheets = std::max(obsInfo.layerNum, 1);
    // The strip from the machine outwards, nearest first; it ends at the board's edge.
    occupiedSquares.clear();
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (square) {
        // k = 0 is the machine and 1 to `sheets` are the paper, so 4 sheets need 5 cells. If k = 3
        // is off the board, 2 sheets remain on cells 1 and 2.
        for (int k = 0; k <= sheets; ++k) {
            const glm::ivec2 at = glm::ivec2(square->col, square->row) + kStripStep[direction_] * k;
            // Without a board just the machine's own cell resolves, which leaves a strip of no
            // sheets.
            Square* sq = board ? board->GetSquare(at.x, at.y) : (k == 0 ? square : nullptr);
            if (!sq || sq->isSqNone) {
                LogCtrl::LogError("shredder: cell {0} has room for {1} of its {2} sheets", square->index, k - 1,
                                  sheets);
                sheets = k - 1;
                break;
            }
            occupiedSquares.push_back(sq);
        }
    }
    MultiGridObstacle::InitData();
    paperMoving = false;
    const float moveTime = PieceHost::Current().Tuning().paperMoveTime;
    // One unit per paperMoveTime, slightly short of the 1.09 units of a cell; the closing tween in
    // IMovePaper makes up the difference. A time of 0 gives speed 0 instead of a division by zero.
    moveSpeed = moveTime > 0.0f ? 1.0f / moveTime : 0.0f;
    clearList.clear();
    // `sheets` is -1 here if even the machine's cell failed at k = 0.
    maxCount = std::max(sheets, 0);
    layerCount = maxCount;
    const std::string atlas = elemInfo ? elemInfo->atlasName : "";
    if (engine::SpriteRenderer* head = shredderHead.Get())
        head->sprite = LuaFramework::ResManager::LoadSprite(atlas, "Shredder_" + std::to_string(direction_));
    effectRoot = tranEffects[static_cast<std::size_t>(direction_)];
    curMask = smMasks[static_cast<std::size_t>(direction_)];
    const int machineOrder = square ? square->index : 0;
    if (engine::SpriteMask* mask = curMask.Get()) {
        // The range is one order wide and ends at the machine's cell index, the same order the
        // sheets get below.
        mask->frontSortingOrder = machineOrder;
        mask->backSortingOrder = machineOrder - 1;
    }
    // Masks are off while the paper rests; IMovePaper turns the chosen one on for a slide.
    for (const auto& m : smMasks)
        if (engine::SpriteMask* mask = m.Get()) mask->enabled = false;
    if (engine::GameObject* root = paperRoot.Get()) {
        engine::Transform* t = root->transform();
        // Turns the root so that its local +y runs along the strip: direction 1 gives -90 degrees,
        // which points +y to the right. Each sheet is turned back by the same angle to keep its
        // picture upright.
        const float angle = -90.0f * static_cast<float>(direction_);
        t->SetLocalEulerAngles({0.0f, 0.0f, angle});
        // Feeding slides this root away from zero, so a reused shredder has to start again from
        // here.
        t->SetLocalPosition(glm::vec3(0.0f));
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            child->SetLocalEulerAngles({0.0f, 0.0f, -angle});
            if (auto* sr = child->gameObject()->GetComponent<engine::SpriteRenderer>()) sr->sortingOrder = machineOrder;
        }
    }
    // Runs after the loop above, so sheets copied from the first one take over its rotation and
    // sorting order.
    SetLayerCount();
    moveDire = kMoveDire[direction_];
}

void ObsShredder::SetLayerCount() {
    engine::GameObject* root = paperRoot.Get();
    if (!root) return;
    // Missing sheets are copied from child 0, so a root without children gets none; the second
    // loop condition also keeps that case from running forever. Surplus children are kept but
    // switched off.
    engine::Transform* t = root->transform();
    while (t->childCount() < maxCount && t->childCount() > 0) CreatePaperChild();
    const std::string atlas = elemInfo ? elemInfo->atlasName : "";
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* sheet = t->GetChild(i)->gameObject();
        sheet->SetActive(i < maxCount);
        if (i >= maxCount) continue;
        if (auto* sr = sheet->GetComponent<engine::SpriteRenderer>()) {
            const std::string name =
                i == maxCount - 1 ? "paper_" + std::to_string(direction_) : std::string(kSheetSprite[direction_]);
            sr->sprite = LuaFramework::ResManager::LoadSprite(atlas, name);
        }
    }
    InitSpriteOrder();
}

void ObsShredder::CreatePaperChild() {
    engine::GameObject* root = paperRoot.Get();
    if (!root || root->transform()->childCount() == 0) return;
    engine::Transform* t = root->transform();
    engine::GameObject* copy = engine::Instantiate(t->GetChild(0)->gameObject(), t);
    const float cell = PieceHost::Current().Tuning().cellWidth;
    // childCount() already includes the copy: with a cellWidth of 100, the third sheet stands at y
    // = 3.
    copy->transform()->SetLocalPosition({0.0f, cell * static_cast<float>(t->childCount()) / 100.0f, 0.0f});
}

void ObsShredder::SideImpact(int elemId) {
    MultiGridObstacle::SideImpact(elemId);
    DestroyLayer();
}

void ObsShredder::DestroyBlock(int instanceId) {
    MultiGridObstacle::DestroyBlock(instanceId);
    DestroyLayer();
}

// Does the bookkeeping of a hit at once and leaves the motion to the coroutine, so quick hits are
// not lost while the paper is sliding.
void ObsShredder::DestroyLayer() {
    if (layerCount <= 0) return;
    // The machine's own placeholder stays until the removal.
    if (obsPlaceholders.size() < 2) return;
    --layerCount;
    // IMovePaper takes this one off again when the sheet's slide is over.
    SetPlayAnimCount(PlayAnimCount() + 1);
    ObsPlaceholder* sheet = obsPlaceholders.back();
    // The cell stays occupied until the coroutine clears it, but its sheet must not take another
    // hit meanwhile.
    sheet->attackable = false;
    obsPlaceholders.pop_back();
    clearList.push_back(sheet);
    // A size above 1 means a coroutine is already running and will reach this entry; a second one
    // would feed the same sheet twice.
    if (clearList.size() == 1) StartCoroutine(IMovePaper());
}

engine::Routine ObsShredder::IMovePaper() {
    PieceHost& host = PieceHost::Current();
    if (!paperEffect.Get()) {
        engine::GameObject* at = effectRoot.Get();
        const glm::vec3 pos = at ? at->transform()->position() : transform()->position();
        engine::GameObject* fx = host.PlayParticleEffect(PoolObjName::PaperBroken, pos, 0.0f);
        paperEffect = engine::Ref<BaseParticle>(fx ? fx->GetComponent<BaseParticle>() : nullptr);
    } else {
        // The effect of the previous run is still playing; cancelling its pending stop lets this
        // run reuse it.
        stopPsHandle.Cancel();
    }
    const PieceTuning& tuning = host.Tuning();
    while (!clearList.empty()) {
        LuaFramework::SoundManager::PlaySound("obs_91", 1.0f);
        LuaFramework::SoundManager::PlaySound("obs_92", 1.0f);
        ObsPlaceholder* sheet = clearList.front();
        // Index of the picture to feed, which equals the number of slides finished. With 4 sheets
        // and two quick hits, the first pass gives 4 - 3 - 1 = 0 if the second hit comes later, or
        // 4 - 2 - 2 = 0 if both are queued; the next pass gives 4 - 2 - 1 = 1.
        const int k = maxCount - layerCount - static_cast<int>(clearList.size());
        engine::GameObject* root = paperRoot.Get();
        // An alignment tween left from the last run would fight with Update over the root's
        // position.
        if (root) engine::Tween::Kill(root->transform());
        if (engine::SpriteMask* mask = curMask.Get()) mask->enabled = true;
        paperMoving = true;
        if (obsRootAnim) obsRootAnim->Play("Shredder", 0, 0.0f);
        co_await engine::WaitForSeconds{tuning.paperMoveFallDelayTime};
        // Frees the cell part-way through the slide; the next wait covers the rest, so both add up
        // to paperMoveTime.
        ClearPlaceholder(sheet, false);
        co_await engine::WaitForSeconds{tuning.paperMoveTime - tuning.paperMoveFallDelayTime};
        SetPlayAnimCount(PlayAnimCount() - 1);
        // Removed after the waits, not before: while the entry is on the list, DestroyLayer starts
        // no second coroutine.
        std::erase(clearList, sheet);
        engine::Ref<ObsShredder> self(this);
        // `k` is captured by value because later hits change the counts it came from.
        host.DelayCall(kHideSheetDelay, [self, k] {
            ObsShredder* s = self.Get();
            if (!s) return;
            if (engine::GameObject* r = s->paperRoot.Get(); r && k >= 0 && k < r->transform()->childCount())
                r->transform()->GetChild(k)->gameObject()->SetActive(false);
            // A new hit may have queued a sheet during the delay, and its slide still needs the
            // mask.
            if (s->clearList.empty())
                if (engine::SpriteMask* mask = s->curMask.Get()) mask->enabled = false;
        });
        if (clearList.empty()) {
            host.DelayCall(
                kStopEffectDelay,
                [self] {
                    if (ObsShredder* s = self.Get()) s->StopParticle();
                },
                stopPsHandle);
            paperMoving = false;
            // Update moves by frame time and so stops slightly off; this sets the exact place, for
            // example 2 * 1.09 = 2.18 units after k = 1.
            if (root)
                engine::Tween::DOLocalMove(root->transform(), static_cast<float>(k + 1) * kCellUnits * moveDire,
                                           kAlignTime);
            if (layerCount > 0) {
                if (obsRootAnim) obsRootAnim->Play("Idle", 0, 0.0f);
            } else {
                // The anim count has been lowered by now, so the removal does not leave one behind
                // for OnDisable to report.
                DestroyBehaviour();
                co_return;
            }
        }
    }
}

engine::Routine ObsShredder::IStopParticle(float delay) {
    co_await engine::WaitForSeconds{delay};
    StopParticle();
}

void ObsShredder::StopParticle() {
    if (BaseParticle* fx = paperEffect.Get()) fx->StopParticles();
    paperEffect.Reset();
}

void ObsShredder::Update() {
    if (!paperMoving) return;
    if (engine::GameObject* root = paperRoot.Get()) {
        engine::Transform* t = root->transform();
        // moveDire is in the parent's axes, as localPosition is, so the root's own rotation does
        // not bend the path.
        t->SetLocalPosition(t->localPosition() + moveSpeed * engine::Time::deltaTime() * moveDire);
    }
}

void ObsShredder::DestroyBehaviour() {
    // Read before the base removal, so the breaking effect appears where the machine stood.
    const glm::vec3 at = transform()->position();
    MultiGridObstacle::DestroyBehaviour();
    PieceHost& host = PieceHost::Current();
    host.PlayParticleEffect(PoolObjName::ShredderBroken, at, 0.0f);
    ClearPlaceholders();
    host.CheckObsTarget(IdOf(ElementID::Shredder));
    // The last slide has just scheduled a delayed stop; the effect is stopped now and that timer
    // dropped.
    if (paperEffect.Get()) {
        stopPsHandle.Cancel();
        StopParticle();
    }
}

bool ObsShredder::CanBeFlyTarget(int id) {
    // A bomb already assigned here stays valid. A new one needs a sheet without a bomb: with 2
    // sheets left and 2 bombs on the way, a third is refused.
    if (std::find(flyBombIds.begin(), flyBombIds.end(), id) != flyBombIds.end()) return true;
    return FlyTargetCount() < layerCount;
}

bool ObsShredder::CanBeFlyTarget(Square* /*sq*/, int instaceId) {
    return CanBeFlyTarget(instaceId);
}

void ObsShredder::OnDisable() {
    stopPsHandle.Cancel();
    // A shredder disabled in mid-slide still holds the counts that IMovePaper had yet to take off;
    // they are cleared so that its next use starts from zero.
    if (PlayAnimCount() > 0) {
        LogCtrl::LogError("obs shredder left anim count");
        SetPlayAnimCount(0);
    }
    MultiGridObstacle::OnDisable();
}

void ObsShredder::Deserialize(const engine::SerializedObject& fields) {
    MultiGridObstacle::Deserialize(fields);
    shredderHead = fields.ReadComponent<engine::SpriteRenderer>("shredderHead");
    paperRoot = engine::Ref<engine::GameObject>(fields.ReadObject("paperRoot"));
    const std::vector<engine::GameObject*> masks = fields.ReadObjects("smMasks");
    // Entries go by position, since the direction indexes this array; extra ones are ignored and
    // missing ones leave their slot as it was.
    for (std::size_t i = 0; i < masks.size() && i < smMasks.size(); ++i)
        smMasks[i] = engine::Ref<engine::SpriteMask>(masks[i] ? masks[i]->GetComponent<engine::SpriteMask>() : nullptr);
    const std::vector<engine::GameObject*> anchors = fields.ReadObjects("tranEffects");
    for (std::size_t i = 0; i < anchors.size() && i < tranEffects.size(); ++i)
        tranEffects[i] = engine::Ref<engine::GameObject>(anchors[i]);
}

void ObsShredder::OnCloned(const engine::CloneMap& map) {
    MultiGridObstacle::OnCloned(map);
    shredderHead = map.Remap(shredderHead);
    paperRoot = map.Remap(paperRoot);
    // curMask and effectRoot need no remapping here, as InitData picks them again from these
    // arrays.
    for (auto& m : smMasks) m = map.Remap(m);
    for (auto& a : tranEffects) a = map.Remap(a);
}

}  // namespace game
