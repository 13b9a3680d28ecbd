#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace game {

class FixupEffect;

/// Shows or hides one room object with a short move and a fade, and plays
/// the renovation effects under it. Added on demand by GetFixupSceneTween.
/// It runs one timeline at a time; starting another stops the running one
/// without its end. Scene type name "FixupSceneTween".
class FixupSceneTween : public engine::MonoBehaviour {
public:
    enum class TweenType { Pos = 0, Dis = 1, Delay = 2 };
    using Callback = engine::Delegate<void()>;

    /// Seconds into a move at which the fade of a hide begins.
    static constexpr float kFadeStart = 0.3f;

    FixupSceneTween() = default;
    FixupSceneTween(const FixupSceneTween& other);

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    TweenType tweenType = TweenType::Pos;
    glm::vec3 ToPosition{0.0f, 0.3f, 0.0f};
    glm::vec3 ToRot{0.0f};
    float MoveTime = 0.5f;
    float DelayTime = 0.5f;
    bool IsAnim = true;
    glm::vec4 beginColor{1.0f};
    glm::vec3 initPos{0.0f};
    glm::vec3 initRot{0.0f};

    /// The object's component (added when missing) after Init; null for no transform.
    static FixupSceneTween* GetFixupSceneTween(engine::Transform* tran);
    /// Takes the resting place, rotation, renderers, effects and colour, once.
    void Init();
    /// At once (no callback) when IsAnim or bAnim is false; else OnShow or
    /// OnHide, with the effects played.
    void SetNodeActive(bool active, bool bAnim, Callback callback);
    void OnShow(Callback callback);
    void OnHide(Callback callback);
    /// Moves to initPos + addPos over `during` with the fade from kFadeStart
    /// on; returns the running tween. `alphaTime` is not used.
    int OnPlayPos(const glm::vec3& addPos, float during, float alphaTime, Callback callback);
    /// Fades to alpha 0 over `during`, then deactivates and puts the object
    /// back at rest; returns the running tween. `a` is not used.
    int OnPlayAlpha(float a, float during, Callback callback);
    void OnKillTween();
    /// The alpha of every material of every stored renderer.
    void SetRenderAlpha(float a);

    const std::vector<engine::Ref<engine::Renderer>>& renderers() const { return renderers_; }
    const std::vector<engine::Ref<FixupEffect>>& effects() const { return effects_; }

protected:
    void OnDestroy() override;

private:
    // One timeline: a wait, an optional move, an optional fade, then the end.
    struct Plan {
        float wait = 0.0f;
        bool move = false;
        bool linear = false;
        glm::vec3 moveTo{0.0f};
        float moveTime = 0.0f;
        bool fade = false;
        float fadeAt = 0.0f;
        float fadeTime = 0.0f;
        // Deactivate and put back at rest when it ends (the fade's end).
        bool hideAtEnd = false;
        Callback end;
    };
    Plan MoveAndFade(const glm::vec3& addPos, float during) const;
    int Run(Plan plan);
    void Sample(const Plan& plan, float elapsed);
    void FadeEnd();
    void RestoreAlpha();

    bool inited_ = false;
    float restAlpha_ = 1.0f;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    std::vector<engine::Ref<FixupEffect>> effects_;
    // Set when a timeline's move begins.
    bool moveStarted_ = false;
    glm::vec3 moveFrom_{0.0f};
    bool fadeStarted_ = false;
    float fadeFrom_ = 1.0f;
};

}  // namespace game
