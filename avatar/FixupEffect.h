#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace game {

/// Moves its object from where it stood at creation to `to` (local units)
/// after a wait. Scene type name "DoTransformMove".
class DoTransformMove : public engine::MonoBehaviour {
public:
    DoTransformMove() = default;
    DoTransformMove(const DoTransformMove& other);

    static void Register();
    void Deserialize(const engine::SerializedObject& fields) override;

    float delayTime = 0.1f;
    float PlayTime = 1.0f;
    glm::vec3 to{0.0f};
    glm::vec3 InitPos{0.0f};

    /// Back to InitPos, then waits `delayTime` and moves to `to` over `PlayTime`.
    void Play();
    /// Stops a running move where it is.
    void Clear();
    bool IsPlaying() const { return sq != 0; }

protected:
    void Awake() override;
    void OnDestroy() override { Clear(); }

private:
    int sq = 0;
};

/// A one-shot effect on a room object: after `delayTime` the template at
/// `EffectPath` is spawned under the object for `PlayTime` seconds, with the
/// attached move (if any) played alongside. One run at a time: a new Play
/// clears the earlier run first. Scene type name "FixupEffect".
class FixupEffect : public engine::MonoBehaviour {
public:
    FixupEffect() = default;
    FixupEffect(const FixupEffect& other);

    static void Register();
    /// Fields "EffectPath", "delayTime", "PlayTime", "domove" (an object
    /// reference to the DoTransformMove's object).
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    std::string EffectPath = "Effects/fx/fx_jiujiaju";
    float delayTime = 0.1f;
    float PlayTime = 1.0f;
    engine::Ref<DoTransformMove> domove;

    void Play();
    /// Removes the spawned effect, stops the run and the move.
    void Clear();
    /// The effect spawned by the run, null when none.
    engine::GameObject* effect() const { return effect_.Get(); }
    bool IsRunning() const { return sq != 0; }

protected:
    void OnDestroy() override { Clear(); }

private:
    void Spawn();

    engine::Ref<engine::GameObject> effect_;
    int sq = 0;
};

}  // namespace game
