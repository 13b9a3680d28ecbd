/*
 * A hit or side impact ends in Hit, which first offers one unit to the level's piano target and
 * goes on to the effect and the note if the host accepts it. The number still to collect is held
 * by BoardHost and shared by the pianos, so the fly bomb check and the closing look at the pianos
 * together, not at this one alone.
 */
#include "match/pieces/obstacles/ObsPiano.h"

#include <string>

#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/sound/SoundManager.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/board/BoardHost.h"
#include "match/pieces/PieceHost.h"
#include "match/pieces/obstacles/PianoSymbol.h"

namespace game {

namespace {

constexpr int kPiano = static_cast<int>(ElementID::Piano);
constexpr float kCloseDelay = 0.45f;

// The level's piano target still to collect; false without one.
bool PianoTargetLeft(int& left) {
    return BoardHost::Current().TryGetTarget(kPiano, left);
}

}  // namespace

void ObsPiano::Register() {
    engine::ComponentRegistry::Register<ObsPiano>("Match.ObsPiano");
}

ObsPiano::ObsPiano() {
    elementId = ElementID::Piano;
}

void ObsPiano::InitData() {
    playAnimCount = 0;
    BaseElement::InitData();
}

void ObsPiano::SideImpact(int /*elemId*/) {
    Hit();
}

void ObsPiano::DestroyBlock(int /*instanceId*/) {
    Hit();
}

void ObsPiano::Hit() {
    PieceHost& host = PieceHost::Current();
    // A refused unit ends the hit here, with no effect and no note.
    if (!host.CheckObsTarget(kPiano)) return;
    const glm::vec3 at = transform()->position();
    ObjectPooler* pooler = ObjectPooler::Ins();
    engine::GameObject* go = pooler ? pooler->GetPooledObject(PoolObjName::PianoEffect) : nullptr;
    if (PianoSymbol* symbol = go ? go->GetComponent<PianoSymbol>() : nullptr) {
        const int v = symbol->PlayEffect(at);
        if (obsRootAnim) {
            obsRootAnim->SetFloat("index", static_cast<float>(v));
            obsRootAnim->Play("click", 0, 0.0f);
        }
    } else if (go) {
        // The pool gave an object without a PianoSymbol; it goes back at once, as nothing else
        // here would return it.
        pooler->PutBack(go);
    }
    const int note = host.GetPianoNoteIndex();
    if (note != -1) LuaFramework::SoundManager::PlaySound("piano_note_" + std::to_string(note), 0.5f);
    int left = 0;
    // Read after the unit is offered, so the hit that meets the target also starts the closing.
    if (PianoTargetLeft(left) && left <= 0) {
        host.DelayCall(kCloseDelay, [] {
            for (ObsPiano* piano : engine::FindObjectsOfType<ObsPiano>(true)) piano->ClosePiano();
        });
    }
}

bool ObsPiano::CanBeHammerTarget() const {
    int left = 0;
    return Obstacle::CanBeHammerTarget() && PianoTargetLeft(left) && left > 0;
}

bool ObsPiano::CanBeFlyTarget(int id) {
    int target = 0;
    if (PianoTargetLeft(target)) {
        int chosen = 0;
        for (const ObsPiano* piano : engine::FindObjectsOfType<ObsPiano>(true)) chosen += piano->FlyTargetCount();
        // With 3 units left and bombs on two pianos numbering 2 and 0, 2 < 3 lets one more in; at
        // 3 the base check decides.
        if (chosen < target) return true;
    }
    return BaseElement::CanBeFlyTarget(id);
}

void ObsPiano::ClosePiano() {
    if (obsRootAnim) obsRootAnim->SetTrigger("close");
}

}  // namespace game
