// Destroy, combos and area explosions: found groups destroyed or merged into
// specials, the rings of area bombs, area queries and the small effect
// services (pooled particles, line sweeps, cheers, piano notes).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundKey.h"
#include "core/sound/SoundManager.h"
#include "core/util/CSExtention.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"
#include "match/pieces/Item.h"
#include "match/pieces/StripesEffect.h"
#include "match/pieces/anims/CheerEffect.h"
#include "match/pieces/effects/BaseParticle.h"
#include "match/play/LevelManager.h"

namespace game {

namespace {

using ItemRefs = std::vector<engine::Ref<BoardItem>>;

// Pieces of a group, held so that one destroyed meanwhile reads as gone.
ItemRefs Hold(const Combine& combine) {
    ItemRefs refs;
    // A combine without an item list gives an empty result, so the callers' loops do nothing.
    if (combine.items)
        for (BoardItem* item : *combine.items) refs.emplace_back(item);
    return refs;
}

// Waits in seconds for an area explosion: after each ring, extra after the centre ring, and after
// the last ring before the cells are released. With the default range tuning the first wait is
// 0.05 + 0.1 = 0.15, later ones are 0.05, and the end is 0.3.
struct RingTiming {
    float ring;
    float afterCentre;
    float end;
};

RingTiming Timing(const LevelManager& lm, bool isRainbow) {
    if (isRainbow) return {lm.rainbowEffectFlyTime, lm.rainbowEffectDelayTime, lm.eliminateTime};
    return {lm.rangeEffectFlyTime, lm.rangeEffectDelayTime, lm.rangeEffectFallDelayTime};
}

// Counts one more running effect on the cell. The count nests, so overlapping explosions can hold
// the same cell, and each hold needs its own Release.
void Hold(Square* sq) {
    sq->SetPlayingEffects(sq->PlayingEffects() + 1);
}

// Takes back one hold per listed cell; a cell destroyed meanwhile is skipped. The count drops
// before CheckItemIsNull, so that check already sees the cell without this hold.
void Release(const std::vector<engine::Ref<Square>>& cells) {
    for (const auto& ref : cells) {
        Square* sq = ref.Get();
        if (!sq) continue;
        sq->SetPlayingEffects(sq->PlayingEffects() - 1);
        sq->CheckItemIsNull(false);
    }
}

BoardItem* TopPiece(const Square* sq) {
    return sq->IsItemTop() ? sq->Item() : nullptr;
}

// A piece of a special-forming group slides to `pos`; with `change` it then becomes its NextType.
void SlideToCenter(BoardItem* item, glm::vec3 pos, bool change) {
    if (auto* piece = dynamic_cast<Item*>(item)) piece->MoveToCenter(pos, change);
}

// Pooled objects are reused, so the component is added only when the object doesn't carry one yet.
void PlayPooledParticle(engine::GameObject* go, float lifetime, LevelManager::Callback callback) {
    BaseParticle* particle = go->GetComponent<BaseParticle>();
    if (!particle) particle = go->AddComponent<BaseParticle>();
    particle->SetLifeTime(lifetime);
    particle->PlayEffect(std::move(callback));
}
// On false the object has already gone back to the pool, and the caller must not use it again.
bool ShowCheer(engine::GameObject* go, Square* square, int spriteIndex) {
    CheerEffect* cheer = go->GetComponent<CheerEffect>();
    if (!cheer) {
        if (ObjectPooler* pooler = ObjectPooler::Ins()) pooler->PutBack(go);
        return false;
    }
    cheer->PlayEffect(square, spriteIndex);
    return true;
}

}  // namespace

// ---- groups ------------------------------------------------------------------

void LevelManager::DestroyCombine(const Combine& combine, bool isSlide) {
    // Sorts the group's own list in place: the combine is const, but its items are reached through
    // a pointer.
    if (combine.items && !combine.items->empty()) SortCombineItems(*combine.items);
    if (combine.shapeType == ShapeType::NormalThree) {
        DestroyMatchThree(combine);
    } else if (combine.shapeType != ShapeType::None) {
        // NextType has to be set before MergeBoonus, which sends the centre piece off with the
        // change flag that turns it into that type.
        if (BoardItem* centre = combine.center ? combine.center->Item() : nullptr)
            centre->NextType = static_cast<ElementID>(CSExtention::ConvertType(combine.shapeType));
        MergeBoonus(combine);
    }
    // Only groups that did not come from a slide raise the count, and a group of shape None raises
    // it too.
    if (!isSlide) SetDropMatchTimes(dropMatchTimes + 1);
}

void LevelManager::DestroyMatchThree(const Combine& combine) {
    SetComboTimes(comboTimes + 1);
    for (const auto& ref : Hold(combine)) {
        BoardItem* item = ref.Get();
        // Destroying one piece can take others of the group along, so each is checked again for
        // being alive and still on a cell.
        if (!item || !item->square) continue;
        item->square->DestroyItem(false, item->elementIntId, combine.spreadable);
    }
    BoardItem* centre = combine.center ? combine.center->Item() : nullptr;
    if (combine.items) AddDAilyActivityCleanNum(*combine.items, centre);
}

// Forms a special: each piece still on a cell is marked partOfBomb and its cell's block destroyed,
// the outer ones slide to the centre, and the centre piece goes last because it is the one that
// changes type.
void LevelManager::MergeBoonus(const Combine& combine) {
    LuaFramework::SoundManager::PlaySound(
        combine.shapeType == ShapeType::LineFive ? SoundKey::lightball_made : SoundKey::MergeBomb, 1.0f);
    Square* centreSq = combine.center;
    BoardItem* centre = centreSq ? centreSq->Item() : nullptr;
    const engine::Ref<BoardItem> centreRef(centre);
    const int centreIndex = centreSq ? centreSq->index : 0;
    for (const auto& ref : Hold(combine)) {
        BoardItem* item = ref.Get();
        Square* sq = item ? item->square : nullptr;
        if (!sq) continue;
        sq->DestroyBlock(true, item->elementIntId, -1, combine.spreadable);
        item->partOfBomb = true;
        if (sq != centreSq && centreSq) {
            // Pieces closer to the centre by cell index are drawn higher: with the centre at 40,
            // index 42 gets 138 and index 31 gets 131.
            item->SetSortingOrder(centreIndex + 100 - std::abs(centreIndex - sq->index));
            SlideToCenter(item, centreSq->transform()->position(), false);
        }
    }
    // Read again through the reference, because destroying the blocks above may have removed the
    // centre piece.
    centre = centreRef.Get();
    if (centre && centreSq) {
        centre->SetSortingLayer("FlyItem");
        SlideToCenter(centre, centreSq->transform()->position(), true);
    }
    // Two steps: the first call hands over the piece, which may be null here, and the second
    // passes no piece and only raises the trigger flag.
    if (combine.shapeType == ShapeType::FieldGlyph) {
        AddFlyBombNum(centre, false);
        AddFlyBombNum(nullptr, true);
    }
    if (combine.items) AddDAilyActivityCleanNum(*combine.items, centre);
}

// ---- area explosions ---------------------------------------------------------

engine::Routine LevelManager::IDestroyItemsFromCenter(Square* center, int maxColOffset, int maxRowOffset,
                                                      bool isRainbow, int instanceId, Callback callback, bool withRug) {
    // Explodes outwards ring by ring from the centre, up to the two offsets. Cells stay held from
    // the moment their ring is gathered until the final wait is over. Without a centre on a board
    // nothing happens, and the callback is not called.
    if (!center || !center->field) co_return;
    FieldBoard* board = center->field;
    const int cCol = center->col;
    const int cRow = center->row;
    const engine::Ref<Square> centreRef(center);
    const RingTiming timing = Timing(*this, isRainbow);
    std::vector<Square*> ring;
    std::vector<engine::Ref<Square>> attacked;
    const auto take = [&](int col, int row) {
        Square* sq = board->GetSquare(col, row);
        if (!sq || sq->isSqNone) return;
        // Held while the ring is still being gathered, so the whole ring is marked before its
        // first cell is destroyed.
        Hold(sq);
        ring.push_back(sq);
    };
    for (int a = 0, b = 0;; ++a, ++b) {
        ring.clear();
        // The two rows carry the corners, and the columns below leave them out, so no cell is
        // taken twice. Ring 1 is 3 + 3 cells from the rows and 1 + 1 from the columns, 8 in total;
        // ring 0 breaks after one row for the same reason.
        if (a <= maxRowOffset) {
            for (int row : {cRow - a, cRow + a}) {
                for (int col = cCol - a; col <= cCol + a; ++col) take(col, row);
                if (a == 0) break;
            }
        }
        if (b >= 1 && b <= maxColOffset) {
            for (int col : {cCol - b, cCol + b})
                for (int row = cRow - (b - 1); row <= cRow + (b - 1); ++row) take(col, row);
        }
        // True one pass after the outermost ring, when nothing was gathered. With both offsets at
        // 2, rings 0 to 2 are each followed by a wait and the pass for 3 ends the loop.
        const bool last = a > maxRowOffset && b > maxColOffset;
        for (Square* sq : ring) {
            attacked.emplace_back(sq);
            // The piece must be counted before DestroyItem, which may remove it from the cell.
            if (BoardItem* piece = TopPiece(sq)) AddCleanNum(piece, false, nullptr);
            sq->DestroyItem(instanceId, withRug);
        }
        if (last) break;
        co_await engine::WaitForSeconds{timing.ring + (a == 0 ? timing.afterCentre : 0.0f)};
    }
    Square* centreNow = centreRef.Get();
    AddCleanNum(nullptr, true, centreNow ? centreNow->Item() : nullptr);
    // Runs after the last ring's wait but before the end wait, so the cells are still held when
    // the caller is told.
    if (callback) callback();
    co_await engine::WaitForSeconds{timing.end};
    Release(attacked);
}

// The same explosion over a given list of cells, grouped by their distance from the centre. The
// list is taken by value because the routine outlives the call. A cell listed twice is held,
// attacked and released twice, so its count still balances.
engine::Routine LevelManager::IDestroyItemsFromCenter(std::vector<Square*> areaSquares, Square* center, bool isRainbow,
                                                      int instanceId, Callback callback, bool withRug) {
    if (!center) co_return;
    const int cCol = center->col;
    const int cRow = center->row;
    const engine::Ref<Square> centreRef(center);
    const RingTiming timing = Timing(*this, isRainbow);
    std::vector<engine::Ref<Square>> area;
    int maxRing = 0;
    for (Square* sq : areaSquares) {
        if (!sq) continue;
        area.emplace_back(sq);
        maxRing = std::max(maxRing, GetMaxOffset(cCol, cRow, sq->col, sq->row));
    }
    std::vector<Square*> ring;
    for (int r = 1;; ++r) {
        ring.clear();
        for (const auto& ref : area) {
            Square* sq = ref.Get();
            // Pass r handles distance r - 1, so the first pass is the centre cell, if it is in the
            // list.
            if (sq && !sq->isSqNone && GetMaxOffset(cCol, cRow, sq->col, sq->row) == r - 1) ring.push_back(sq);
        }
        for (Square* sq : ring) Hold(sq);
        Square* centreNow = centreRef.Get();
        // Looked up anew for each ring, since the centre piece may vanish during the waits.
        BoardItem* centrePiece = centreNow ? centreNow->Item() : nullptr;
        for (Square* sq : ring) {
            if (BoardItem* piece = TopPiece(sq)) {
                AddCleanNum(piece, false, nullptr);
                DoubleColorHour(piece, centrePiece, false);
            }
            sq->DestroyItem(instanceId, withRug);
        }
        co_await engine::WaitForSeconds{timing.ring + (r == 1 ? timing.afterCentre : 0.0f)};
        // Tested after the wait, so the outermost ring gets one as well: with maxRing 2 the loop
        // ends at r = 3. An empty list still makes one pass, then triggers the counters and calls
        // back.
        if (maxRing < r) break;
    }
    Square* centreNow = centreRef.Get();
    BoardItem* centrePiece = centreNow ? centreNow->Item() : nullptr;
    AddCleanNum(nullptr, true, centrePiece);
    DoubleColorHour(nullptr, centrePiece, true);
    if (callback) callback();
    co_await engine::WaitForSeconds{timing.end};
    co_await engine::WaitForEndOfFrame{};
    // Only the real cells were held.
    std::vector<engine::Ref<Square>> held;
    // Uses the same isSqNone test as the rings, so holds and releases pair up only while that flag
    // stays unchanged during the routine.
    for (const auto& ref : area)
        if (Square* sq = ref.Get(); sq && !sq->isSqNone) held.push_back(ref);
    Release(held);
}

// The larger of the two distances, which makes the rings square: an offset of 2 columns and 3 rows
// is ring 3, and a diagonal neighbour is ring 1.
int LevelManager::GetMaxOffset(int cCol, int cRow, int col, int row) {
    return std::max(std::abs(cCol - col), std::abs(cRow - row));
}

std::vector<Square*> LevelManager::GetPackageArea(int col, int row, int colRadius, int rowRadius,
                                                  const std::function<bool(Square*)>& condition) const {
    std::vector<Square*> cells;
    if (!field) return cells;
    for (int c = col - colRadius; c <= col + colRadius; ++c)
        for (int r = row - rowRadius; r <= row + rowRadius; ++r) {
            Square* sq = field->GetSquare(c, r);
            // The caller's condition is asked last, so it gets only existing, attackable cells; an
            // empty condition accepts them all. Both radii are inclusive, so 1 and 1 give at most
            // 9 cells, the centre among them.
            if (sq && sq->CanBeAttacked() && !sq->isSqNone && (!condition || condition(sq))) cells.push_back(sq);
        }
    return cells;
}

// ---- effects -----------------------------------------------------------------

void LevelManager::PlayLineBombEffect(Square* center, bool isHori, int instanceId, bool withRange, bool spreadable) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler->GetPooledObject(PoolObjName::StripesEffect);
    if (!go) return;
    if (StripesEffect* sweep = go->GetComponent<StripesEffect>()) {
        sweep->PlayEffect(center, isHori, instanceId, withRange, spreadable);
        return;
    }
    // Without the sweep component the object is switched off so that it doesn't linger in the
    // scene, and no sweep starts.
    go->SetActive(false);
    LogCtrl::EngineError("LevelManager: the pooled StripesEffect has no sweep");
}

engine::GameObject* LevelManager::PlayParticleEffect(const std::string& tag, glm::vec3 position, float lifetime,
                                                     Callback callback) {
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler->GetPooledObject(tag, true, false);
    // When the pool has no object, the callback is dropped without being called, so callers must
    // check for null if they depend on it.
    if (!go) return nullptr;
    go->transform()->SetPosition(position);
    PlayPooledParticle(go, lifetime, std::move(callback));
    return go;
}

void LevelManager::PlayCheerEffect(Square* square, int index) {
    const float now = engine::Time::time();
    if (now < cheerCoolDownTime || index < 0 || index >= 4 || gameStatus != GameState::Playing) return;
    // The rounded time picks one of the two variants by its parity. With index 2, a time of 12.4
    // gives p = 0, the first sound of the third pair and sprite 5; 12.7 gives p = 1 and sprite 6.
    // Sprites therefore run from 1 to 8.
    const long whole = std::lround(std::nearbyint(now));
    const int p = static_cast<int>(whole % 2);
    LuaFramework::SoundManager::PlaySound(cheerSoundNames[static_cast<std::size_t>(index)][static_cast<std::size_t>(p)],
                                          1.0f);
    // Set before the pool is asked, so the one-second pause holds even if no visual appears.
    cheerCoolDownTime = now + 1.0f;
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler->GetPooledObject(PoolObjName::CheerEffect);
    if (go && !ShowCheer(go, square, index * 2 + p + 1))
        LogCtrl::EngineError("LevelManager: the cheer effect is not available");
}

int LevelManager::PianoNoteIndex() {
    const int note = pianoNoteIndex;
    DelayFrameCall([self = engine::Ref<LevelManager>(this)] {
        // Steps through all seven notes two at a time: 1, 3, 5, 7, 2, 4, 6 and back to 1. Until
        // the delayed step runs, further calls return the same note, and each adds a step of its
        // own.
        if (LevelManager* lm = self.Get()) lm->pianoNoteIndex = (lm->pianoNoteIndex + 1) % 7 + 1;
    });
    return note;
}

void LevelManager::SetPianoNoteIndex(int value) {
    pianoNoteIndex = value;
}

int LevelManager::GetPianoNoteIndex() {
    // Returns -1, meaning no note, while three notes are counted as playing or when the current
    // note was the last one handed out. The second test also turns away repeated calls made before
    // the delayed advance.
    if (playingCount >= 3 || lastPiaonIndex == pianoNoteIndex) return -1;
    const int note = PianoNoteIndex();
    lastPiaonIndex = note;
    ++playingCount;
    DelayCall(0.2f, [self = engine::Ref<LevelManager>(this)] {
        // Frees the slot after 0.2 seconds; the floor of 0 keeps the count valid if it was reset
        // while this call was pending.
        if (LevelManager* lm = self.Get()) lm->playingCount = std::max(0, lm->playingCount - 1);
    });
    return note;
}

int LevelManager::GetParticleRandomSeed() {
    // Draws from its own generator, so visual effects don't shift the sequence of the level's
    // shared one.
    return particleRandom.Next(-999999, 999999);
}

}  // namespace game
