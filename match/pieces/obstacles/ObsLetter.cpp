/*
 * Places multi-cell pictures under covers, aims fly bombs at those covers, and collects each
 * picture once. Each subclass lists its block in occupiedSquares first and then calls the shared
 * InitData, which sets up the grid part and registers the letter. DestroyBehaviour leads to
 * Collect, directly for the first two shapes and through an animation for ObsLetter_3 if it has an
 * animator. In that case animating_ and the play count stay raised until the animation's end
 * event. The icon methods fit the flying target picture to the same block.
 */
#include "match/pieces/obstacles/ObsLetter.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "engine/Animator.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/level/GridConfig.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/TargetItem.h"

namespace game {

namespace {

glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

/// Icon and shadow take `size` (UI units) and the icon moves by `shift` × cell width.
void ShapeIcon(TargetItem& target, glm::vec2 size, glm::vec2 shift) {
    const float cell = PieceHost::Current().Tuning().cellWidth;
    for (engine::Image* image : {target.imgIcon.Get(), target.imgShader.Get()})
        if (image)
            if (engine::RectTransform* rt = image->rectTransform()) rt->sizeDelta = size * cell;
    // Added to the position the earlier fit left, so this has to run after the base
    // SetUIIconTransform. The shadow is resized but not moved here.
    if (engine::Image* icon = target.imgIcon.Get())
        if (engine::RectTransform* rt = icon->rectTransform()) rt->anchoredPosition += shift * cell;
}

}  // namespace

// ---- base ---------------------------------------------------------------------

Square* ObsLetter::BlockCell(int i, int j) const {
    FieldBoard* board = BoardHost::Current().CurrentBoard();
    // The column test stops a block at the right edge from wrapping: with 9 columns, column 8 plus
    // 1 would otherwise give the index of the first cell in the next row.
    if (!board || !square || square->col + j >= board->maxCol || square->row + i >= board->maxRow) return nullptr;
    return board->GetSquare(square->index + i * board->maxCol + j);
}

void ObsLetter::InitData() {
    collected_ = false;
    // Needs occupiedSquares filled by the subclass; entries are null where the block runs off the
    // board.
    MultiGridObstacle::InitData();
    PieceHost::Current().AddMultiObsToDic(this);
}

BaseElement* ObsLetter::GetFlyTarget(Square* sq) {
    if (!sq) return nullptr;
    for (BoardObstacle* o : sq->obstacles)
        if (o->elementIntId == static_cast<int>(coverElemId)) return o;
    return nullptr;
}

BaseElement* ObsLetter::GetFlyTarget() {
    return GetFlyTarget(square);
}

bool ObsLetter::CanBeFlyTarget(Square* sq, int instaceId) {
    // A null or unattackable cell is left to the base rule; otherwise the answer rests on the
    // covers alone, and one willing cover is enough.
    if (!sq || !sq->CanBeAttacked()) return BaseElement::CanBeFlyTarget(instaceId);
    for (BoardObstacle* o : sq->obstacles)
        if (o->elementIntId == static_cast<int>(coverElemId) && o->CanBeFlyTarget(instaceId)) return true;
    return false;
}

bool ObsLetter::CanBeFlyTarget(int id) {
    return CanBeFlyTarget(square, id);
}

void ObsLetter::DestroyBehaviour() {
    Collect();
}

void ObsLetter::Collect() {
    // A second call returns here, so the letter is counted and removed once until InitData resets
    // the flag.
    if (collected_) return;
    collected_ = true;
    PieceHost::Current().CheckTarget(this, true);
    // The qualified call skips the overrides, which would lead back into Collect or restart the
    // collect animation.
    Obstacle::DestroyBehaviour();
    ClearPlaceholders();
    PieceHost::Current().RemoveMultiObs(this);
}

void ObsLetter::OnDestroy() {
    // Covers a letter destroyed without being collected; after a collection it asks for a removal
    // already made.
    PieceHost::Current().RemoveMultiObs(this);
    MultiGridObstacle::OnDestroy();
}

// ---- two cells -------------------------------------------------------------------

void ObsLetter_1::Register() {
    engine::ComponentRegistry::Register<ObsLetter_1>("Match.ObsLetter_1");
}

ObsLetter_1::ObsLetter_1() {
    elementId = ElementID::Letter_1;
}

void ObsLetter_1::Awake() {
    elementId = ElementID::Letter_1;
    ObsLetter::Awake();
}

void ObsLetter_1::InitData() {
    occupiedSquares.clear();
    occupiedSquares.push_back(square);
    occupiedSquares.push_back(obsInfo.fruRotate != 0 ? BlockCell(1, 0) : BlockCell(0, 1));
    // A fruRotate of 1 turns the picture by -90 degrees, clockwise, so that it reaches over the
    // cell below instead of the one to the right.
    if (engine::SpriteRenderer* icon = srObsIcon.Get())
        icon->transform()->SetRotation(AboutZ(static_cast<float>(obsInfo.fruRotate) * -90.0f));
    ObsLetter::InitData();
}

void ObsLetter_1::SetUIIconTransform(TargetItem& target) {
    ObsLetter::SetUIIconTransform(target);
    if (engine::SpriteRenderer* icon = srObsIcon.Get()) {
        // The images take over the picture's turn, so their size stays 2 by 1 cells either way and
        // only the shift below depends on the direction.
        const glm::quat turn = icon->transform()->rotation();
        for (engine::Image* image : {target.imgIcon.Get(), target.imgShader.Get()})
            if (image) image->transform()->SetRotation(turn);
    }
    // The second cell lies to the right, or below when standing.
    ShapeIcon(target, {2.0f, 1.0f}, obsInfo.fruRotate != 0 ? glm::vec2(0.0f, -0.5f) : glm::vec2(0.5f, 0.0f));
}

void ObsLetter_1::Deserialize(const engine::SerializedObject& fields) {
    ObsLetter::Deserialize(fields);
    srObsIcon = fields.ReadComponent<engine::SpriteRenderer>("srObsIcon");
}

void ObsLetter_1::OnCloned(const engine::CloneMap& map) {
    ObsLetter::OnCloned(map);
    // The copied reference still names the original's renderer, and InitData on the copy would
    // turn that one.
    srObsIcon = map.Remap(srObsIcon);
}

// ---- 2 × 2 ------------------------------------------------------------------------

void ObsLetter_2::Register() {
    engine::ComponentRegistry::Register<ObsLetter_2>("Match.ObsLetter_2");
}

ObsLetter_2::ObsLetter_2() {
    elementId = ElementID::Letter_2;
}

void ObsLetter_2::Awake() {
    elementId = ElementID::Letter_2;
    ObsLetter::Awake();
}

void ObsLetter_2::InitData() {
    occupiedSquares = {square, BlockCell(0, 1), BlockCell(1, 0), BlockCell(1, 1)};
    ObsLetter::InitData();
}

void ObsLetter_2::SetUIIconTransform(TargetItem& target) {
    ObsLetter::SetUIIconTransform(target);
    // The middle of the block lies half a cell to the right of the middle of its own cell and half
    // a cell below it, with y pointing up.
    ShapeIcon(target, {2.0f, 2.0f}, {0.5f, -0.5f});
}

// ---- the animated letter ------------------------------------------------------------

void ObsLetter_3::Register() {
    engine::ComponentRegistry::Register<ObsLetter_3>("Match.ObsLetter_3");
}

ObsLetter_3::ObsLetter_3() {
    elementId = ElementID::Letter_3;
}

void ObsLetter_3::Awake() {
    elementId = ElementID::Letter_3;
    ObsLetter::Awake();
    if (engine::Animator* anim = collectAnim.Get()) {
        // Both names must match the events in the animation clips; without OnAnimComplete an
        // animated letter would stay uncollected.
        anim->AddEventHandler("PlayParticle", this, &ObsLetter_3::PlayParticle);
        anim->AddEventHandler("OnAnimComplete", this, &ObsLetter_3::OnAnimComplete);
    }
}

void ObsLetter_3::InitData() {
    animating_ = false;
    typeScale = obsInfo.status != 0 ? 2 : 1;
    const bool standing = obsInfo.fruRotate != 0;
    if (engine::Animator* anim = collectAnim.Get()) anim->Play("Bikini", 0, 0.0f);
    engine::SpriteRenderer* icon = srObsIcon.Get();
    if (icon) {
        // IDelayCollect raises the picture to the UI layer, so a letter set up again has to be put
        // back down.
        icon->sortingLayerName = "Rug";
        icon->sortingOrder = 0;
    }
    const int rows = standing ? 2 * typeScale : typeScale;
    const int cols = standing ? typeScale : 2 * typeScale;
    occupiedSquares.clear();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) occupiedSquares.push_back(BlockCell(i, j));
    if (icon) {
        const float cell = PieceHost::Current().Tuning().cellWidth / 100.0f;
        engine::Transform* t = icon->transform();
        t->SetLocalRotation(AboutZ(static_cast<float>(obsInfo.fruRotate) * 90.0f));
        t->SetLocalScale(glm::vec3(static_cast<float>(typeScale) * 0.5f));
        const glm::vec2 span = standing ? glm::vec2(0.5f, -1.0f) : glm::vec2(1.0f, -0.5f);
        // The first term is the block's middle seen from its top left corner; the second moves the
        // origin to the middle of the own cell. Small and lying gives (1, -0.5) - (0.5, -0.5) =
        // (0.5, 0) cells, large and lying (2, -1) - (0.5, -0.5) = (1.5, -0.5).
        const glm::vec2 at = cell * static_cast<float>(typeScale) * span - cell * glm::vec2(0.5f, -0.5f);
        t->SetLocalPosition(glm::vec3(at, 0.0f));
    }
    ObsLetter::InitData();
}

void ObsLetter_3::DestroyBehaviour() {
    // Repeated calls during the animation are dropped, or the count would go up twice and come
    // down once.
    if (animating_) return;
    if (!collectAnim.Get()) {
        Collect();
        return;
    }
    animating_ = true;
    SetPlayAnimCount(PlayAnimCount() + 1);
    StartCoroutine(IDelayCollect());
}

engine::Routine ObsLetter_3::IDelayCollect() {
    co_await engine::WaitForSeconds{0.1f};
    if (engine::SpriteRenderer* icon = srObsIcon.Get()) {
        icon->sortingLayerName = "UI";
        icon->sortingOrder = 10;
    }
    if (engine::Animator* anim = collectAnim.Get())
        anim->Play(obsInfo.fruRotate != 0 ? "Bikini_shu" : "Bikini_heng", 0, 0.0f);
}

void ObsLetter_3::PlayParticle() {
    engine::SpriteRenderer* icon = srObsIcon.Get();
    PieceHost& host = PieceHost::Current();
    const glm::vec3 at = host.World2MatchUIPos(icon ? icon->transform()->position() : transform()->position());
    if (engine::GameObject* fx = host.PlayParticleEffect(PoolObjName::CollectEffect2, at, 0.0f))
        fx->transform()->SetLocalScale(glm::vec3(static_cast<float>(typeScale)));
}

void ObsLetter_3::OnAnimComplete() {
    // Takes the event only while a collection is running, which keeps the count balanced with
    // DestroyBehaviour.
    if (!animating_) return;
    animating_ = false;
    SetPlayAnimCount(PlayAnimCount() - 1);
    Collect();
}

void ObsLetter_3::SetUIIconTransform(TargetItem& target) {
    engine::SpriteRenderer* icon = srObsIcon.Get();
    engine::Sprite* sprite =
        elemInfo ? LuaFramework::ResManager::LoadSprite(elemInfo->atlasName, "bikini", true) : nullptr;
    if (engine::RectTransform* root = target.gameObject()->GetComponent<engine::RectTransform>(); root && icon)
        PieceHost::Current().SetWorldTransToMatch(icon->transform(), root);
    // Multiplies the local x scales of the letter, the picture and the picture's parent, so
    // scaling is taken to be uniform. The picture itself brings in 0.5 when small and 1 when
    // large.
    float scale = transform()->localScale().x;
    if (icon) {
        scale *= icon->transform()->localScale().x;
        if (engine::Transform* parent = icon->transform()->parent()) scale *= parent->localScale().x;
    }
    for (engine::Image* image : {target.imgIcon.Get(), target.imgShader.Get()}) {
        if (!image) continue;
        if (sprite) image->sprite = sprite;
        // Has to follow the sprite change, since the native size comes from the sprite now set.
        image->SetNativeSize();
        image->transform()->SetLocalPosition(glm::vec3(0.0f));
        image->transform()->SetLocalScale(glm::vec3(scale));
    }
}

void ObsLetter_3::Deserialize(const engine::SerializedObject& fields) {
    ObsLetter::Deserialize(fields);
    collectAnim = fields.ReadComponent<engine::Animator>("collectAnim");
    srObsIcon = fields.ReadComponent<engine::SpriteRenderer>("srObsIcon");
}

void ObsLetter_3::OnCloned(const engine::CloneMap& map) {
    ObsLetter::OnCloned(map);
    collectAnim = map.Remap(collectAnim);
    srObsIcon = map.Remap(srObsIcon);
}

}  // namespace game
