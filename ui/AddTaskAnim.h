#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Delegate.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace game {

/// The entrance of a new task entry: slide in from the mirrored side, hold,
/// pulse, then shrink away while dropping. Hides itself on its first frame
/// unless a request is waiting.
class AddTaskAnim : public engine::MonoBehaviour {
public:
    AddTaskAnim() = default;
    AddTaskAnim(const AddTaskAnim&) = default;

    static void Register();

    /// Ease of the slide-in (the tweening package's number; 0 unset).
    int tweenEase = 0;
    engine::Ref<engine::RectTransform> _tran;
    /// The running sequence, 0 for none.
    int _tween = 0;
    glm::vec3 _initPos{0.0f};
    glm::vec2 _initPos2{0.0f};
    bool _Start = false;
    /// A request made before the first frame.
    engine::Action _callback;

    /// Plays the entrance, then `callback`; before the first frame only stores it.
    void BeginMove(engine::Action callback);
    void OnKillTween();

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool pending_ = false;
};

}  // namespace game
