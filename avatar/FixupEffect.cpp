/*
 * Shows a timed interface effect under an object, optionally together with a delayed move of
 * another object. Playing starts a sequence that waits, spawns the effect, holds it for its play
 * time and then clears it away, while the mover runs its own sequence alongside. Both components
 * keep their sequence id in sq, 0 when idle, and clear the previous run before starting a new one.
 */
#include "avatar/FixupEffect.h"

#include "core/resources/ResManager.h"
#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/LayerMask.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "ui/UIUtil.h"

namespace game {

// The running sequence and InitPos are not copied; Awake takes the copy's own start position.
DoTransformMove::DoTransformMove(const DoTransformMove& other)
    : MonoBehaviour(other), delayTime(other.delayTime), PlayTime(other.PlayTime), to(other.to) {}

void DoTransformMove::Register() {
    engine::ComponentRegistry::Register<DoTransformMove>("DoTransformMove");
}

void DoTransformMove::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("delayTime", delayTime);
    fields.Read("PlayTime", PlayTime);
    fields.Read("to", to);
}

void DoTransformMove::Awake() {
    InitPos = transform()->localPosition();
}

void DoTransformMove::Play() {
    Clear();
    // Each run begins at the position taken in Awake, not where an interrupted or finished move
    // left the object.
    transform()->SetLocalPosition(InitPos);
    const int move = engine::Tween::DOLocalMove(transform(), to, PlayTime);
    sq = engine::Tween::Sequence();
    engine::Tween::AppendInterval(sq, delayTime);
    engine::Tween::Append(sq, move);
    engine::Ref<DoTransformMove> self(this);
    // Forgets the finished sequence, so that a later Clear does not kill an id that is already
    // over.
    engine::Tween::OnComplete(sq, engine::Action([self] {
                                  if (DoTransformMove* m = self.Get()) m->sq = 0;
                              }));
}

void DoTransformMove::Clear() {
    if (sq != 0) engine::Tween::Kill(sq);
    sq = 0;
}

FixupEffect::FixupEffect(const FixupEffect& other)
    : MonoBehaviour(other),
      EffectPath(other.EffectPath),
      delayTime(other.delayTime),
      PlayTime(other.PlayTime),
      domove(other.domove) {}

void FixupEffect::Register() {
    engine::ComponentRegistry::Register<FixupEffect>("FixupEffect");
}

void FixupEffect::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("EffectPath", EffectPath);
    fields.Read("delayTime", delayTime);
    fields.Read("PlayTime", PlayTime);
    // The scene data names a game object, and the mover is looked up on it. Without an object,
    // domove keeps its value.
    if (engine::GameObject* go = fields.ReadObject("domove")) domove = go->GetComponent<DoTransformMove>();
}

void FixupEffect::OnCloned(const engine::CloneMap& map) {
    // The copy constructor took over the source's mover; without this step, a clone would play and
    // stop the source's move.
    domove = map.Remap(domove);
}

void FixupEffect::Play() {
    // Without a path nothing happens at all: a running effect is not cleared and the mover does
    // not start.
    if (EffectPath.empty()) return;
    // The earlier run's effect would otherwise stay untracked.
    Clear();
    engine::Ref<FixupEffect> self(this);
    sq = engine::Tween::Sequence();
    engine::Tween::AppendInterval(sq, delayTime);
    engine::Tween::AppendCallback(sq, engine::Action([self] {
                                      if (FixupEffect* e = self.Get()) e->Spawn();
                                  }));
    // Counted from the spawn: with delayTime 0.5 and PlayTime 2, the effect appears at 0.5 seconds
    // and is removed at 2.5.
    engine::Tween::AppendInterval(sq, PlayTime);
    engine::Tween::OnComplete(sq, engine::Action([self] {
                                  if (FixupEffect* e = self.Get()) {
                                      e->sq = 0;  // already over
                                      e->Clear();
                                  }
                              }));
    // Started at once, not after delayTime; the mover has its own delay. The Clear at the end of
    // the sequence also stops a move that is still running.
    if (DoTransformMove* move = domove.Get()) move->Play();
}

void FixupEffect::Spawn() {
    engine::GameObject* go = UIUtil::GetUIEffect(EffectPath, transform(), nullptr);
    if (!go) return;
    effect_ = go;
    const int scene = engine::LayerMask::NameToLayer("Scene");
    // A layer belongs to a single object and is not inherited, so it is set on the children as
    // well as the root.
    for (engine::Transform* t : go->GetComponentsInChildren<engine::Transform>()) t->gameObject()->layer = scene;
}

void FixupEffect::Clear() {
    if (engine::GameObject* go = effect_.Get()) LuaFramework::ResManager::OnDestroy(go, true);
    effect_ = nullptr;
    // Killing the sequence during the delay also cancels the spawn still to come.
    if (sq != 0) engine::Tween::Kill(sq);
    sq = 0;
    if (DoTransformMove* move = domove.Get()) move->Clear();
}

}  // namespace game
