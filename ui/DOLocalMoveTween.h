#pragma once

#include <glm/vec2.hpp>

#include "core/lua/DOLocalMoveTweenBase.h"
#include "engine/Delegate.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Tween.h"

namespace game {

/// The show-and-hide animation of a panel part: it slides to and from beyond
/// a screen edge, or scales, or fades. Its rest position is taken on its
/// first frame. Eases are the tweening package's numbers (0 unset: the
/// module's default ease). Scene type name "DOLocalMoveTween".
class DOLocalMoveTween : public DOLocalMoveTweenBase {
public:
    /// The first four name the screen edge the part slides in from.
    enum class TweenType { Top = 0, Left = 1, Right = 2, Bottom = 3, Scale = 4, Fade = 5 };

    static constexpr int kInBack = 26;
    static constexpr int kOutBack = 27;

    DOLocalMoveTween() = default;
    DOLocalMoveTween(const DOLocalMoveTween&) = default;

    static void Register();

    TweenType tweenType = TweenType::Right;
    /// Seconds of the show and of the hide animation.
    float duration = 0.5f;
    /// Play the show animation on the first frame and on every re-enable.
    bool playOnEnable = true;
    /// Ease of the scale and fade animations.
    int tweenEase = 0;
    /// Ease of the hide slide.
    int outEase = kInBack;
    /// Ease of the show slide.
    int inEase = kOutBack;
    /// Delay of the show animation DoMove starts.
    float delay = 0.0f;
    /// The part's anchored position at rest.
    glm::vec2 _initPos{0.0f};
    /// The first frame has passed.
    bool _Start = false;
    /// Extra distance beyond the screen edge.
    float _addValue = 50.0f;
    /// Cleared when a hide animation completes.
    engine::Action closeUICall;

    /// The rest position becomes the present anchored position.
    void ResetPos();
    void SetDelayParam(float value) { delay = value; }
    /// The show animation (no delay, no callback), when playOnEnable.
    void BeginMove();
    /// Plays the show animation: an active part at once, an inactive one
    /// when it is switched on.
    void DoActiveMove();
    /// Completes the running animation, then plays the show animation after
    /// `delay`; `callback` runs at its end. False without a rectangle or on
    /// an inactive object.
    bool DoMove(engine::Action callback);
    /// Completes the running animation, then plays the hide animation of
    /// `tweenType`: scale to 0, fade every graphic to 0, or slide back to the
    /// off-screen position. False (and `callback` not taken) before the first
    /// frame, without a rectangle or on an inactive object.
    bool DoReverseMove(engine::Action callback, bool bHide) override;
    /// After the first frame: completes the running animation and returns to the rest position.
    void StopTweenMove();
    /// Stops the running animation (completing it with `bCom`).
    void OnKillTween(bool bCom);
    /// Where the part stands beyond its screen edge (`_initPos` for Scale and Fade).
    glm::vec2 OffScreenPos() const;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Starts the show animation; `withDelay` and `callback` as DoMove.
    void Show(float startDelay, engine::Action callback);
    /// A slide of the anchored position from `from` to `to`, snapped to whole units.
    int Slide(glm::vec2 from, glm::vec2 to, int ease, float startDelay, engine::Action onComplete);
    int ScaleTo(float from, float to, float startDelay, engine::Action onComplete);

    engine::Ref<engine::RectTransform> _tran;
    int _tween = 0;
};

}  // namespace game
