#pragma once

#include "engine/Component.h"
#include "engine/Coroutine.h"

namespace engine {

/// A behaviour that can run resumable routines. Its routines stop when its
/// object is deactivated or when it is destroyed.
class MonoBehaviour : public Behaviour {
public:
    MonoBehaviour() = default;
    MonoBehaviour(const MonoBehaviour& other) = default;
    ~MonoBehaviour() override;

    /// Runs `routine` up to its first wait; it then resumes frame by frame.
    /// An inactive behaviour cannot start routines (logs, returns empty).
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();
};

}  // namespace engine
