/*
 * Runs delayed calls as independent coroutines; each holds its own action, so a later call
 * replaces nothing.
 */
#include "core/timers/MonoUtils.h"

#include <utility>

namespace game {

void MonoUtils::DelayCallFunc(float time, engine::Action action) {
    StartCoroutine(DelayCall(time, std::move(action)));
}

engine::Routine MonoUtils::DelayCall(float time, engine::Action action) {
    co_await engine::WaitForSeconds{time};
    if (action) action();
}

}  // namespace game
