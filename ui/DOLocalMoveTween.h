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
/// first frame. Scene type name "DOLocalMoveTween".
class DOLocalMoveTween : public DOLocalMoveTweenBase {
public:
    /// The first four name the screen edge the part slides in from.
    enum class TweenType { Top = 0, Left = 1, Right = 2, Bottom = 3, Scale = 4, Fade = 5 };

    DOLocalMoveTween() = default;
    DOLocalMoveTween(const DOLocalMoveTween&) = default;

    static void Register();

    TweenType tweenType = TweenType::Right;
    /// Seconds of the show and of the hide animation.
    float duration = 0.5f;
    /// Ease of the scale and fade animations.
    engine::Ease tweenEase = engine::Tween::kDefaultEase;
    /// Ease of the hide slide (the tween module has no back eases; InQuad is
    /// the nearest accelerating one).
    engine::Ease outEase = engine::Ease::InQuad;
    /// The part's anchored position at rest.
    glm::vec2 _initPos{0.0f};
    /// The first frame has passed.
    bool _Start = false;
    /// Extra distance beyond the screen edge.
    float _addValue = 50.0f;
    /// Cleared when a hide animation completes.
    engine::Action closeUICall;

    /// Completes the running animation, then plays the hide animation of
    /// `tweenType`: scale to 0, fade every graphic to 0, or slide back to the
    /// off-screen position. False (and `callback` not taken) before the first
    /// frame, without a rectangle or on an inactive object.
    bool DoReverseMove(engine::Action callback, bool bHide) override;
    /// Where the part stands beyond its screen edge (`_initPos` for Scale and Fade).
    glm::vec2 OffScreenPos() const;

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::TweenDef ReverseDef() const;

    engine::Ref<engine::RectTransform> _tran;
    int _tween = 0;
};

}  // namespace game
