/*
 * Plays a task entry's entrance as one tween sequence and hides the entry when idle. Start records
 * the rest position that each play slides back to, so a request made earlier is parked in
 * _callback and replayed from there. The id in _tween marks the running sequence; it is cleared
 * when the sequence ends and killed on a new play, on disable and on destroy.
 */
#include "ui/AddTaskAnim.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace game {

void AddTaskAnim::Register() {
    engine::ComponentRegistry::Register<AddTaskAnim>("AddTaskAnim");
}

void AddTaskAnim::Awake() {
    _tran = GetComponent<engine::RectTransform>();
}

void AddTaskAnim::Start() {
    _initPos = transform()->localPosition();
    if (const engine::RectTransform* rect = _tran.Get()) _initPos2 = rect->anchoredPosition;
    // Set before the replay below, or BeginMove would park the request again.
    _Start = true;
    if (pending_) {
        pending_ = false;
        BeginMove(std::exchange(_callback, {}));
    } else {
        gameObject()->SetActive(false);
    }
}

void AddTaskAnim::BeginMove(engine::Action callback) {
    if (!_Start) {
        _callback = std::move(callback);
        pending_ = true;
        return;
    }
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // Stops a sequence still running, so that two never move the same transform.
    OnKillTween();
    engine::Transform* t = transform();
    t->SetLocalScale(glm::vec3(1.0f));
    // A rest x of 300 starts the slide from -300, at the same height.
    if (engine::RectTransform* rect = _tran.Get()) rect->anchoredPosition = {-_initPos2.x, _initPos2.y};

    const engine::Ref<engine::Transform> target(t);
    const int seq = engine::Tween::Sequence();
    engine::Tween::Append(seq, engine::Tween::DOLocalMove(t, _initPos, 0.3f, engine::Tween::EaseOfNumber(tweenEase)));
    engine::Tween::AppendInterval(seq, 1.0f);
    engine::Tween::Append(seq, engine::Tween::DOScale(t, glm::vec3(1.1f), 0.02f));
    // The shrink (0.3 s) and the drop (0.2 s) run together as one step.
    engine::TweenDef away;
    away.target = t;
    away.duration = 0.3f;
    // Linear keeps p as plain time progress; the shrink and the drop each apply their own easing
    // to it.
    away.ease = engine::Ease::Linear;
    const float dropTo = _initPos.y - 199.0f;
    // The start values are read on the first tick, because the earlier steps still move and scale
    // the object after this line. Shared pointers let copies of the lambda use the same values; a
    // scale of -1 means not read yet.
    away.apply = [target, dropTo, start = std::make_shared<glm::vec3>(),
                  scale = std::make_shared<float>(-1.0f)](float p) {
        engine::Transform* tr = target.Get();
        if (!tr) return;
        if (*scale < 0.0f) {
            *start = tr->localPosition();
            *scale = tr->localScale().x;
        }
        const float s = engine::Tween::Evaluate(engine::Tween::kDefaultEase, p);
        // The drop's progress reaches 1 at p = 2/3, which is 0.2 s of the 0.3 s.
        const float y = engine::Tween::Evaluate(engine::Tween::kDefaultEase, std::min(p * 1.5f, 1.0f));
        tr->SetLocalScale(glm::vec3(*scale * (1.0f - s)));
        glm::vec3 at = tr->localPosition();
        at.y = start->y + (dropTo - start->y) * y;
        tr->SetLocalPosition(at);
    };
    engine::Tween::Append(seq, engine::Tween::Start(std::move(away)));
    const engine::Ref<AddTaskAnim> self(this);
    engine::Tween::AppendCallback(seq, [self, callback = std::move(callback)] {
        // Cleared before the callback, so a callback that calls BeginMove does not kill this
        // finished sequence. The callback runs even if the component is gone.
        if (AddTaskAnim* anim = self.Get()) anim->_tween = 0;
        if (callback) callback();
    });
    _tween = seq;
}

void AddTaskAnim::OnKillTween() {
    const int running = std::exchange(_tween, 0);
    if (running != 0) engine::Tween::Kill(running, false);
}

void AddTaskAnim::OnDisable() {
    OnKillTween();
    // If something else caused the disable, the object's own flag is still on; switching it off
    // keeps the entry hidden. BeginMove switches it on again.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void AddTaskAnim::OnDestroy() {
    OnKillTween();
    _tran = nullptr;
}

}  // namespace game
