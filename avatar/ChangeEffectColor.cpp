/*
 * Recolours an effect by holding each sheet-animated child on one fixed cell of its texture sheet.
 * SetColor gathers the systems afresh on each call, so children added or removed since the last
 * call are taken into account.
 */
#include "avatar/ChangeEffectColor.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace game {
namespace {

constexpr int kSheetSide = 6;

}  // namespace

void ChangeEffectColor::Register() {
    engine::ComponentRegistry::Register<ChangeEffectColor>("ChangeEffectColor");
}

void SmallParticle::Register() {
    engine::ComponentRegistry::Register<SmallParticle>("SmallParticle");
}

void ChangeEffectColor::SetColor(int index) {
    multiPs.clear();
    const engine::Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) {
        auto* ps = root->GetChild(i)->gameObject()->GetComponent<engine::ParticleSystem>();
        // Children that fail this test take no column, so later systems move up by one.
        if (ps && ps->textureSheetAnimation.enabled) multiPs.emplace_back(ps);
    }
    engine::Debug::Log("multiPs_Count" + std::to_string(multiPs.size()));
    constexpr float frames = kSheetSide * kSheetSide;
    for (std::size_t i = 0; i < multiPs.size(); ++i) {
        engine::ParticleSystem* ps = multiPs[i].Get();
        if (!ps) continue;
        // Colour 2 on the second system gives (1 × 6 + 1) / 36, about 0.194. The float divisor
        // prevents integer division, which would give 0.
        const float frame = static_cast<float>((index - 1) * kSheetSide + static_cast<int>(i)) / frames;
        engine::MinMaxCurve& curve = ps->textureSheetAnimation.frameOverTime;
        curve.mode = engine::MinMaxCurve::Mode::Constant;
        curve.constant = frame;
        curve.constantMin = frame;
        curve.constantMax = frame;
    }
}

}  // namespace game
