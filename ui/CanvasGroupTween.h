#pragma once

#include "engine/CanvasGroup.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

/// Shows and hides a panel by fading its canvas group; raycasts are blocked
/// again only once a show has finished. Disables itself without a canvas group.
class CanvasGroupTween : public engine::MonoBehaviour {
public:
    CanvasGroupTween() = default;
    CanvasGroupTween(const CanvasGroupTween&) = default;

    static void Register();

    float duration = 0.3f;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    /// The state last applied.
    bool _bActive = true;
    /// A state has been applied.
    bool _bInit = false;
    /// The running tween, 0 for none.
    int _tw = 0;

    /// Shows (alpha 1) or hides (alpha 0), at once or fading for `duration`;
    /// nothing when that state was the last one applied.
    void SetVisible(bool bActive, bool bTw);
    /// Stops the running fade (completing it with `complete`).
    void KillTween(bool complete);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
