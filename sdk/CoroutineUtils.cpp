/*
 * Builds interval and time-out calls from small coroutines run by CoroutineBlock. The returned
 * routine is the handle that clear takes to cancel the call.
 */
#include "sdk/CoroutineUtils.h"

#include <memory>
#include <utility>

namespace game::Tavrin::Core::Util {
namespace {

// The action is taken by value so that it lives in the coroutine frame across suspensions. If it
// throws, the routine ends and the interval stops.
Enumerator Interval(std::function<void()> action, float delay) {
    for (;;) {
        // Each round needs a new wait, since ticking uses one up. Overshoot is not carried over: a
        // wait ending at -0.2 is followed by a full delay.
        co_yield std::make_shared<WaitForSeconds>(delay);
        if (action) action();
    }
}

Enumerator TimeOut(std::function<void()> action, float delay) {
    co_yield std::make_shared<WaitForSeconds>(delay);
    if (action) action();
}

void MarkValid(engine::GameObject* item) {
    if (!item) return;
    Valid* valid = item->GetComponent<Valid>();
    // An existing marker is reused, so repeated time-outs on one object do not pile up components.
    if (!valid) valid = item->AddComponent<Valid>();
    valid->isValid = true;
}

}  // namespace

IEnumerator CoroutineUtils::setInterval(std::function<void()> action, float delay) {
    return CoroutineBlock::Ins().StartCoroutine(MakeEnumerator(Interval(std::move(action), delay)));
}

IEnumerator CoroutineUtils::setTimeOut(std::function<void()> action, float delay, engine::GameObject* item1,
                                       engine::GameObject* item2) {
    MarkValid(item1);
    MarkValid(item2);
    return CoroutineBlock::Ins().StartCoroutine(MakeEnumerator(TimeOut(std::move(action), delay)));
}

void CoroutineUtils::clear(const IEnumerator& ie) {
    CoroutineBlock::Ins().StopCoroutine(ie);
}

bool CoroutineUtils::isValid(const engine::Ref<engine::GameObject>& item) {
    const engine::GameObject* go = item.Get();
    // A destroyed object, or one that was never marked, gives no marker and so counts as not
    // valid.
    const Valid* valid = go ? go->GetComponent<Valid>() : nullptr;
    return valid && valid->isValid;
}

}  // namespace game::Tavrin::Core::Util
