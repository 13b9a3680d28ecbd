#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/LineRenderer.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class Square;

/// A line shot from a point to a cell that then fades (scene type
/// "Match.Lightning", pooled): the tip runs to the cell in `emitTime`, the
/// line stays `lineBackDelay`, then fades in `backTime` and the object goes
/// back to its pool. It ends at once when its cell holds no piece.
class Lightning : public engine::MonoBehaviour {
public:
    static void Register();

    Lightning() = default;
    Lightning(const Lightning&) = default;

    engine::LineRenderer* line = nullptr;
    engine::Gradient gradient;
    engine::Ref<Square> targetSquare;
    glm::vec2 pos1{0.0f};
    glm::vec2 pos2{0.0f};
    glm::vec2 targetPos{0.0f};
    float existTime = 0.0f;
    float startTime = 0.0f;
    float emitTime = 0.0f;
    float backTime = 0.0f;
    bool isFirstPart = false;
    bool isSecondPart = false;
    // Template settings; not read.
    glm::vec2 dire{0.0f};
    std::vector<glm::vec2> posList = std::vector<glm::vec2>(10);
    float amplitude = 5.0f;
    bool perlin = true;

    /// Starts a line from `position1` to `square`.
    void SetLight(glm::vec2 position1, Square* square, float emitTime, float backTime);
    /// The line's alpha at both ends; values above 1 are ignored.
    void SetAlpha(float value);
    void DrawLine(glm::vec2 p1, glm::vec2 p2);
    /// Back to the pool, line off.
    void Kill();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game
