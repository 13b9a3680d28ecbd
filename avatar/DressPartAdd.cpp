/*
 * Plays the effect that brings a dress part into view, and holds the material and tween helpers
 * that the vanish effect uses too. A show request waits out an optional delay, breaks off a hide
 * on the same object, then gathers materials and runs a dissolve sweep or an alpha fade. A tween
 * id of 0 means nothing is running. Callbacks hold the component through a Ref and do nothing once
 * it is gone.
 */
#include <algorithm>
#include <cctype>

#include "avatar/DressPartEffects.h"
#include "avatar/PublicFuntion.h"
#include "avatar/ShellControllerTest.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SerializedObject.h"
#include "engine/Tween.h"

namespace game {

bool IsSkinMaterial(const engine::Material* m) {
    if (!m) return false;
    std::string lower = m->name;
    // tolower is undefined for negative values, hence the unsigned char. "Body_SkinC01" becomes
    // "body_skinc01" and counts as skin.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("_skinc") != std::string::npos;
}

int FloatSequence(engine::Object* target, float wait, float from, float to, float seconds,
                  std::function<void(float)> apply, std::function<void()> end) {
    engine::TweenDef def;
    def.target = engine::Ref<engine::Object>(target);
    def.duration = seconds;
    def.ease = engine::Tween::kDefaultEase;
    // Linear blend by the tween's progress p: from -1 to 1, p = 0.25 hands over -0.5.
    def.apply = [from, to, apply = std::move(apply)](float p) { apply(from + (to - from) * p); };
    const int tween = engine::Tween::Start(std::move(def));
    const int sequence = engine::Tween::Sequence();
    // A negative wait adds no interval; 0 still adds one of zero length.
    if (wait >= 0.0f) engine::Tween::AppendInterval(sequence, wait);
    engine::Tween::Append(sequence, tween);
    engine::Tween::OnComplete(sequence, engine::Action(std::move(end)));
    // Callers keep the sequence's id, not the inner tween's, so killing it covers the wait as well
    // as the sweep.
    return sequence;
}

void SetMainAlpha(engine::Material* m, float alpha) {
    if (!m) return;
    // The colour is read back first so that only its alpha changes and the tint is kept.
    glm::vec4 color = m->GetColor("_BaseColor");
    color.a = alpha;
    m->SetColor("_BaseColor", color);
}

void SetDissolve(engine::Material* m, const std::string& property, float value) {
    if (m && m->HasProperty(property)) m->SetFloat(property, value);
}

// Copies the settings only. Tween ids and gathered materials belong to the source's run; with
// them, a copy could stop the source's effect or write to its materials.
DressPartAdd::DressPartAdd(const DressPartAdd& other)
    : MonoBehaviour(other),
      MaterialName(other.MaterialName),
      DuringTime(other.DuringTime),
      DelayTime(other.DelayTime),
      FromValue(other.FromValue),
      ToValue(other.ToValue),
      IsEnable(other.IsEnable),
      key(other.key) {}

void DressPartAdd::Register() {
    engine::ComponentRegistry::Register<DressPartAdd>("DressPartAdd");
}

void DressPartAdd::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("MaterialName", MaterialName);
    fields.Read("DuringTime", DuringTime);
    fields.Read("DelayTime", DelayTime);
    fields.Read("FromValue", FromValue);
    fields.Read("ToValue", ToValue);
    fields.Read("IsEnable", IsEnable);
    fields.Read("key", key);
}

DressPartAdd* DressPartAdd::OnShow(engine::GameObject* go, int index) {
    if (!go) return nullptr;
    auto* add = go->GetComponent<DressPartAdd>();
    // Kind 0 has nothing to play, so a part without the component is not given one and the caller
    // gets null.
    if (!add && index != 0) add = go->AddComponent<DressPartAdd>();
    if (add) add->OnShow(index);
    return add;
}

std::vector<engine::Material*> DressPartAdd::Materials() const {
    std::vector<engine::Material*> list;
    for (const auto& m : mats)
        if (m) list.push_back(m.Get());
    return list;
}

void DressPartAdd::OnShow(int animIndex) {
    if (animIndex == 0) {
        // Kind 0 jumps to the end look on the materials an earlier dissolve gathered. If none are
        // held, nothing is written.
        for (engine::Material* m : Materials()) SetDissolve(m, key, ToValue);
        return;
    }
    _showType = animIndex;
    if (DelayTime > 0.0f) {
        // A new request during the delay restarts the wait; the kind stored last is the one that
        // will run.
        if (delay_) engine::Tween::Kill(delay_, false);
        delay_ = engine::Tween::Sequence();
        engine::Tween::AppendInterval(delay_, DelayTime);
        engine::Ref<DressPartAdd> self(this);
        const int id = delay_;
        engine::Tween::OnComplete(delay_, engine::Action([self, id] {
                                      DressPartAdd* add = self.Get();
                                      // Only the delay still on record may start the effect. One
                                      // that was replaced or stopped no longer matches the id.
                                      if (!add || add->delay_ != id) return;
                                      // Cleared before Run, whose OnKillTween would otherwise kill
                                      // the very sequence that is completing.
                                      add->delay_ = 0;
                                      add->Run();
                                  }));
    } else {
        Run();
    }
}

void DressPartAdd::Run() {
    // Must come before the materials are gathered: breaking an alpha hide puts the original
    // materials back, and gathering first would pick up its transparent copies.
    if (auto* hide = GetComponent<DressPartDestroy>()) hide->OnBreakDestroy();
    if (_showType == 2)
        AlphaAppear();
    else if (_showType == 1)
        DissolveAppear();
}

void DressPartAdd::OnKillTween() {
    if (tween_) engine::Tween::Kill(tween_, false);
    if (delay_) engine::Tween::Kill(delay_, false);
    tween_ = 0;
    delay_ = 0;
}

void DressPartAdd::DissolveAppear() {
    OnKillTween();
    mats.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        for (engine::Material* m : r->materials()) {
            if (!m) continue;
            // An empty name takes every material. Otherwise it is a case-sensitive substring:
            // "Cloth" takes "Cloth_01" but not "cloth_01".
            if (MaterialName.empty()) {
                SetDissolve(m, key, FromValue);
                mats.emplace_back(m);
            } else if (m->name.find(MaterialName) != std::string::npos) {
                mats.emplace_back(m);
            }
        }
    }
    // Covers the materials matched by name too, so all of them stand at FromValue before the
    // tween's first step.
    for (engine::Material* m : Materials()) SetDissolve(m, key, FromValue);

    engine::Ref<DressPartAdd> self(this);
    auto apply = [self](float v) {
        if (DressPartAdd* add = self.Get())
            for (engine::Material* m : add->Materials()) SetDissolve(m, add->key, v);
    };
    // The wait is negative because OnShow has already served DelayTime.
    tween_ = FloatSequence(this, -1.0f, FromValue, ToValue, DuringTime, apply, [self, this] {
        // The materials stay collected.
        if (self) tween_ = 0;
    });
}

void DressPartAdd::AlphaAppear() {
    OnKillTween();
    mats.clear();
    _originalMats.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        engine::Material* current = r->sharedMaterial.Get();
        if (IsSkinMaterial(current)) {
            // Skin is not faded. The empty original tells AlphaAppearEnd to leave this renderer's
            // material in place.
            _originalMats.push_back({r, nullptr});
            continue;
        }
        // The current material has to be noted before the next call, which puts a transparent copy
        // on the renderer.
        _originalMats.push_back({r, current});
        mats.emplace_back(PublicFuntion::ChangeTransparentMat(r, PublicFuntion::BlendMode::Alpha));
    }
    for (engine::Material* m : Materials()) SetMainAlpha(m, 0.0f);

    engine::Ref<DressPartAdd> self(this);
    auto apply = [self](float v) {
        if (DressPartAdd* add = self.Get())
            for (engine::Material* m : add->Materials()) SetMainAlpha(m, v);
    };
    // The fade has its own fixed range and length and ignores DuringTime. It stops at 0.6 (half
    // progress gives 0.3), and the normal look returns when AlphaAppearEnd puts the originals
    // back.
    tween_ = FloatSequence(this, -1.0f, 0.0f, 0.6f, 0.5f, apply, [self, this] {
        if (self) AlphaAppearEnd();
    });
}

void DressPartAdd::AlphaAppearEnd() {
    tween_ = 0;
    for (const Saved& saved : _originalMats) {
        engine::Renderer* r = saved.renderer.Get();
        if (!r) continue;
        engine::Material* current = r->sharedMaterial.Get();
        PublicFuntion::ChangeWallTransparency(current, false, PublicFuntion::BlendMode::Alpha);
        // Reached for skin renderers, which only have their transparency switched off.
        if (!saved.original) continue;
        r->sharedMaterial = saved.original;
        // The transparent copy is done with once the original is back.
        if (current && current != saved.original.Get()) engine::Destroy(current);
    }
    _originalMats.clear();
    mats.clear();
    // Comes last, when the renderers carry their own materials again.
    if (auto* shells = GetComponent<ShellControllerTest>()) shells->UpdateShellRunTime();
}

void DressPartAdd::OnDestroy() {
    OnKillTween();
    _originalMats.clear();
    mats.clear();
}

}  // namespace game
