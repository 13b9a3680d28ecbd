#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

/// Shows `frames` one after the other on its UI image, `speed` seconds each,
/// and raises `frameEvent` each time frame `actionFrame` comes up.
class SpriteAnimator : public engine::Behaviour {
public:
    SpriteAnimator() = default;
    SpriteAnimator(const SpriteAnimator&) = default;

    bool playAwake = false;
    std::vector<engine::Ref<engine::Sprite>> frames;
    float speed = 0.1f;
    int actionFrame = -1;
    engine::Event<> frameEvent;
    engine::Ref<engine::Image> container;
    int ticked = 0;
    float time = 0.0f;
    bool doAnim = false;

    void Init();
    void Play();
    void Pause() { doAnim = false; }
    void Resume() { doAnim = true; }
    void Stop();

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    /// Shows frame `index`; nothing (no sprite) when the list has no such frame.
    void Show(int index);
};

}  // namespace game
