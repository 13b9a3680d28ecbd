#pragma once

#include "core/util/SingletonMono.h"
#include "engine/Coroutine.h"
#include "engine/Delegate.h"

namespace game {

/// A scene single instance that runs delayed calls as routines. Main thread only.
class MonoUtils : public SingletonMono<MonoUtils> {
public:
    /// Calls `action` (if set) after `time` seconds of game time.
    void DelayCallFunc(float time, engine::Action action);

private:
    static engine::Routine DelayCall(float time, engine::Action action);
};

}  // namespace game
