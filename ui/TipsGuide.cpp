/*
 * Aims two holes in turn, then eases their shared radius from current towards diameter on each
 * update.
 */
#include "ui/TipsGuide.h"

#include "core/log/LogCtrl.h"
#include "engine/Mathf.h"

namespace game {

void TipsGuide::SetTarget(const engine::Component* target, const engine::Component* target1,
                          const engine::Canvas* canvas) {
    SetShowTarget(true);
    if (!Aim(target, canvas, "_Center", false, diameter)) return;
    LogCtrl::Log("当前距离" + std::to_string(current));
    material->SetFloat("_Silder", current);
    // This overwrites diameter, so the second target decides the closing radius.
    if (!Aim(target1, canvas, "_Center2", true, diameter)) return;
    LogCtrl::Log("当前距离" + std::to_string(current));
    material->SetFloat("_Silder", current);
}

void TipsGuide::Update() {
    engine::Material* mat = material.Get();
    if (!mat) return;
    float r = engine::Mathf::SmoothDamp(current, diameter, yVelocity, 0.3f);
    if (engine::Mathf::Approximately(r, current)) return;
    // With a diameter of 100, a step to 141 is raised to 142, and later updates return early.
    if (r < kMinRadius) {
        if (current == kMinRadius) return;  // held at the floor
        r = kMinRadius;
    }
    current = r;
    mat->SetFloat("_Silder", r);
}

}  // namespace game
