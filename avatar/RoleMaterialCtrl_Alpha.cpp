// The alpha fade of texture swaps: fade to 40 %, swap, fade back.
#include <algorithm>

#include "avatar/RoleMaterialCtrl.h"
#include "engine/Shader.h"
#include "engine/Tween.h"

namespace game {

using engine::Material;

void RoleMaterialCtrl::SetMatAlpha(Material* m, float alpha) {
    if (!m) return;
    const std::string property =
        ShaderNameOf(*m).find("Lit_Dither_Transparency") != std::string::npos ? "_BaseColor" : "_Color";
    glm::vec4 color = m->GetColor(property);
    color.a = alpha;
    m->SetColor(property, color);
}

RoleMaterialCtrl::Fade* RoleMaterialCtrl::FadeOf(const Material* m) {
    const auto it = std::find_if(fades_.begin(), fades_.end(), [m](const Fade& f) { return f.material.Get() == m; });
    return it != fades_.end() ? &*it : nullptr;
}

void RoleMaterialCtrl::EndFade(const Material* m, int sequence) {
    std::erase_if(fades_, [m, sequence](const Fade& f) { return f.sequence == sequence && f.material.Get() == m; });
}

void RoleMaterialCtrl::AlphaAnim(Material* mat, float from, float to, MaterialCallback com) {
    if (!mat) return;
    // Kill the fade still running on this material; its end does not run.
    if (Fade* running = FadeOf(mat)) {
        engine::Tween::Kill(running->sequence, false);
        EndFade(mat, running->sequence);
    }
    // Fades whose material went are dropped with their holds.
    std::erase_if(fades_, [](const Fade& f) { return !f.material; });
    SetMatAlpha(mat, from);

    engine::Ref<Material> target(mat);
    engine::TweenDef def;
    def.target = target;
    def.duration = kFadeSeconds;
    def.ease = engine::Tween::kDefaultEase;
    def.apply = [target, from, to](float progress) { SetMatAlpha(target.Get(), from + (to - from) * progress); };
    const int tween = engine::Tween::Start(std::move(def));
    const int sequence = engine::Tween::Sequence();
    engine::Tween::Append(sequence, tween);
    fades_.push_back({target, sequence, nullptr});
    engine::Ref<RoleMaterialCtrl> self(this);
    engine::Tween::OnComplete(sequence, engine::Action([self, target, sequence, com] {
                                  RoleMaterialCtrl* ctrl = self.Get();
                                  // The hold of this step is kept until the callback has run.
                                  std::shared_ptr<TextureHold> hold;
                                  if (ctrl) {
                                      if (Fade* f = ctrl->FadeOf(target.Get()); f && f->sequence == sequence)
                                          hold = f->hold;
                                      ctrl->EndFade(target.Get(), sequence);
                                  }
                                  if (com && target) com(target.Get());
                              }));
}

void RoleMaterialCtrl::OnKillTween() {
    const std::vector<Fade> running = std::move(fades_);
    fades_.clear();
    for (const Fade& f : running) engine::Tween::Kill(f.sequence, false);
}

void RoleMaterialCtrl::AnimatedSwap(Material* m, int key, engine::Texture2D* tex,
                                    const std::shared_ptr<TextureHold>& hold) {
    engine::Ref<engine::Texture2D> texture(tex);
    engine::Ref<RoleMaterialCtrl> self(this);
    // The fades own the hold; the step only borrows it, so a killed swap gives it back at once.
    std::weak_ptr<TextureHold> borrowed = hold;
    AlphaAnim(m, 1.0f, 0.4f, [self, key, texture, borrowed](Material* mat) {
        RoleMaterialCtrl* ctrl = self.Get();
        const std::shared_ptr<TextureHold> kept = borrowed.lock();
        if (!ctrl) return;
        ctrl->_SetMatTexture(mat, key, texture.Get());
        ctrl->AlphaAnim(mat, 0.4f, 1.0f);
        // The fade back keeps the hold until it ends.
        if (Fade* f = ctrl->FadeOf(mat)) f->hold = kept;
    });
    if (Fade* f = FadeOf(m)) f->hold = hold;
}

}  // namespace game
