/*
 * Steps through a list of sprites by adding up frame time. Init rewinds and falls back to
 * playAwake, Update advances at most one frame per call, and Show is the one place that writes the
 * sprite.
 */
#include "ui/SpriteAnimator.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SerializedObject.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

namespace game {

void SpriteAnimator::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("playAwake", playAwake);
    fields.Read("speed", speed);
    fields.Read("actionFrame", actionFrame);
}

void SpriteAnimator::Awake() {
    container = GetComponent<engine::Image>();
    Init();
}

void SpriteAnimator::Init() {
    ticked = 0;
    time = 0.0f;
    doAnim = playAwake;
    Show(0);
}

void SpriteAnimator::Play() {
    // Init sets doAnim from playAwake, so the flag must be raised after it.
    Init();
    doAnim = true;
}

void SpriteAnimator::Stop() {
    doAnim = false;
    ticked = 0;
    time = 0.0f;
    Show(0);
}

void SpriteAnimator::Show(int index) {
    engine::Image* image = container.Get();
    if (!image) return;
    const bool has = index >= 0 && index < static_cast<int>(frames.size());
    image->sprite = has ? frames[static_cast<std::size_t>(index)] : engine::Ref<engine::Sprite>{};
}

void SpriteAnimator::Update() {
    if (!doAnim) return;
    time += engine::Time::deltaTime();
    if (time <= speed) return;
    ++ticked;
    // A list shortened while playing wraps too, never reading past its end.
    if (ticked >= static_cast<int>(frames.size())) {
        ticked = 0;
    } else {
        time = 0.0f;
    }
    // The counter is never negative, so an actionFrame of -1 never fires. The event comes before
    // Show, so a handler that calls Stop gets frame 0 shown.
    if (ticked == actionFrame) frameEvent.Invoke();
    Show(ticked);
}

}  // namespace game
