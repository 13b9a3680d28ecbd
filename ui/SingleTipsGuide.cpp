/*
 * Eases a spotlight's radius towards diameter, and its edge width afterwards. SetTarget aims the
 * light and resets the edge state, which wakes Update; Update then writes the material until
 * settled_ is set.
 */
#include "ui/SingleTipsGuide.h"

#include <cmath>

#include "core/log/LogCtrl.h"
#include "engine/Mathf.h"

namespace game {

void SingleTipsGuide::SetTarget(const engine::Component* target, const engine::Canvas* canvas) {
    isFinal = false;
    SetShowTarget(true);
    if (!Aim(target, canvas, "_Center", false, diameter)) return;
    material->SetFloat("_TransitionRange", kStartEdge);
    finalColor = kStartEdge;
    // Clearing the speed keeps an earlier target's easing from carrying over.
    edgeVelocity_ = 0.0f;
    settled_ = false;
    LogCtrl::Log("当前距离" + std::to_string(current));
    material->SetFloat("_Silder", current);
}

void SingleTipsGuide::Update() {
    engine::Material* mat = material.Get();
    if (settled_ || !mat) return;
    float r = engine::Mathf::SmoothDamp(current, diameter, yVelocity, 0.3f);
    if (engine::Mathf::Approximately(r, current)) return;
    // The edge eases only once the radius would pass below kMinRadius. Pinning the radius there
    // brings each following update back into this branch until the edge is within 0.01 of its end.
    if (r < kMinRadius) {
        isFinal = true;
        // The edge eases with a velocity of its own, from where it stands.
        finalColor = engine::Mathf::SmoothDamp(finalColor, kFinalEdge, edgeVelocity_, 1.0f);
        if (std::fabs(finalColor - kFinalEdge) < 0.01f) {
            finalColor = kFinalEdge;
            settled_ = true;
        }
        r = kMinRadius;
    }
    current = r;
    mat->SetFloat("_Silder", r);
    if (isFinal) mat->SetFloat("_TransitionRange", finalColor);
}

}  // namespace game
