#include "tools/LoadTest.h"

#include "engine/Tween.h"

namespace game {

void LoadTest::Start() {
    const int sequence = engine::Tween::Sequence();
    engine::Tween::Append(sequence, engine::Tween::DOLocalMove(transform(), {2.0f, 0.0f, 0.0f}, 10.0f));
    // Joined with the move: the rotation runs over the same 10 s.
    engine::Tween::DOLocalRotate(transform(), {0.0f, 50.0f, 0.0f}, 10.0f);
    engine::Tween::DOLocalMove(transform(), {2.0f, 0.0f, 0.0f}, 10.0f);
}

void LoadTest::OnGUI() {
    engine::GUI::Button({60.0f, 370.0f, 140.0f, 40.0f}, "Load Button");
}

}  // namespace game
