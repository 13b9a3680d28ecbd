// The cloth is three columns (left edge, stretched middle, right edge), each
// of three bands (valance on top, centre, hem at the bottom). Layout and the
// roll-up work on sprite sizes; the first sprite of a band's list stands for
// the whole band. The controller's curtain registry keeps a raw pointer to a
// curtain only while it waits: it leaves when full or when destroyed.
#include "match/pieces/obstacles/ObsCurtain.h"

#include <algorithm>
#include <string>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "core/sound/SoundKey.h"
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
#include "match/pieces/FlyItemType.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/TargetItem.h"
#include "match/pieces/effects/CurtainLineParticle.h"
#include "match/pieces/effects/ParticleTexCtrl.h"
#include "match/pieces/obstacles/CurtainLineAnim.h"

namespace game {

namespace {

// Lays a cloth over a block of cells, counts the pieces it takes and rolls the cloth up at the
// end. Two counters run side by side: `obsInfo.incCount` drops when CheckUnlock accepts a piece,
// while `leftUnlockCount`, the number drawn, drops when that piece's icon lands. The last landing
// plays the shake and fades the digits; RollbackCurtain then starts a coroutine that calls
// RollStep frame by frame until PlayBrokenEffect frees the cells and returns the object to its
// pool. Because the object is reused, InitData restores everything the roll-up changed and raises
// `life_`, which delayed callbacks compare before acting.
constexpr float kTensX = -0.18f;
constexpr float kOnesX = 0.14f;
constexpr float kSingleX = -0.02f;
constexpr float kDigitFadeTime = 0.2f;
constexpr int kSparkleEvery = 6;
constexpr int kSparkleFrames = 30;
constexpr float kMinTopHeight = 0.7f;
constexpr float kHemGoneHeight = 0.3f;

using SrList = std::vector<engine::Ref<engine::SpriteRenderer>>;

// Null for an empty list and also when the first sprite has been destroyed, so callers test the
// result.
engine::SpriteRenderer* FirstOf(const SrList& list) {
    return list.empty() ? nullptr : list.front().Get();
}

void SetHeight(engine::SpriteRenderer* sr, float height) {
    if (sr) sr->size.y = height;
}

// Up by `dy` in the world, at world depth 0.
void MoveUp(engine::SpriteRenderer* sr, float dy) {
    if (!sr) return;
    engine::Transform* t = sr->transform();
    const glm::vec3 p = t->position();
    t->SetPosition({p.x, p.y + dy, 0.0f});
}

// The start alpha is read once, here; from 1 to 0, a progress of 0.25 gives 0.75. The sprite is
// set as the tween's target so that InitData can kill the fade through it, and the weak reference
// covers a sprite destroyed during the fade.
void FadeTo(engine::SpriteRenderer* sr, float alpha, float duration) {
    if (!sr) return;
    engine::Ref<engine::SpriteRenderer> ref(sr);
    const float from = sr->color.a;
    engine::TweenDef def;
    def.target = engine::Ref<engine::Object>(sr);
    def.duration = duration;
    def.ease = engine::Ease::Linear;
    def.apply = [ref, from, alpha](float progress) {
        if (engine::SpriteRenderer* r = ref.Get()) r->color.a = from + (alpha - from) * progress;
    };
    engine::Tween::Start(std::move(def));
}

// Keeps the stored order, which matters because the first entry gives the band's size. Missing
// objects and those without a renderer are left out, so the next usable one moves to the front.
SrList ReadRenderers(const engine::SerializedObject& fields, const std::string& key) {
    SrList out;
    for (engine::GameObject* go : fields.ReadObjects(key))
        if (auto* sr = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr) out.emplace_back(sr);
    return out;
}

void Remap(SrList& list, const engine::CloneMap& map) {
    for (auto& ref : list) ref = map.Remap(ref);
}

}  // namespace

void ObsCurtain::Register() {
    engine::ComponentRegistry::Register<ObsCurtain>("Match.ObsCurtain");
}

ObsCurtain::ObsCurtain() {
    elementId = ElementID::Curtain;
}

void ObsCurtain::Awake() {
    elementId = ElementID::Curtain;
    MultiGridObstacle::Awake();
    // The animator comes from the unlock root rather than from the curtain's own object. The line
    // animation on that root gets a reference back to this curtain.
    if (engine::GameObject* root = unlockRoot.Get()) {
        obsRootAnim = root->GetComponent<engine::Animator>();
        if (auto* line = root->GetComponent<CurtainLineAnim>()) line->curtain = engine::Ref<ObsCurtain>(this);
    }
    // Bound here, once the object exists, so the listener points at this curtain; OnEnable and
    // OnDisable then add and remove that same listener.
    boardShowed_ = MsgListener::Bind(this, &ObsCurtain::GameBoardShowed);
}

void ObsCurtain::OnEnable() {
    MultiGridObstacle::OnEnable();
    MessageCenter::Add("GameBoardShowed", boardShowed_);
}

void ObsCurtain::OnDisable() {
    MessageCenter::Remove("GameBoardShowed", boardShowed_);
    MultiGridObstacle::OnDisable();
}

void ObsCurtain::OnDestroy() {
    MessageCenter::Remove("GameBoardShowed", boardShowed_);
    // A curtain that has taken its full count left the registry in CheckUnlock, so this call also
    // runs for one that is no longer in it.
    PieceHost::Current().RemoveCurtain(this);
    centerList.clear();
    middleList.clear();
    bottomList.clear();
    topList.clear();
    leftGroup.Reset();
    middleGroup.Reset();
    rightGroup.Reset();
    unlockRoot.Reset();
    mask.Reset();
    srUnlockType.Reset();
    srChain.Reset();
    srLine.Reset();
    srTen.Reset();
    srOne.Reset();
    MultiGridObstacle::OnDestroy();
}

// Cells are numbered row by row. On a board 9 wide, from cell 20 (row 2, column 2), i = 1 and j =
// 2 give 20 + 9 + 2 = 31. The column test is needed because an index past the right edge would
// land in the next row. Negative offsets are not tested.
Square* ObsCurtain::BlockCell(int i, int j) const {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    if (!board || !square || square->col + j >= board->maxCol || square->row + i >= board->maxRow) return nullptr;
    return board->GetSquare(square->index + i * board->maxCol + j);
}

void ObsCurtain::InitData() {
    // From here on, sway ends and icon arrivals that captured the old value are ignored.
    ++life_;
    // A digit fade left from the previous use would go on lowering the alpha that is set back to
    // opaque further down.
    for (engine::SpriteRenderer* digit : {srTen.Get(), srOne.Get()})
        if (digit) engine::Tween::Kill(digit);
    occupiedSquares.clear();
    // The block stays on the board: a record's size past its edge is cut to it.
    if (const FieldBoard* board = BoardHost::Current().CurrentBoard(); board && square) {
        // The upper bound is held at 1 or more because std::clamp needs it not to be below the
        // lower one. A block 4 wide starting in column 7 of a 9 column board is cut to 2.
        const int rows = std::clamp(obsInfo.rowNum, 1, std::max(1, board->maxRow - square->row));
        const int cols = std::clamp(obsInfo.colNum, 1, std::max(1, board->maxCol - square->col));
        if (rows != obsInfo.rowNum || cols != obsInfo.colNum)
            LogCtrl::LogError("ObsCurtain: a block of " + std::to_string(obsInfo.colNum) + " x " +
                              std::to_string(obsInfo.rowNum) + " at cell " + std::to_string(square->index) +
                              " leaves the board; cut to " + std::to_string(cols) + " x " + std::to_string(rows));
        // The cut size is written back, since the layout, the animator type and the closing
        // effects all read it from `obsInfo`.
        obsInfo.rowNum = rows;
        obsInfo.colNum = cols;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) occupiedSquares.push_back(BlockCell(i, j));
    }
    // The drawn count starts level with the pieces still to be accepted; the two differ later by
    // the icons in flight.
    SetLeftUnlockCount(obsInfo.incCount);
    MultiGridObstacle::InitData();

    // The edges have fixed sizes and the middle takes the rest. With the default sizes a block of
    // 3 x 3 gives a width of 3.27 - 0.6 = 2.67 and a centre height of 3.27 - 1.3 + 0.05 = 2.02.
    // InitPosition reads both, so they are computed first.
    middleWidth = static_cast<float>(obsInfo.colNum) * kCell - leftWidth - rightWidth;
    centerHeight = static_cast<float>(obsInfo.rowNum) * kCell - topHeight - bottomHeight + 0.05f;
    InitPosition();

    const std::string atlas = elemInfo ? elemInfo->atlasName : std::string();
    if (engine::SpriteRenderer* icon = srUnlockType.Get())
        icon->sprite = LuaFramework::ResManager::LoadSprite(atlas, "curtain_target_" + std::to_string(obsInfo.incId));

    // One that waits for nothing would hold every piece of its colour back
    // from the level targets for good.
    if (obsInfo.incCount > 0)
        PieceHost::Current().AddCurtainToDic(this);
    else
        LogCtrl::Log("ObsCurtain: a curtain with count " + std::to_string(obsInfo.incCount) + " waits for nothing");

    // IRollback hides this root, so a reused curtain has to show it again.
    if (engine::GameObject* root = unlockRoot.Get(); root && !root->activeSelf()) root->SetActive(true);
    // The line's order must be settled before SetMaskOrder, which copies it into the mask's range.
    if (engine::SpriteRenderer* line = srLine.Get())
        line->sortingOrder = PieceHost::Current().TakeCurtainIndex() + kLineOrderBase;
    SetMaskOrder();
    InitSpriteOrder();
    // Integer division groups the heights by three: 1 to 3 rows give type 1, 4 to 6 give 2, and 7
    // to 9 give 3.
    if (obsRootAnim) obsRootAnim->SetFloat("type", static_cast<float>((std::max(obsInfo.rowNum, 1) - 1) / 3 + 1));
    for (engine::SpriteRenderer* digit : {srTen.Get(), srOne.Get()})
        if (digit) digit->color = glm::vec4(1.0f);
    isSwaying = false;
}

void ObsCurtain::ResetSrState(engine::SpriteRenderer* sr) {
    if (!sr) return;
    sr->size = glm::vec2(kCell, kCell);
    sr->transform()->SetLocalPosition(glm::vec3(0.0f));
}

// Starts from a full reset because the roll-up shrinks and moves the sprites. Offsets run from the
// middle of the top left cell, with bands stacked downwards along negative y. The band offsets use
// the layout heights, not the 1.09 that ResetSrState gives the sprites.
void ObsCurtain::InitPosition() {
    for (engine::Transform* group : {leftGroup.Get(), middleGroup.Get(), rightGroup.Get()}) {
        if (!group) continue;
        // Passing true includes inactive children, so hidden sprites are reset too.
        for (engine::SpriteRenderer* sr : group->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            ResetSrState(sr);
    }
    for (const auto& ref : middleList)
        if (engine::SpriteRenderer* sr = ref.Get()) sr->size.x = middleWidth;
    for (const auto& ref : centerList) {
        engine::SpriteRenderer* sr = ref.Get();
        if (!sr) continue;
        sr->size.y = centerHeight;
        glm::vec3 p = sr->transform()->localPosition();
        // Half of each neighbouring height separates two band centres. With a valance of 0.9 and a
        // centre of 2.02 this is -1.46.
        p.y = -(topHeight + centerHeight) / 2.0f;
        sr->transform()->SetLocalPosition(p);
    }
    for (const auto& ref : bottomList) {
        engine::SpriteRenderer* sr = ref.Get();
        if (!sr) continue;
        glm::vec3 p = sr->transform()->localPosition();
        // The hem sits below the whole centre band: with heights 0.9, 2.02 and 0.4 this gives
        // -0.65 - 2.02 = -2.67.
        p.y = -(topHeight + bottomHeight) / 2.0f - centerHeight;
        sr->transform()->SetLocalPosition(p);
    }
    // The middle column starts where the left edge ends: (0.3 + 2.67) / 2 = 1.485 for three
    // columns. The unlock root and the mask share this x, and the right edge goes to 2.67 + 0.3 =
    // 2.97.
    const float middleX = (leftWidth + middleWidth) / 2.0f;
    if (engine::Transform* g = middleGroup.Get()) {
        glm::vec3 p = g->localPosition();
        p.x = middleX;
        g->SetLocalPosition(p);
    }
    if (engine::Transform* g = rightGroup.Get()) {
        glm::vec3 p = g->localPosition();
        p.x = middleWidth + (leftWidth + rightWidth) / 2.0f;
        g->SetLocalPosition(p);
    }
    if (engine::GameObject* root = unlockRoot.Get()) {
        const glm::vec3 p = root->transform()->localPosition();
        // The icon group drops by half of the summed heights, with the hem counted by half: 2.35 -
        // (2.02 + 0.9 + 0.2) / 2 = 0.79 for three rows.
        root->transform()->SetLocalPosition(
            {middleX, 2.35f - (centerHeight + topHeight + bottomHeight / 2.0f) / 2.0f, p.z});
    }
    if (engine::SpriteMask* m = mask.Get()) {
        const glm::vec3 p = m->transform()->localPosition();
        m->transform()->SetLocalPosition({middleX, p.y, -0.1f});
    }
}

// ---- counter -----------------------------------------------------------------

void ObsCurtain::SetLeftUnlockCount(int value) {
    leftUnlockCount = value;
    SetLeftCount(value);
}

// Takes a single digit. Anything else is logged and gives null, which SetLeftCount then assigns as
// the sprite, leaving that digit blank.
engine::Sprite* ObsCurtain::LoadNumber(int num) const {
    if (num < 0 || num > 9) {
        LogCtrl::LogError("ObsCurtain: no digit sprite for " + std::to_string(num));
        return nullptr;
    }
    const std::string atlas = elemInfo ? elemInfo->atlasName : std::string();
    return LuaFramework::ResManager::LoadSprite(atlas, "curtainNum_" + std::to_string(num));
}

// Both digits take their height from the tens sprite, even while it is hidden. For 12 the tens
// show 1 at -0.18 and the ones 2 at 0.14; for 7 the tens are hidden and the 7 moves to -0.02. From
// 100 up the tens value exceeds 9 and LoadNumber refuses it.
void ObsCurtain::SetLeftCount(int value) {
    engine::SpriteRenderer* ten = srTen.Get();
    engine::SpriteRenderer* one = srOne.Get();
    const float y = ten ? ten->transform()->localPosition().y : 0.0f;
    auto place = [y](engine::SpriteRenderer* sr, float x) {
        if (!sr) return;
        const glm::vec3 p = sr->transform()->localPosition();
        sr->transform()->SetLocalPosition({x, y, p.z});
    };
    if (value >= 10) {
        if (ten) {
            ten->gameObject()->SetActive(true);
            ten->sprite = LoadNumber(value / 10);
        }
        place(ten, kTensX);
        place(one, kOnesX);
    } else {
        if (ten) ten->gameObject()->SetActive(false);
        place(one, kSingleX);
    }
    if (one) one->sprite = LoadNumber(value % 10);
}

// ---- taking pieces -------------------------------------------------------------

bool ObsCurtain::CanBeFlyTarget(int /*id*/) {
    return obsInfo.incCount > 0;
}

// Acceptance is settled at once and the display follows later. With a count of 3, three pieces can
// be taken in a row: `incCount` reaches 0 and the curtain leaves the registry, while the digits
// still show 3 and fall as the icons land.
bool ObsCurtain::CheckUnlock(BaseElement* item) {
    if (!item) return false;
    // A refused piece is left to the caller's own count, so it lowers the board count once.
    if (obsInfo.incCount <= 0) return false;
    if (square && square->field) square->field->AddCount(item->elementIntId, -1);
    PieceHost& host = PieceHost::Current();
    --obsInfo.incCount;
    // Leaving at zero keeps a full curtain from being offered more pieces through the registry.
    if (obsInfo.incCount == 0) host.RemoveCurtain(this);

    engine::Ref<ObsCurtain> self(this);
    const int life = life_;
    // The icon may land after the curtain was destroyed, hidden or set up anew. The reference, the
    // active test and the life number each rule out one of these, so a late icon can't lower a new
    // count.
    auto arrived = [self, life] {
        ObsCurtain* c = self.Get();
        if (c && c->life_ == life && c->gameObject()->activeInHierarchy()) c->OnIconArrived();
    };
    host.SetFlyItemRootSibling();
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::TargetItem) : nullptr;
    TargetItem* icon = go ? go->GetComponent<TargetItem>() : nullptr;
    if (!icon) {
        // Taken all the same: the counter goes on without the flight.
        LogCtrl::LogError(std::string("ObsCurtain: pool ") + PoolObjName::TargetItem + " gives no icon");
        if (go) pooler->PutBack(go);
        // The arrival is put off to a later frame instead of being run inside this call, so the
        // caller gets its answer before the counter and the animations change.
        host.DelayFrameCall(arrived);
        return true;
    }
    engine::Transform* t = go->transform();
    // The parent comes first: the world position set next is meant for the new parent, and the
    // local scale is reset because a pooled icon may carry an old one.
    t->SetParent(host.FlyItemRoot(), false);
    t->SetPosition(host.World2MatchUIPos(item->transform()->position()));
    t->SetLocalScale(glm::vec3(1.0f));
    icon->SetObsTarget(item->elementIntId, unlockPosInUI, engine::Action(arrived), FlyItemType::Curtain);
    item->SetUIIconTransform(*icon);
    return true;
}

// The target is converted from the icon's place once the board is shown. CheckUnlock hands this
// stored point to each flying icon and does not compute it again.
void ObsCurtain::GameBoardShowed(BaseMsg& /*msg*/) {
    if (engine::SpriteRenderer* icon = srUnlockType.Get())
        unlockPosInUI = PieceHost::Current().World2MatchUIPos(icon->transform()->position());
}

// The effect starts at the curtain's cell and is then hung on the icon, which makes it follow the
// sway. Without an icon it stays at the cell.
void ObsCurtain::ShowCollectEffect() {
    const glm::vec3 at = square ? square->transform()->position() : transform()->position();
    engine::GameObject* fx = PieceHost::Current().PlayParticleEffect(PoolObjName::CurtainCollectEffect, at, 0.0f);
    engine::SpriteRenderer* icon = srUnlockType.Get();
    if (!fx || !icon) return;
    fx->transform()->SetParent(icon->transform(), false);
    fx->transform()->SetLocalPosition({0.0f, 0.1f, 0.0f});
    fx->transform()->SetLocalScale(glm::vec3(1.0f));
}

void ObsCurtain::OnIconArrived() {
    PieceHost& host = PieceHost::Current();
    // Arrivals during a running sway don't restart it; they still sparkle and count. The flag
    // clears after 1.3 seconds, provided the curtain is still in the same life.
    if (!isSwaying) {
        if (obsRootAnim) obsRootAnim->Play("sway", 0, 0.0f);
        isSwaying = true;
        engine::Ref<ObsCurtain> self(this);
        const int life = life_;
        host.DelayCall(kSwayTime, [self, life] {
            if (ObsCurtain* c = self.Get(); c && c->life_ == life) c->isSwaying = false;
        });
    }
    ShowCollectEffect();
    SetLeftUnlockCount(leftUnlockCount - 1);
    LuaFramework::SoundManager::PlaySound(SoundKey::curtain_collect, 1.0f);
    // Past this point the last icon has landed. The chain breaks and the shake replaces the sway,
    // but the cloth stays down until RollbackCurtain is called.
    if (leftUnlockCount > 0) return;
    LuaFramework::SoundManager::PlaySound(SoundKey::curtain_chain_break);
    isSwaying = false;
    if (obsRootAnim) obsRootAnim->Play("shake", 0, 0.0f);
    StartCoroutine(ITextMeshFadeOut());
    FadeTo(srTen.Get(), 0.0f, kDigitFadeTime);
    FadeTo(srOne.Get(), 0.0f, kDigitFadeTime);
}

// Sparkles on frames 6, 12, 18, 24 and 30, five in all. The end test comes after the sparkle, so
// frame 30 still gets its own.
engine::Routine ObsCurtain::ITextMeshFadeOut() {
    for (int frame = 1;; ++frame) {
        if (frame % kSparkleEvery == 0) ShowCollectEffect();
        if (frame >= kSparkleFrames) co_return;
        co_await engine::NextFrame{};
    }
}

// ---- opening -------------------------------------------------------------------

void ObsCurtain::RollbackCurtain() {
    StartCoroutine(IRollback());
}

// Icon, line and cloth are handled in that order. The effect positions come from the unlock root
// and its icon, and the root is hidden before the cloth moves so that it doesn't hang in the air.
engine::Routine ObsCurtain::IRollback() {
    PieceHost& host = PieceHost::Current();
    LuaFramework::SoundManager::PlaySound(SoundKey::curtain_open);
    if (engine::SpriteRenderer* icon = srUnlockType.Get()) {
        engine::GameObject* fx =
            host.PlayParticleEffect(PoolObjName::CurtainTargetBroken, icon->transform()->position(), 0.0f);
        // The last digit of the element id, less one, selects the colour: an id ending in 3 gives
        // index 2.
        if (auto* ctrl = fx ? fx->GetComponent<ParticleTexCtrl>() : nullptr) ctrl->SetColor(obsInfo.incId % 10 - 1);
    }
    glm::vec3 lineAt = transform()->position();
    if (engine::GameObject* root = unlockRoot.Get()) {
        lineAt.x = root->transform()->position().x;
        root->SetActive(false);
    }
    // The line effect goes a quarter of the combined height below the cell and is given half of it
    // as its parameter: with 2.02 + 0.9 = 2.92 that is 0.73 and 1.46.
    if (square) lineAt.y = square->transform()->position().y - (centerHeight + topHeight) / 4.0f;
    engine::GameObject* line = host.PlayParticleEffect(PoolObjName::CurtainLineBroken, lineAt, 0.0f);
    if (auto* ps = line ? line->GetComponent<CurtainLineParticle>() : nullptr)
        ps->SetParticleParam((topHeight + centerHeight) / 2.0f);

    while (true) {
        // A true result means the curtain has already gone back to the pool, so the coroutine ends
        // without touching any member. At the default speed of 5, a frame of 0.02 seconds rolls up
        // 0.1.
        if (RollStep(rollbackSpeed * engine::Time::deltaTime())) co_return;
        co_await engine::NextFrame{};
    }
}

// `s` is the distance to roll up in this call. When it is 0, as with a zero frame time, all three
// stages are skipped and the curtain waits as it is.
bool ObsCurtain::RollStep(float s) {
    // The centre shrinks to nothing, then the valance to 0.7, then the hem;
    // each keeps its top edge and the bands below follow it up.
    if (engine::SpriteRenderer* first = FirstOf(centerList); s > 0.0f && first && first->size.y > 0.0f) {
        // The height is read before the loop, which overwrites it in the first sprite. A sprite
        // shrinks around its centre, so going from 2.02 to 1.92 needs a move of 0.05 to hold the
        // top edge, while the hem below moves the full 0.1.
        const float h = first->size.y;
        for (const auto& ref : centerList) {
            SetHeight(ref.Get(), std::max(0.0f, h - s));
            MoveUp(ref.Get(), s / 2.0f);
        }
        for (const auto& ref : bottomList) MoveUp(ref.Get(), s);
        // What the centre didn't use passes to the next band in the same frame: a step of 0.1 with
        // 0.04 left leaves 0.06.
        s -= h;
    }
    if (engine::SpriteRenderer* first = FirstOf(topList); s > 0.0f && first && first->size.y > kMinTopHeight) {
        const float t = first->size.y;
        const engine::SpriteRenderer* middle = FirstOf(middleList);
        const float middleHeight = middle ? middle->size.y : 0.0f;
        for (const auto& ref : topList) {
            // The height stops at 0.7, and the test above then skips this stage in later calls,
            // which lets the hem have the whole step.
            SetHeight(ref.Get(), std::max(kMinTopHeight, t - s));
            MoveUp(ref.Get(), s / 2.0f);
        }
        for (const auto& ref : centerList) MoveUp(ref.Get(), s);
        for (const auto& ref : bottomList) MoveUp(ref.Get(), s);
        s -= middleHeight;
    }
    if (s > 0.0f) {
        const engine::SpriteRenderer* first = FirstOf(bottomList);
        // An empty hem list counts as height 0, which passes the end test below at once, so the
        // roll-up still finishes.
        const float b = first ? first->size.y : 0.0f;
        for (const auto& ref : bottomList) {
            SetHeight(ref.Get(), b - s);
            MoveUp(ref.Get(), s / 2.0f);
        }
        // The hem doesn't shrink to nothing; at 0.3 or less the closing effect takes over. From
        // 0.39 a step of 0.1 gives 0.29 and ends it.
        if (b - s <= kHemGoneHeight) {
            PlayBrokenEffect();
            return true;
        }
    }
    return false;
}

// The order matters: effects, placeholders and the board count need `square`, so it is cleared
// after them and before the object returns to the pool. The search for possible combinations comes
// last, when the cells are free.
void ObsCurtain::PlayBrokenEffect() {
    PieceHost& host = PieceHost::Current();
    LuaFramework::SoundManager::PlaySound(SoundKey::curtain_destroy);
    if (square) {
        for (int j = 0; j < obsInfo.colNum; ++j)
            if (Square* sq = square->GetNeighborByOffset(j, 0))
                host.PlayParticleEffect(PoolObjName::CurtainBroken, sq->transform()->position(), 0.0f);
    }
    ClearPlaceholders();
    if (square && square->field) square->field->AddCount(IdOf(ElementID::Curtain), -1);
    square = nullptr;
    if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(gameObject());
    host.CheckPossibleCombines(true);
}

// ---- sorting -------------------------------------------------------------------

void ObsCurtain::SetMaskOrder() {
    engine::SpriteMask* m = mask.Get();
    const engine::SpriteRenderer* line = srLine.Get();
    if (!m || !line) return;
    m->isCustomRangeActive = true;
    m->frontSortingLayerName = line->sortingLayerName;
    m->frontSortingOrder = line->sortingOrder;
    m->backSortingLayerName = line->sortingLayerName;
    m->backSortingOrder = line->sortingOrder - 1;
}

void ObsCurtain::SetSortingOrder(int order) {
    MultiGridObstacle::SetSortingOrder(order);
    MessageCenter::Dispatch("ChangeTextOrderWithSprite");
}

// The mask holds its own copy of the line's layer name, so it is refreshed after the base class
// has changed the sprites.
void ObsCurtain::SetSortingLayer(const std::string& layerName) {
    MultiGridObstacle::SetSortingLayer(layerName);
    MessageCenter::Dispatch("ChangeTextOrderWithSprite");
    SetMaskOrder();
}

void ObsCurtain::ResetOrder() {
    MultiGridObstacle::ResetOrder();
    SetMaskOrder();
}

// ---- template ------------------------------------------------------------------

void ObsCurtain::Deserialize(const engine::SerializedObject& fields) {
    MultiGridObstacle::Deserialize(fields);
    fields.Read("leftWidth", leftWidth);
    fields.Read("rightWidth", rightWidth);
    fields.Read("topHeight", topHeight);
    fields.Read("bottomHeight", bottomHeight);
    fields.Read("rollbackSpeed", rollbackSpeed);
    centerList = ReadRenderers(fields, "centerList");
    middleList = ReadRenderers(fields, "middleList");
    bottomList = ReadRenderers(fields, "bottomList");
    topList = ReadRenderers(fields, "topList");
    leftGroup = fields.ReadComponent<engine::Transform>("leftGroup");
    middleGroup = fields.ReadComponent<engine::Transform>("middleGroup");
    rightGroup = fields.ReadComponent<engine::Transform>("rightGroup");
    unlockRoot = fields.ReadObject("unlockRoot");
    mask = fields.ReadComponent<engine::SpriteMask>("mask");
    srUnlockType = fields.ReadComponent<engine::SpriteRenderer>("srUnlockType");
    srChain = fields.ReadComponent<engine::SpriteRenderer>("srChain");
    srLine = fields.ReadComponent<engine::SpriteRenderer>("srLine");
    srTen = fields.ReadComponent<engine::SpriteRenderer>("srTen");
    srOne = fields.ReadComponent<engine::SpriteRenderer>("srOne");
}

// The copied references still point at the source's objects. Without this remapping a clone would
// resize and hide parts of the curtain it was made from.
void ObsCurtain::OnCloned(const engine::CloneMap& map) {
    MultiGridObstacle::OnCloned(map);
    Remap(centerList, map);
    Remap(middleList, map);
    Remap(bottomList, map);
    Remap(topList, map);
    leftGroup = map.Remap(leftGroup);
    middleGroup = map.Remap(middleGroup);
    rightGroup = map.Remap(rightGroup);
    unlockRoot = map.Remap(unlockRoot);
    mask = map.Remap(mask);
    srUnlockType = map.Remap(srUnlockType);
    srChain = map.Remap(srChain);
    srLine = map.Remap(srLine);
    srTen = map.Remap(srTen);
    srOne = map.Remap(srOne);
}

}  // namespace game
