/*
 * Animates a line in three phases told apart by two flags: isFirstPart extends it, isSecondPart
 * holds it, and with both false it fades. SetLight resets the state left by the previous use,
 * Update advances the phases, and Kill returns the object. existTime counts time within the phase
 * and carries any excess into the next one, so long frames do not stretch the total.
 */
#include "match/pieces/effects/Lightning.h"

#include <algorithm>

#include "core/pools/ObjectPooler.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "match/board/Square.h"
#include "match/pieces/PieceHost.h"

namespace game {

void Lightning::Register() {
    engine::ComponentRegistry::Register<Lightning>("Match.Lightning");
}

void Lightning::Awake() {
    line = gameObject()->GetComponent<engine::LineRenderer>();
    if (line) gradient = line->colorGradient;
}

void Lightning::SetLight(glm::vec2 position1, Square* square, float emit, float back) {
    isFirstPart = true;
    isSecondPart = false;
    if (line) {
        line->SetPositionCount(0);
        line->enabled = true;
    }
    // The previous fade left the gradient nearly transparent.
    SetAlpha(1.0f);
    existTime = 0.0f;
    gameObject()->SetActive(true);
    targetSquare = engine::Ref<Square>(square);
    pos1 = targetPos = position1;
    // The end point is read once, so the line does not follow a cell that moves later. A null
    // square gives a line of no length, which the next Update ends.
    pos2 = square ? glm::vec2(square->transform()->position()) : position1;
    startTime = engine::Time::time();
    emitTime = emit;
    backTime = back;
}

void Lightning::Update() {
    const Square* sq = targetSquare.Get();
    if (!sq || !sq->Item()) {
        Kill();
        return;
    }
    const float now = engine::Time::time();
    if (isFirstPart) {
        // A zero emitTime puts the tip at the end at once and avoids dividing by zero.
        const float t = emitTime > 0.0f ? std::clamp((now - startTime) / emitTime, 0.0f, 1.0f) : 1.0f;
        targetPos = pos1 + (pos2 - pos1) * t;
        DrawLine(pos1, targetPos);
    } else if (isSecondPart) {
        DrawLine(pos1, targetPos);
    } else {
        SetAlpha(backTime > 0.0f ? 1.0f - (now - startTime) / backTime : 0.0f);
    }
    existTime += engine::Time::deltaTime();
    if (isFirstPart) {
        if (existTime >= emitTime) {
            // With emitTime 0.2 and existTime 0.25, the hold starts with 0.05 already spent.
            existTime -= emitTime;
            isFirstPart = false;
            isSecondPart = true;
        }
    } else if (isSecondPart) {
        const float hold = PieceHost::Current().Tuning().lineBackDelay;
        if (existTime >= hold) {
            existTime -= hold;
            // Dated back by the excess, so the alpha computed from startTime agrees with
            // existTime, which ends the fade.
            startTime = now - existTime;
            isSecondPart = false;
        }
    } else if (existTime >= backTime) {
        Kill();
    }
}

void Lightning::SetAlpha(float value) {
    if (value > 1.0f) return;
    // Equal alpha keys at both ends fade the line evenly, and the colour keys are kept.
    gradient.SetKeys(gradient.colorKeys, {{value, 0.0f}, {value, 1.0f}});
    if (line) line->colorGradient = gradient;
}

void Lightning::DrawLine(glm::vec2 p1, glm::vec2 p2) {
    if (!line) return;
    line->SetPositionCount(2);
    line->SetPosition(0, glm::vec3(p1, 0.0f));
    line->SetPosition(1, glm::vec3(p2, 0.0f));
}

void Lightning::Kill() {
    if (line) line->enabled = false;
    if (ObjectPooler* pooler = ObjectPooler::Ins())
        pooler->PutBack(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace game
