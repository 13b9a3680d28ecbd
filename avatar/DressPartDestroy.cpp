/*
 * Plays the effect that takes a dress part out of view and then deactivates or destroys its
 * object. A hide request stores its kind and ending, since the object is only ended when the tween
 * completes. Dissolve writes to the renderers' own materials, while alpha works on transparent
 * copies and remembers what to put back. A show on the same object can break a hide off through
 * OnBreakDestroy, which undoes the material changes.
 */
#include "avatar/DressPartEffects.h"
#include "avatar/PublicFuntion.h"
#include "core/resources/ResManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Tween.h"

namespace game {

// Settings only: a copy starts with no hide running and without the source's saved renderers and
// materials.
DressPartDestroy::DressPartDestroy(const DressPartDestroy& other)
    : MonoBehaviour(other),
      HideMaterialName(other.HideMaterialName),
      DuringTime(other.DuringTime),
      DelayTime(other.DelayTime),
      key(other.key),
      alpFrom(other.alpFrom),
      alpTo(other.alpTo),
      offerFrom(other.offerFrom),
      offerTo(other.offerTo) {}

void DressPartDestroy::Register() {
    engine::ComponentRegistry::Register<DressPartDestroy>("DressPartDestroy");
}

void DressPartDestroy::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("HideMaterialName", HideMaterialName);
    fields.Read("DuringTime", DuringTime);
    fields.Read("DelayTime", DelayTime);
    fields.Read("key", key);
    fields.Read("alpFrom", alpFrom);
    fields.Read("alpTo", alpTo);
    fields.Read("offerFrom", offerFrom);
    fields.Read("offerTo", offerTo);
}

void DressPartDestroy::DestroyObject(engine::GameObject* go, bool bDestroy) {
    if (!go) return;
    if (bDestroy)
        LuaFramework::ResManager::OnDestroy(go, true);
    else
        go->SetActive(false);
}

DressPartDestroy* DressPartDestroy::OnHide(engine::GameObject* go, int animType, bool bDestroy) {
    if (!go) return nullptr;
    if (animType == 0) {
        DestroyObject(go, bDestroy);
        // No component is playing, and the object may be on its way out, so there is nothing to
        // hand back.
        return nullptr;
    }
    auto* hide = go->GetComponent<DressPartDestroy>();
    if (!hide) hide = go->AddComponent<DressPartDestroy>();
    hide->OnHide(animType, bDestroy);
    return hide;
}

// A kind other than 1 or 2 ends the object at once, without an effect.
void DressPartDestroy::OnHide(int type, bool bDestroy) {
    _hideType = type;
    _bDestroy = bDestroy;
    if (type == 2)
        AlphaHide();
    else if (type == 1)
        DissolveHide();
    else
        DestroyObject(gameObject(), _bDestroy);
}

void DressPartDestroy::KillTween() {
    if (tween_) engine::Tween::Kill(tween_, false);
    tween_ = 0;
    // The list goes too, so any last write to these materials must come before this call.
    _HideMat.clear();
}

void DressPartDestroy::DissolveHide() {
    KillTween();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>())
        for (engine::Material* m : r->materials())
            if (m && (HideMaterialName.empty() || m->name.find(HideMaterialName) != std::string::npos)) {
                SetDissolve(m, key, -1.0f);
                _HideMat.emplace_back(m);
            }

    engine::Ref<DressPartDestroy> self(this);
    auto apply = [self](float v) {
        if (DressPartDestroy* hide = self.Get())
            for (const auto& m : hide->_HideMat) SetDissolve(m.Get(), hide->key, v);
    };
    // The sweep starts after DelayTime: with a delay of 0.5 and a duration of 1, the object ends
    // after 1.5 seconds.
    tween_ = FloatSequence(this, DelayTime, offerFrom, offerTo, DuringTime, apply, [self, this] {
        if (!self) return;
        tween_ = 0;
        // The object may only be deactivated, and its materials would then still be dissolved at
        // the next show. They are reset before it ends.
        for (const auto& m : _HideMat) SetDissolve(m.Get(), key, offerFrom);
        DestroyObject(gameObject(), _bDestroy);
    });
}

void DressPartDestroy::AlphaHide() {
    KillTween();
    // A repeated hide first takes the earlier copies off, so that the real originals are saved
    // below and not those copies.
    RestoreOriginals();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        engine::Material* current = r->sharedMaterial.Get();
        // Skin keeps its material and is not faded; it goes only when the object ends.
        if (IsSkinMaterial(current)) continue;
        engine::Material* copy = PublicFuntion::ChangeTransparentMat(r, PublicFuntion::BlendMode::Alpha);
        _originalMats.push_back({r, current, copy});
        _HideMat.emplace_back(copy);
    }
    for (const auto& m : _HideMat) SetMainAlpha(m.Get(), alpFrom);

    engine::Ref<DressPartDestroy> self(this);
    auto apply = [self](float v) {
        if (DressPartDestroy* hide = self.Get())
            for (const auto& m : hide->_HideMat) SetMainAlpha(m.Get(), v);
    };
    // DelayTime and DuringTime apply to the dissolve only; this fade starts without a wait and
    // takes 0.5 seconds.
    tween_ = FloatSequence(this, 0.0f, alpFrom, alpTo, 0.5f, apply, [self, this] {
        if (!self) return;
        tween_ = 0;
        AlphaHideReset();
    });
}

// Puts each renderer's saved material back and destroys its transparent copy.
void DressPartDestroy::RestoreOriginals() {
    for (const Saved& saved : _originalMats) {
        SetMainAlpha(saved.copy.Get(), alpFrom);
        engine::Renderer* r = saved.renderer.Get();
        if (!r || !r->gameObject()->activeInHierarchy() || !saved.copy) continue;
        // A renderer that was given another material in the meantime keeps it; the saved one would
        // overwrite the newer choice.
        if (r->sharedMaterial.Get() != saved.copy.Get()) continue;
        r->sharedMaterial = saved.original;
        engine::Destroy(saved.copy.Get());
    }
    _originalMats.clear();
}

void DressPartDestroy::AlphaHideReset() {
    // Scripts can call this directly, so it does nothing when the last hide was of another kind.
    if (_hideType != 2) return;
    // Has to precede the ending: materials are only put back on renderers that are still active in
    // the hierarchy.
    RestoreOriginals();
    DestroyObject(gameObject(), _bDestroy);
}

void DressPartDestroy::OnBreakDestroy() {
    // A hide that is to destroy its object cannot be broken off and runs to its end.
    if (_bDestroy) return;
    // A broken hide leaves the object active for the show that follows.
    if (_hideType == 2)
        RestoreOriginals();
    else if (_hideType == 1)
        for (const auto& m : _HideMat) SetDissolve(m.Get(), key, offerFrom);
    // Last, because the dissolve reset above walks the list that this empties.
    KillTween();
}

void DressPartDestroy::OnDestroy() {
    for (engine::SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        for (engine::Material* copy : r->ownMaterialCopies()) engine::Destroy(copy);
    // Stopping the tween keeps its end step from running on an object that is already going away.
    KillTween();
}

}  // namespace game
