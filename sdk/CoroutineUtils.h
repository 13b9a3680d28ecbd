#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "sdk/CoroutineBlock.h"

namespace game::Tavrin::Core::Util {

/// Marks an object as alive: true from creation, false once it is destroyed.
class Valid : public engine::MonoBehaviour {
public:
    bool isValid = true;

protected:
    void OnDestroy() override { isValid = false; }
};

/// Interval and time-out calls on the legacy scheduler.
class CoroutineUtils {
public:
    /// Calls `action` every `delay` seconds until cleared; returns the routine.
    static IEnumerator setInterval(std::function<void()> action, float delay);
    /// Marks each given object that exists as valid, then calls `action` once
    /// after `delay` seconds; returns the routine.
    static IEnumerator setTimeOut(std::function<void()> action, float delay, engine::GameObject* item1 = nullptr,
                                  engine::GameObject* item2 = nullptr);
    static void clear(const IEnumerator& ie);
    /// True when the object exists, carries a Valid and its flag is set.
    static bool isValid(const engine::Ref<engine::GameObject>& item);
};

}  // namespace game::Tavrin::Core::Util
