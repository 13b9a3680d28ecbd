#pragma once

#include "engine/Animator.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace game {

/// Test driver for the scene-change cutscene: on its first frame hides the
/// avatar and the pet and asks for a test run of map 2002; step 10 shows and
/// hands them over, step 20 plays "guochang_new" on both, step 100 puts them
/// back to their idle states.
class GuochangTest : public engine::MonoBehaviour {
public:
    GuochangTest() = default;
    GuochangTest(const GuochangTest&) = default;

    engine::Ref<engine::Transform> role;
    engine::Ref<engine::Transform> pet;

    /// Fields "role" and "pet" (object references).
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;

    /// The cutscene's step callback.
    void OnStep(int step);

protected:
    void Start() override;

private:
    engine::Ref<engine::Animator> roleAnimator_;
    engine::Ref<engine::Animator> petAnimator_;
};

}  // namespace game
