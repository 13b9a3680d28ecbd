/*
 * Steps C++ coroutines once per frame. A component on a persistent node calls
 * CoroutineBlock::Update, which ticks each routine's current wait and, once that is over, resumes
 * the routine up to its next yield. Stopped and finished routines are marked during a pass and
 * erased when the outermost pass ends, so list iterators stay valid while routines start or stop
 * others.
 */
#include "sdk/CoroutineBlock.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace game::Tavrin::Core::Util {

bool WaitForSeconds::Tick() {
    // With 1.0 second and frames of 0.4, the rest goes 0.6, 0.2, -0.2, so the third tick ends the
    // wait.
    _seconds -= engine::Time::deltaTime();
    return _seconds <= 0;
}

Enumerator::~Enumerator() {
    if (handle_) handle_.destroy();
}

bool Enumerator::MoveNext() {
    // Resuming a finished coroutine is undefined behaviour, so an ended or moved-from routine
    // stops here.
    if (!handle_ || handle_.done()) return false;
    // Drops the finished wait first; otherwise a routine that ends without yielding again would
    // still expose it through Current.
    handle_.promise().current = nullptr;
    handle_.resume();
    // Taking the error out of the promise means it is logged once and does not escape into the
    // scheduler's pass.
    if (auto error = std::exchange(handle_.promise().error, nullptr)) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            engine::Debug::LogException(std::string("CoroutineBlock: a routine failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogException("CoroutineBlock: a routine failed");
        }
        return false;
    }
    return !handle_.done();
}

IWait* Enumerator::Current() const {
    return handle_ ? handle_.promise().current.get() : nullptr;
}

CoroutineBlock::CoroutineBlock() {
    engine::GameObject* node = engine::GameObject::Create("[coroutineNode]");
    coroutineComponent = node->AddComponent<CoroutineBlockComponent>();
    engine::DontDestroyOnLoad(node);
}

IEnumerator CoroutineBlock::StartCoroutine(IEnumerator ie) {
    // Nothing runs yet: the first step comes from a pass. A null routine is not stored, so Update
    // can dereference every entry.
    if (ie) coroutineList.push_back(Entry{ie});
    return ie;
}

void CoroutineBlock::StopCoroutine(const IEnumerator& ie) {
    auto it = std::find_if(coroutineList.begin(), coroutineList.end(),
                           [&](const Entry& e) { return !e.removed && e.ie == ie; });
    if (it == coroutineList.end()) return;
    // During a pass the entry is only marked; the pass sweeps it.
    if (passDepth_ > 0) {
        it->removed = true;
    } else {
        coroutineList.erase(it);
    }
}

void CoroutineBlock::Update() {
    ++passDepth_;
    // Routines started during the pass are appended and reached by it.
    for (auto it = coroutineList.begin(); it != coroutineList.end(); ++it) {
        if (it->removed) continue;
        const IEnumerator ie = it->ie;  // kept while it runs, even if stopped meanwhile
        // A new routine has no wait, so it is stepped at once; a wait it then yields gets its
        // first tick in the next pass.
        if (IWait* wait = ie->Current(); wait && !wait->Tick()) continue;
        if (!ie->MoveNext()) it->removed = true;
    }
    // The depth count keeps a nested pass from erasing entries that an outer pass still stands on.
    if (--passDepth_ == 0) std::erase_if(coroutineList, [](const Entry& e) { return e.removed; });
}

std::size_t CoroutineBlock::Count() const {
    return static_cast<std::size_t>(
        std::count_if(coroutineList.begin(), coroutineList.end(), [](const Entry& e) { return !e.removed; }));
}

void CoroutineBlockComponent::Update() {
    CoroutineBlock::Ins().Update();
}

}  // namespace game::Tavrin::Core::Util
