#include "core/platform/Common.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <utility>

namespace game::SDK::Scripts::Utils {
namespace {

struct CommonState {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::mutex threadLock;
    std::deque<Common::ThreadFunc> queue;
};

CommonState& State() {
    static CommonState state;
    return state;
}

}  // namespace

void Common::SafeCall(const SafeFunc& f, const SafeFunc& fError) {
    if (!f) return;
    try {
        f();
    } catch (...) {
        if (fError) fError();
    }
}

void Common::ChildThreadCall(ThreadFunc f) {
    CommonState& s = State();
    std::lock_guard lock(s.threadLock);
    s.queue.push_back(std::move(f));
}

void Common::SendMessageByMainThread() {
    CommonState& s = State();
    // One entry is taken under the lock and run outside it, so a call may
    // queue (or drain) without deadlock and a newly queued call still runs
    // in this drain while the budget lasts.
    for (int taken = 0; taken < kMaxCallsPerDrain; ++taken) {
        ThreadFunc call;
        {
            std::lock_guard lock(s.threadLock);
            if (s.queue.empty()) return;
            call = std::move(s.queue.front());
            s.queue.pop_front();
        }
        if (call) call();
    }
}

std::size_t Common::PendingCount() {
    CommonState& s = State();
    std::lock_guard lock(s.threadLock);
    return s.queue.size();
}

void Common::ClearQueue() {
    CommonState& s = State();
    std::deque<ThreadFunc> dropped;
    {
        std::lock_guard lock(s.threadLock);
        dropped.swap(s.queue);
    }
}

int Common::Tick() {
    const auto elapsed = std::chrono::steady_clock::now() - State().start;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::string Common::GetFunctionName(std::string_view con, const char* caller) {
    const char* name = caller;
    if (!name || !*name) return {};
    return std::string(name) + "------>>" + std::string(con);
}

}  // namespace game::SDK::Scripts::Utils
